// Text into the picture: GDI renders it white on black into a section, and
// every lit pixel of that section sets one pixel of the picture, so the
// picture's own depth, palette and alpha plane decide how the text looks.
#include <cmath>
#include <cstring>

#include "imagelib/RxImage.h"
#include "imagelib/win/RxGdiLayout.h"

namespace {

// InitTextInfo copies this default text into a new record, including its terminator.
const char kSampleText[] = "Sample Text 01234\xF5\xFB";
// CorrectTextInfo replaces corner percentages above 50 with 10.
constexpr int32_t kMaxCornerPercent = 50;
constexpr uint8_t kFallbackCornerPercent = 10;
// Times the radius, this gives how far the 45° point of a rounded corner lies inside the square
// corner. The text is inset by that much: radius 8 gives a frame of 2.
constexpr double kCornerInset = 0.29289; // 1 - 1/sqrt(2)

// A memory context with a font selected, drawing white text on black.
class TextCanvas {
  public:
    // If the font cannot be made, the stock GUI font is used. OPAQUE fills each glyph cell with
    // black behind the white text.
    TextCanvas(HDC hdc, const LOGFONTA& description) {
        memory_ = CreateCompatibleDC(hdc);
        if (!memory_) return;
        font_ = CreateFontIndirectA(&description);
        previousFont_ = SelectObject(memory_, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(memory_, RGB(255, 255, 255));
        SetBkColor(memory_, RGB(0, 0, 0));
        SetBkMode(memory_, OPAQUE);
    }
    ~TextCanvas() {
        if (memory_) {
            // The original font is selected back before the context and the created font are
            // deleted, since a selected object must not be deleted.
            SelectObject(memory_, previousFont_);
            DeleteDC(memory_);
        }
        if (font_) DeleteObject(font_);
    }
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    bool Ok() const { return memory_ != nullptr; }

    // The text's extent as (0, 0, width, height).
    RECT Measure(const char* text, UINT flags) const {
        RECT box = {0, 0, 0, 0};
        // With DT_CALCRECT, DrawTextA only measures into box and draws nothing.
        DrawTextA(memory_, text, -1, &box, flags | DT_CALCRECT);
        return box;
    }

    // Renders the text into box of a black width × height section and reads
    // the section into rendered.
    bool Render(int32_t width, int32_t height, const char* text, RECT box, UINT flags,
                RxImage& rendered) const {
        const BITMAPINFO layout = RxPlainLayout(width, height, 24);
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(memory_, &layout, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!section || !bits) {
            if (section) DeleteObject(section);
            return false;
        }
        // The section is cleared to black over its padded rows, so only glyph pixels are non-zero.
        std::memset(bits, 0, ((static_cast<size_t>(width) * 3 + 3) & ~size_t(3)) * height);
        HGDIOBJ previous = SelectObject(memory_, section);
        DrawTextA(memory_, text, -1, &box, flags);
        // The section is deselected and flushed before CreateFromHBITMAP reads it back through
        // GetDIBits.
        SelectObject(memory_, previous);
        GdiFlush();
        const bool read = rendered.CreateFromHBITMAP(section, nullptr);
        DeleteObject(section);
        return read;
    }

  private:
    HDC memory_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

// Sets colour at (left + i, bottom + j) for every lit pixel (i, j) of the
// rendered text, j counted from its bottom row.
void StampText(RxImage& image, const RxImage& rendered, int64_t left, int64_t bottom,
               RGBQUAD colour, bool setAlpha) {
    for (int32_t j = 0; j < rendered.GetHeight(); j++) {
        const int64_t y = bottom + j;
        if (y < 0 || y >= image.GetHeight()) continue;
        const uint8_t* row = rendered.GetBits(j);
        for (int32_t i = 0; i < rendered.GetWidth(); i++) {
            const int64_t x = left + i;
            // The text is white on black, so a non-zero blue byte marks a lit pixel. Pixels
            // falling outside the picture are skipped.
            if (row[3 * i] == 0 || x < 0 || x >= image.GetWidth()) continue;
            image.SetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), colour, setAlpha);
        }
    }
}

// Rows a rounded corner leaves out at the bottom and the top of column i of
// a box width columns wide.
int32_t CornerCut(int32_t i, int32_t width, int32_t radius) {
    // from is the column's offset from the corner circle's centre. With radius 10, column 0 has
    // from = -10 and cuts int(10.5 - 0) = 10 rows; column 10 has from = 0 and cuts int(0.5) = 0.
    // Middle columns cut nothing.
    int32_t from;
    if (i <= radius) {
        from = i - radius;
    } else if (i >= width - radius - 1) {
        from = width - i - radius - 1;
    } else {
        return 0;
    }
    const double r = radius;
    return static_cast<int32_t>(r + 0.5 - std::sqrt(r * r - double(from) * from));
}

// The background box with rounded corners, solid or mixed with the picture
// under it.
void PaintBox(RxImage& image, int64_t left, int64_t bottom, int32_t width, int32_t height,
              int32_t radius, RGBQUAD background, float opacity, bool setAlpha) {
    // opacity is the share kept from the picture underneath, and mixing happens only strictly
    // between 0 and 1.
    const bool mixed = opacity > 0 && opacity < 1;
    for (int32_t i = 0; i < width; i++) {
        const int64_t x = left + i;
        if (x < 0 || x >= image.GetWidth()) continue;
        const int32_t cut = CornerCut(i, width, radius);
        // The cut rows are left out at both the bottom and the top of the column.
        for (int32_t j = cut; j <= height - cut - 1; j++) {
            const int64_t y = bottom + j;
            if (y < 0 || y >= image.GetHeight()) continue;
            RGBQUAD c = background;
            if (mixed) {
                const RGBQUAD old =
                    image.GetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), false);
                c.rgbBlue = static_cast<uint8_t>(old.rgbBlue * opacity +
                                                 background.rgbBlue * (1 - opacity));
                c.rgbGreen = static_cast<uint8_t>(old.rgbGreen * opacity +
                                                  background.rgbGreen * (1 - opacity));
                c.rgbRed =
                    static_cast<uint8_t>(old.rgbRed * opacity + background.rgbRed * (1 - opacity));
            }
            image.SetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), c, setAlpha);
        }
    }
}

