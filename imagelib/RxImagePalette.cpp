// Palette operations: entries, grey and standard palettes, blending, index
// swapping, and the nearest-colour search with its one-entry cache.
#include "imagelib/RxImage.h"

#include <cstring>

namespace {

// Standard 16-colour palette, as red, green, blue.
const uint8_t kStd16[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                               {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                               {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                               {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The first ten entries of the 256-colour standard palette, as red, green, blue.
const uint8_t kStd256Head[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}};

// Each of these 18 hues expands into 12 entries: six tints, the hue itself and five shades. That
// makes 216 entries.
const uint8_t kStd256Hues[18][3] = {
    {255, 170, 0}, {255, 85, 0}, {254, 0, 0}, {255, 0, 85}, {255, 0, 170}, {254, 0, 254},
    {170, 0, 255}, {85, 0, 255}, {0, 0, 254}, {0, 85, 255}, {0, 170, 255}, {0, 254, 254},
    {0, 255, 170}, {0, 255, 85}, {0, 254, 0}, {85, 255, 0}, {170, 255, 0}, {254, 254, 0}};

const uint8_t kStd256Tail[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

// Lightens a hue channel for tint step k from 0 to 5. Full channels (254 or 255) become 255. 170
// runs from 240 to 170, 85 from 227 to 87, and 0 from 212 to 37.
uint8_t TintChannel(uint8_t hue, int k) {
    if (hue >= 254) return 255;
    if (hue == 170) return static_cast<uint8_t>(240 - 14 * k);
    if (hue == 85) return static_cast<uint8_t>(227 - 28 * k);
    return static_cast<uint8_t>(212 - 35 * k);
}

// Darkens a hue channel for shade step j from 1 to 5. Full channels run from 220 to 80, 170 from
// 146 to 50, 85 from 73 to 25, and 0 stays 0.
uint8_t ShadeChannel(uint8_t hue, int j) {
    if (hue >= 254) return static_cast<uint8_t>(255 - 35 * j);
    if (hue == 170) return static_cast<uint8_t>(170 - 24 * j);
    if (hue == 85) return static_cast<uint8_t>(85 - 12 * j);
    return 0;
}

// Takes arguments in red, green, blue order but stores them in RGBQUAD's blue-first fields, with
// the alpha byte zero.
RGBQUAD Quad(uint8_t red, uint8_t green, uint8_t blue) {
    RGBQUAD q;
    q.rgbBlue = blue;
    q.rgbGreen = green;
    q.rgbRed = red;
    q.rgbReserved = 0;
    return q;
}

// Writes exactly 256 entries (10 + 216 + 20 + 10), so pal must have room for all of them.
// SetStdPalette checks this before calling.
void FillStd256(RGBQUAD* pal) {
    int n = 0;
    for (const auto& c : kStd256Head)
        pal[n++] = Quad(c[0], c[1], c[2]);
    for (const auto& h : kStd256Hues) {
        for (int k = 0; k < 6; k++)
            pal[n++] = Quad(TintChannel(h[0], k), TintChannel(h[1], k), TintChannel(h[2], k));
        pal[n++] = Quad(h[0], h[1], h[2]);
        for (int j = 1; j <= 5; j++)
            pal[n++] = Quad(ShadeChannel(h[0], j), ShadeChannel(h[1], j), ShadeChannel(h[2], j));
    }
    // Twenty greys stepping down by 12, from 242 to 14.
    for (int i = 0; i < 20; i++) {
        const uint8_t g = static_cast<uint8_t>(242 - 12 * i);
        pal[n++] = Quad(g, g, g);
    }
    for (const auto& c : kStd256Tail)
        pal[n++] = Quad(c[0], c[1], c[2]);
}

} // namespace

// Each palette entry takes four bytes.
uint32_t RxImage::GetPaletteSize() const {
    return header.biClrUsed * 4;
}

// The palette lies directly after the biSize-byte header inside the dib block. It is null when
// there is no dib or no entries.
RGBQUAD* RxImage::GetPalette() const {
    if (!dib || header.biClrUsed == 0) return nullptr;
    return reinterpret_cast<RGBQUAD*>(static_cast<uint8_t*>(dib) + header.biSize);
}

// Returns an all-zero entry when there is no palette or the index is past biClrUsed.
RGBQUAD RxImage::GetPaletteColor(uint8_t index) const {
    RGBQUAD q = {0, 0, 0, 0};
    const RGBQUAD* pal = GetPalette();
    if (pal && index < header.biClrUsed) q = pal[index];
    return q;
}

// Fails in the same cases. Any null output pointer is skipped.
bool RxImage::GetPaletteColor(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const {
    const RGBQUAD* pal = GetPalette();
    if (!pal || index >= header.biClrUsed) return false;
    if (red) *red = pal[index].rgbRed;
    if (green) *green = pal[index].rgbGreen;
    if (blue) *blue = pal[index].rgbBlue;
    return true;
}

// Every palette change clears lastColorValid; otherwise GetNearestIndex could return a cached
// index chosen against the old colours.
void RxImage::SetPaletteColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue,
                              uint8_t alphaByte) {
    RGBQUAD* pal = GetPalette();
    if (!pal || index >= header.biClrUsed) return;
    pal[index].rgbBlue = blue;
    pal[index].rgbGreen = green;
    pal[index].rgbRed = red;
    pal[index].rgbReserved = alphaByte;
    info.lastColorValid = false;
}

void RxImage::SetPaletteColor(uint8_t index, RGBQUAD c) {
    SetPaletteColor(index, c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved);
}

void RxImage::SetPaletteColor(uint8_t index, COLORREF colour) {
    SetPaletteColor(index, ColorrefToRgbQuad(colour));
}

// Copies min(count, biClrUsed) entries and ignores any beyond that.
void RxImage::SetPalette(const RGBQUAD* entries, uint32_t count) {
    RGBQUAD* pal = GetPalette();
    if (!entries || !pal) return;
    const uint32_t n = count < header.biClrUsed ? count : header.biClrUsed;
    std::memcpy(pal, entries, n * sizeof(RGBQUAD));
    info.lastColorValid = false;
}

// A missing green array takes the reds, and a missing blue array takes the greens, so passing only
// reds gives equal channels. Alpha bytes are left as they were.
void RxImage::SetPalette(uint32_t count, const uint8_t* reds, const uint8_t* greens,
                         const uint8_t* blues) {
    RGBQUAD* pal = GetPalette();
    if (!pal || !reds) return;
    if (!greens) greens = reds;
    if (!blues) blues = greens;
    const uint32_t n = count < header.biClrUsed ? count : header.biClrUsed;
    for (uint32_t i = 0; i < n; i++) {
        pal[i].rgbBlue = blues[i];
        pal[i].rgbGreen = greens[i];
        pal[i].rgbRed = reds[i];
    }
    info.lastColorValid = false;
}

void RxImage::SetPalette(const RxRgbTriple* triples, uint32_t count) {
    RGBQUAD* pal = GetPalette();
    if (!pal || !triples) return;
    const uint32_t n = count < header.biClrUsed ? count : header.biClrUsed;
    for (uint32_t i = 0; i < n; i++) {
        pal[i].rgbBlue = triples[i].blue;
        pal[i].rgbGreen = triples[i].green;
        pal[i].rgbRed = triples[i].red;
    }
    info.lastColorValid = false;
}

// step is 255/(entries-1): 256 entries give 0 to 255 by 1, 16 entries give steps of 17, and 2
// entries give 0 and 255. With fewer than two entries the palette is left alone.
void RxImage::SetGrayPalette() {
    RGBQUAD* pal = GetPalette();
    if (!pal || header.biClrUsed < 2) return;
    const uint32_t step = 255 / (header.biClrUsed - 1);
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        const uint8_t g = static_cast<uint8_t>((step * i) % 256);
        pal[i].rgbBlue = pal[i].rgbGreen = pal[i].rgbRed = g;
    }
    info.lastColorValid = false;
}

// percent is clamped to 100. Each channel becomes (old*(100-p) + new*p)/100, so 200 blended toward
// 0 at 25 gives 150. Alpha bytes are unchanged.
void RxImage::BlendPalette(COLORREF colour, uint32_t percent) {
    RGBQUAD* pal = GetPalette();
    if (!pal) return;
    if (percent > 100) percent = 100;
    const RGBQUAD c = ColorrefToRgbQuad(colour);
    const uint32_t keep = 100 - percent;
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        pal[i].rgbBlue = static_cast<uint8_t>((pal[i].rgbBlue * keep + c.rgbBlue * percent) / 100);
        pal[i].rgbGreen =
            static_cast<uint8_t>((pal[i].rgbGreen * keep + c.rgbGreen * percent) / 100);
        pal[i].rgbRed = static_cast<uint8_t>((pal[i].rgbRed * keep + c.rgbRed * percent) / 100);
    }
    info.lastColorValid = false;
}

// Only an exact ramp where entry i equals i in all three channels counts as grey. A 16-entry
// palette from SetGrayPalette (0, 17, 34, …) does not.
bool RxImage::IsGrayScale() const {
    const RGBQUAD* pal = GetPalette();
    if (!pal) return false;
    for (uint32_t i = 0; i < header.biClrUsed; i++) {
        if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
    }
    return true;
}

// Swaps the two entries and also rewrites every pixel holding either index, so the picture still
// shows the same colours.
void RxImage::SwapIndex(uint8_t a, uint8_t b) {
    RGBQUAD* pal = GetPalette();
    if (!pal || a >= header.biClrUsed || b >= header.biClrUsed) return;
    const RGBQUAD t = pal[a];
    pal[a] = pal[b];
    pal[b] = t;
    info.lastColorValid = false;
    for (int32_t y = 0; y < header.biHeight; y++) {
        for (int32_t x = 0; x < header.biWidth; x++) {
            const uint8_t idx = GetPixelIndex(x, y);
            if (idx == a)
                SetPixelIndex(x, y, b);
            else if (idx == b)
                SetPixelIndex(x, y, a);
        }
    }
}

// Zero or more than 256 resets the count to 0, which GetNearestIndex reads as using all entries.
// 1-bit images are capped at 2 and 4-bit at 16. Other depths return without any change.
void RxImage::SetClrImportant(uint32_t count) {
    if (count == 0 || count > 256) {
        header.biClrImportant = 0;
    } else {
        switch (header.biBitCount) {
        case 1:
            header.biClrImportant = count < 2 ? count : 2;
            break;
        case 4:
            header.biClrImportant = count < 16 ? count : 16;
            break;
        case 8:
            header.biClrImportant = count;
            break;
        default:
            return;
        }
    }
    info.lastColorValid = false;
}

// Only a 4-bit image with at least 16 entries or an 8-bit image with at least 256 entries is
// filled. Anything else is left unchanged.
void RxImage::SetStdPalette() {
    RGBQUAD* pal = GetPalette();
    if (!pal) return;
    if (header.biBitCount == 4 && header.biClrUsed >= 16) {
        for (int i = 0; i < 16; i++)
            pal[i] = Quad(kStd16[i][0], kStd16[i][1], kStd16[i][2]);
    } else if (header.biBitCount == 8 && header.biClrUsed >= 256) {
        FillStd256(pal);
    } else {
        return;
    }
    info.lastColorValid = false;
}

uint8_t RxImage::GetNearestIndex(RGBQUAD c) {
    const RGBQUAD* pal = GetPalette();
    if (!pal) return 0;
    // A repeat of the last colour asked for returns the cached index without searching.
    if (info.lastColorValid && std::memcmp(&info.lastColor, &c, sizeof(c)) == 0)
        return info.lastColorIndex;
    info.lastColor = c;
    info.lastColorValid = true;
    // A nonzero biClrImportant limits the search to the first entries, clamped to biClrUsed.
    uint32_t range = header.biClrImportant ? header.biClrImportant : header.biClrUsed;
    if (range > header.biClrUsed) range = header.biClrUsed;
    uint8_t best = 0;
    // This starts above the largest possible distance, 3 × 255² = 195075, so the first entry
    // searched is always taken.
    int32_t bestDistance = 200000;
    for (uint32_t j = 0; j < range; j++) {
        const int32_t db = pal[j].rgbBlue - c.rgbBlue;
        const int32_t dg = pal[j].rgbGreen - c.rgbGreen;
        const int32_t dr = pal[j].rgbRed - c.rgbRed;
        const int32_t d = db * db + dg * dg + dr * dr;
        // An exact match ends the search. Because the comparison is strict, ties keep the lower
        // index.
        if (d == 0) {
            best = static_cast<uint8_t>(j);
            break;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint8_t>(j);
        }
    }
    info.lastColorIndex = best;
    return best;
}

// COLORREF holds red in the low byte, then green, then blue. For example, 0x00FF8040 gives red
// 0x40, green 0x80 and blue 0xFF.
RGBQUAD RxImage::ColorrefToRgbQuad(COLORREF colour) {
    return Quad(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

COLORREF RxImage::RgbQuadToColorref(RGBQUAD q) {
    return static_cast<COLORREF>(q.rgbRed) | (static_cast<COLORREF>(q.rgbGreen) << 8) |
           (static_cast<COLORREF>(q.rgbBlue) << 16);
}