// Out-of-range settings are put right in the record itself.
void CorrectTextInfo(RxTextInfo& t) {
    // The last byte is forced to zero so the text always ends inside the record.
    t.text[sizeof(t.text) - 1] = '\0';
    if (t.align != DT_LEFT && t.align != DT_CENTER && t.align != DT_RIGHT) t.align = DT_CENTER;
    if (t.cornerPercent > kMaxCornerPercent) t.cornerPercent = kFallbackCornerPercent;
    // The negated test also turns a NaN opacity into 0, because comparisons with NaN are false.
    if (!(t.backgroundOpacity >= 0 && t.backgroundOpacity <= 1)) t.backgroundOpacity = 0;
}

// A text colour that, written with its alpha, leaves the pixel opaque.
RGBQUAD OpaqueColour(COLORREF colour) {
    RGBQUAD c = RxImage::ColorrefToRgbQuad(colour);
    c.rgbReserved = 255;
    return c;
}

} // namespace

bool RxImage::DrawString(HDC hdc, int32_t x, int32_t y, const char* text, RGBQUAD colour,
                         const char* fontName, int32_t height, int32_t weight, uint8_t italic,
                         uint8_t underline, bool setAlpha) {
    // With no picture there is nothing to draw, which counts as success. Missing text fails.
    if (!dib) return true;
    if (!text) return false;
    LOGFONTA description = {};
    // At most LF_FACESIZE - 1 bytes are copied, so the zeroed last byte keeps the name terminated.
    if (fontName) std::strncpy(description.lfFaceName, fontName, LF_FACESIZE - 1);
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfItalic = italic;
    description.lfUnderline = underline;
    TextCanvas canvas(hdc, description);
    if (!canvas.Ok()) return false;
    const RECT extent = canvas.Measure(text, 0);
    // The section is made wider than the measured text by the text's height.
    const int32_t w = extent.right + extent.bottom, h = extent.bottom;
    if (w <= 0 || h <= 0) return true;
    RxImage rendered;
    if (!canvas.Render(w, h, text, RECT{0, 0, w, h}, 0, rendered)) return false;
    // y counts from the top. Stored row GetHeight() - y - 1 is that same row, and the rendered
    // bottom row lands there. With height 100 and y = 10, this is stored row 89, and the text
    // rises above it.
    StampText(*this, rendered, x, int64_t(GetHeight()) - y - 1, colour, setAlpha);
    return true;
}

int32_t RxImage::DrawStringEx(HDC hdc, int32_t x, int32_t y, RxTextInfo* textInfo, bool setAlpha) {
    if (!dib || !textInfo) return -1;
    RxTextInfo& t = *textInfo;
    // The caller's record is corrected in place, so the caller sees the repaired values
    // afterwards.
    CorrectTextInfo(t);
    TextCanvas canvas(hdc, t.font);
    if (!canvas.Ok()) return -1;
    int32_t lines = 1;
    // One line per carriage return, plus one.
    for (const char* c = t.text; *c; c++)
        lines += *c == '\r';
    const RECT extent = canvas.Measure(t.text, DT_NOPREFIX);
    int32_t w = extent.right, h = extent.bottom;
    // Italic text gains half a line's height in width: h = 60 over 2 lines adds 15.
    if (t.font.lfItalic) w += (h / 2) / lines;
    int32_t radius = 0, frame = 0;
    if (t.opaque) {
        const int32_t lineHeight = h / lines;
        // The radius is cornerPercent of one line's height: 20 % of 40 gives 8, a frame of int(8 ×
        // 0.29289) = 2, and w grows by 40 / 3 = 13.
        radius = t.cornerPercent * lineHeight / 100;
        frame = static_cast<int32_t>(radius * kCornerInset);
        w += lineHeight / 3;
    }
    const int32_t boxWidth = w + 2 * frame, boxHeight = h + 2 * frame;
    if (boxWidth <= 0 || boxHeight <= 0) return 1;
    RxImage rendered;
    // The text fills the top-left w × h of a box grown by the frame on each side, and the stamp
    // below moves it into place.
    if (!canvas.Render(boxWidth, boxHeight, t.text, RECT{0, 0, w, h},
                       static_cast<UINT>(t.align) | DT_NOPREFIX, rendered))
        return -1;
    int64_t left = x;
    // x is the box's left edge, centre or right edge, depending on the alignment. A box running
    // off the left side is pushed back to column 0.
    if (t.align == DT_CENTER) left -= boxWidth / 2;
    if (t.align == DT_RIGHT) left -= boxWidth;
    if (left < 0) left = 0;
    const int64_t bottom = int64_t(GetHeight()) - y - 1;
    // The box is painted first so the text lands on top of it.
    if (t.opaque)
        PaintBox(*this, left, bottom, boxWidth, boxHeight, radius, OpaqueColour(t.background),
                 t.backgroundOpacity, setAlpha);
    // The text fills the section's top h rows. Placing the section frame rows lower leaves a
    // margin of frame above and below the text, and frame columns to its left, inside the box.
    StampText(*this, rendered, left + frame, bottom - frame, OpaqueColour(t.foreground), setAlpha);
    return 1;
}

void RxImage::InitTextInfo(RxTextInfo* textInfo) {
    if (!textInfo) return;
    RxTextInfo& t = *textInfo;
    // The record is zeroed first, so every field not set below is 0. A negative lfHeight asks GDI
    // for that character height.
    std::memset(&t, 0, sizeof(t));
    std::memcpy(t.text, kSampleText, sizeof(kSampleText));
    t.font.lfHeight = -36;
    t.font.lfWeight = FW_NORMAL;
    t.font.lfCharSet = EASTEUROPE_CHARSET;
    t.font.lfQuality = PROOF_QUALITY;
    std::strcpy(t.font.lfFaceName, "Arial");
    t.foreground = 0xA0FFFF;
    t.align = DT_CENTER;
    t.opaque = 1;
    t.background = 0x006020;
    t.backgroundOpacity = 0;
    t.cornerPercent = 20;
}
