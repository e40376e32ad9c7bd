// Drawing the picture onto a device context: at its size or scaled by
// nearest neighbour, blended with what the context shows where the picture
// has alpha or a transparent colour, stretched with a mask, and tiled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/win/RxGdiLayout.h"

namespace {

// Narrows drawing to a rectangle for one operation and gives the context
// back the clipping it had (none, or its own region) afterwards.
class ClipScope {
  public:
    // With no clip rectangle nothing changes, and the destructor does nothing either.
    ClipScope(HDC hdc, const RECT* clip) : hdc_(hdc) {
        if (!clip) return;
        saved_ = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only when the context has its own clip region. Otherwise the
        // destructor removes clipping entirely.
        hadRegion_ = saved_ && GetClipRgn(hdc, saved_) == 1;
        HRGN narrow = CreateRectRgnIndirect(clip);
        // RGN_AND intersects the rectangle with the existing clip, so drawing never reaches beyond
        // the caller's own region. The context keeps a copy of the region, so narrow can be
        // deleted at once.
        ExtSelectClipRgn(hdc, narrow, RGN_AND);
        DeleteObject(narrow);
        active_ = true;
    }
    ~ClipScope() {
        if (!active_) return;
        SelectClipRgn(hdc_, hadRegion_ ? saved_ : nullptr);
        if (saved_) DeleteObject(saved_);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

  private:
    HDC hdc_;
    HRGN saved_ = nullptr;
    bool hadRegion_ = false;
    bool active_ = false;
};

// The destination rectangle (x, y, cx, cy) cut to the context's clip box.
RECT VisibleArea(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    RECT clip;
    // A failing clip box gives an empty area, which Draw treats as nothing to draw.
    if (GetClipBox(hdc, &clip) == ERROR) return RECT{0, 0, 0, 0};
    const auto within = [](int64_t v, LONG low, LONG high) {
        return static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(v, low), high));
    };
    RECT area;
    // The sums are 64-bit so that x + cx cannot overflow. With clip 0..100, x = -20 and cx = 50,
    // the area is 0..30. With x = 200, both edges clamp to 100 and the area is empty.
    area.left = within(std::max<int64_t>(clip.left, x), clip.left, clip.right);
    area.right = within(std::min<int64_t>(clip.right, int64_t(x) + cx), clip.left, clip.right);
    area.top = within(std::max<int64_t>(clip.top, y), clip.top, clip.bottom);
    area.bottom = within(std::min<int64_t>(clip.bottom, int64_t(y) + cy), clip.top, clip.bottom);
    return area;
}

// A 24-bit bottom-up DIB section in a memory context: the working copy of
// the visible area, filled from the picture or from the context, and put
// back onto the context.
class AreaSection {
  public:
    AreaSection(HDC hdc, int32_t width, int32_t height)
        : width_(width), height_(height), layout_(RxPlainLayout(width, height, 24)) {
        // DIB rows are padded to four bytes: width 5 needs 15 bytes and takes 16.
        stride_ = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        memory_ = CreateCompatibleDC(hdc);
        if (!memory_) return;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(memory_, &layout_, DIB_RGB_COLORS, &bits, nullptr, 0);
        // On any failure bits_ stays null, so Ok reports false and the destructor releases what
        // was made.
        if (!bitmap_ || !bits) return;
        // The section must be selected into memory_ for Grab's BitBlt to write into its bits.
        previous_ = SelectObject(memory_, bitmap_);
        bits_ = static_cast<uint8_t*>(bits);
    }
    ~AreaSection() {
        if (previous_) SelectObject(memory_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (memory_) DeleteDC(memory_);
    }
    AreaSection(const AreaSection&) = delete;
    AreaSection& operator=(const AreaSection&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    // Row r counted from the section's bottom row.
    uint8_t* Row(int32_t r) const { return bits_ + stride_ * r; }
    void Grab(HDC hdc, int32_t x, int32_t y) {
        BitBlt(memory_, 0, 0, width_, height_, hdc, x, y, SRCCOPY);
        // GdiFlush makes sure batched GDI writes have reached the bits before the CPU reads them.
        GdiFlush();
    }
    void Put(HDC hdc, int32_t x, int32_t y) const {
        SetDIBitsToDevice(hdc, x, y, width_, height_, 0, 0, 0, height_, bits_, &layout_,
                          DIB_RGB_COLORS);
    }

  private:
    int32_t width_, height_;
    BITMAPINFO layout_;
    size_t stride_ = 0;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint8_t* bits_ = nullptr;
};

// Which picture pixel each pixel of the visible area shows: columns left
// to right, rows from the area's bottom row.
struct AreaMap {
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
};

// Unscaled drawing maps offsets one to one. Scaled drawing floors the offset times the
// picture/destination ratio: for width 100 drawn at cx = 200, area column offset 7 reads picture
// column 3. Results are clamped into the picture.
AreaMap MapArea(const RxImage& image, const RECT& area, int32_t x, int32_t y, int32_t cx,
                int32_t cy) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const bool natural = cx == width && cy == height;
    const float fx = static_cast<float>(width) / cx, fy = static_cast<float>(height) / cy;
    AreaMap map;
    map.columns.resize(area.right - area.left);
    map.rows.resize(area.bottom - area.top);
    for (size_t i = 0; i < map.columns.size(); i++) {
        const int64_t offset = int64_t(area.left) + int64_t(i) - x;
        const int64_t sx = natural ? offset : static_cast<int64_t>(std::floor(offset * fx));
        map.columns[i] =
            static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sx, 0), width - 1));
    }
    for (size_t r = 0; r < map.rows.size(); r++) {
        // Distance of the area row from the destination's top edge, plus one.
        const int64_t fromTop = int64_t(area.bottom) - int64_t(r) - y;
        // sy is a stored, bottom-up row. Unscaled, with height 100, y = 0 and area.bottom = 100,
        // row r = 0 has fromTop 100 and reads stored row 0. At cy = 200 it has fromTop 200, and
        // ceil(200 × 0.5) = 100 also reads row 0.
        const int64_t sy =
            natural ? height - fromTop : height - static_cast<int64_t>(std::ceil(fromTop * fy));
        map.rows[r] = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sy, 0), height - 1));
    }
    return map;
}

// Opaque scaled drawing: every area pixel takes its picture pixel's colour.
void FillArea(const RxImage& image, const AreaMap& map, AreaSection& section) {
    // Palette pictures are turned into colour through their table. Others are read as three blue,
    // green and red bytes at 3·sx.
    const bool palette = image.GetPalette() != nullptr;
    for (size_t r = 0; r < map.rows.size(); r++) {
        uint8_t* out = section.Row(static_cast<int32_t>(r));
        const int32_t sy = map.rows[r];
        const uint8_t* row = image.GetBits(sy);
        for (size_t i = 0; i < map.columns.size(); i++, out += 3) {
            const int32_t sx = map.columns[i];
            if (palette) {
                const RGBQUAD c = image.GetPaletteColor(image.GetPixelIndex(sx, sy));
                out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed;
            } else {
                std::memcpy(out, row + 3 * static_cast<size_t>(sx), 3);
            }
        }
    }
}

// One picture pixel over one destination pixel (blue, green, red bytes).
void BlendPixel(const RxImage& image, int32_t sx, int32_t sy, const RGBQUAD& key, uint8_t* out) {
    int32_t a = image.alpha ? image.AlphaGet(sx, sy) : 255;
    // alphaMax scales every alpha: 255 leaves a unchanged, while 127 turns a = 255 into (128 ×
    // 255) >> 8 = 127.
    a = ((image.info.alphaMax + 1) * a) >> 8;
    const int32_t transparentIndex = image.info.transparentIndex;
    RGBQUAD c;
    bool transparent;
    if (image.GetPalette()) {
        const uint8_t index = image.GetPixelIndex(sx, sy);
        c = image.GetPaletteColor(index);
        // With alpha palettes, the entry's reserved byte scales the alpha again.
        if (image.info.alphaPaletteEnabled) a = ((c.rgbReserved + 1) * a) >> 8;
        // Palette pictures are transparent by index; others by an exact colour match with the key.
        transparent = transparentIndex != -1 && index == transparentIndex;
    } else {
        const uint8_t* p = image.GetBits(sy) + 3 * static_cast<size_t>(sx);
        c = RGBQUAD{p[0], p[1], p[2], 0};
        transparent = transparentIndex != -1 && c.rgbBlue == key.rgbBlue &&
                      c.rgbGreen == key.rgbGreen && c.rgbRed == key.rgbRed;
    }
    // Fully transparent pixels leave what the context showed.
    if (transparent || a == 0) return;
    const uint8_t colour[3] = {c.rgbBlue, c.rgbGreen, c.rgbRed};
    for (int k = 0; k < 3; k++)
        out[k] =
            a == 255 ? colour[k] : static_cast<uint8_t>((colour[k] * a + out[k] * (255 - a)) >> 8);
}

void BlendArea(const RxImage& image, const AreaMap& map, AreaSection& section) {
    // The key is fetched once for the whole area, not once per pixel.
    const RGBQUAD key = image.GetTransColor();
    for (size_t r = 0; r < map.rows.size(); r++) {
        uint8_t* out = section.Row(static_cast<int32_t>(r));
        for (size_t i = 0; i < map.columns.size(); i++, out += 3)
            BlendPixel(image, map.columns[i], map.rows[r], key, out);
    }
}

} // namespace

bool RxImage::Draw(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy, const RECT* clipRect) {
    // Zero sizes fail, while negative ones mean the picture's own width or height.
    if (!dib || !hdc || cx == 0 || cy == 0 || !info.enabled) return false;
    if (cx < 0) cx = GetWidth();
    if (cy < 0) cy = GetHeight();
    if (GetWidth() <= 0 || GetHeight() <= 0) return true;
    // clip gives the context back its clipping when Draw returns, on every path.
    ClipScope clip(hdc, clipRect);
    const bool opaque = info.transparentIndex == -1 && !alpha && !info.alphaPaletteEnabled;
    // The fast path applies only when nothing is transparent and no scaling is asked: the DIB goes
    // straight to the context.
    if (opaque && cx == GetWidth() && cy == GetHeight()) {
        SetStretchBltMode(hdc, COLORONCOLOR);
        SetDIBitsToDevice(hdc, x, y, cx, cy, 0, 0, 0, cy, GetBits(0), RxAsBitmapInfo(dib),
                          DIB_RGB_COLORS);
        return true;
    }
    // Only the part of the destination the clip box shows is mapped and filled.
    const RECT area = VisibleArea(hdc, x, y, cx, cy);
    if (area.right <= area.left || area.bottom <= area.top) return true;
    AreaSection section(hdc, area.right - area.left, area.bottom - area.top);
    if (!section.Ok()) return false;
    const AreaMap map = MapArea(*this, area, x, y, cx, cy);
    // Opaque scaled drawing needs no background. Blending first copies what the context shows, so
    // that partly transparent pixels can mix with it.
    if (opaque) {
        FillArea(*this, map, section);
    } else {
        section.Grab(hdc, area.left, area.top);
        BlendArea(*this, map, section);
    }
    section.Put(hdc, area.left, area.top);
    return true;
}

// The whole picture is stretched to the rectangle with the given raster operation. GDI's result is
// not checked, so the call is true whenever there is a picture and a context.
bool RxImage::StretchRop(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy, DWORD rop) {
    if (!dib || !hdc) return false;
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchDIBits(hdc, x, y, cx, cy, 0, 0, GetWidth(), GetHeight(), GetBits(0), RxAsBitmapInfo(dib),
                  DIB_RGB_COLORS, rop);
    return true;
}

bool RxImage::Stretch(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    if (!dib || !hdc || cx == 0 || cy == 0 || !info.enabled) return false;
    if (cx < 0) cx = GetWidth();
    if (cy < 0) cy = GetHeight();
    // Without a transparent index there is nothing to mask, and a plain stretched copy is enough.
    if (info.transparentIndex == -1) return StretchRop(hdc, x, y, cx, cy, SRCCOPY);
    const RECT target = {x, y, x + cx, y + cy};
    if (!RectVisible(hdc, &target)) return true;
    const int32_t w = GetWidth(), h = GetHeight();
    // The picture at its size, and a mask: white where it shows the
    // transparent colour, black elsewhere.
    HDC picture = CreateCompatibleDC(hdc), mask = CreateCompatibleDC(hdc);
    HBITMAP pictureBitmap = CreateCompatibleBitmap(hdc, w, h);
    HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, nullptr);
    const bool ready = picture && mask && pictureBitmap && maskBitmap;
    if (ready) {
        HGDIOBJ oldPicture = SelectObject(picture, pictureBitmap);
        HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
        StretchRop(picture, 0, 0, w, h, SRCCOPY);
        // In a colour-to-monochrome BitBlt, pixels equal to the source's background colour become
        // white and all others black; this builds the mask from the transparent colour.
        SetBkColor(picture, RgbQuadToColorref(GetTransColor()));
        BitBlt(mask, 0, 0, w, h, picture, 0, 0, SRCCOPY);
        // The mask's bits turn into black and white on hdc only with these
        // colours; the caller's own are put back afterwards.
        const COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
        const COLORREF back = SetBkColor(hdc, RGB(255, 255, 255));
        const int mode = SetStretchBltMode(hdc, COLORONCOLOR);
        // These steps are XOR, AND and XOR. Where the mask is white, dest ^ pic ^ pic gives back
        // dest. Where it is black, (dest ^ pic) & 0 ^ pic gives pic.
        StretchBlt(hdc, x, y, cx, cy, picture, 0, 0, w, h, SRCINVERT);
        StretchBlt(hdc, x, y, cx, cy, mask, 0, 0, w, h, SRCAND);
        StretchBlt(hdc, x, y, cx, cy, picture, 0, 0, w, h, SRCINVERT);
        SetStretchBltMode(hdc, mode);
        SetBkColor(hdc, back);
        SetTextColor(hdc, text);
        SelectObject(mask, oldMask);
        SelectObject(picture, oldPicture);
    }
    // Each object is released whether or not setup succeeded.
    if (maskBitmap) DeleteObject(maskBitmap);
    if (pictureBitmap) DeleteObject(pictureBitmap);
    if (mask) DeleteDC(mask);
    if (picture) DeleteDC(picture);
    return ready;
}

bool RxImage::Tile(HDC hdc, const RECT* rect) {
    if (!dib || !hdc || !rect) return false;
    const int64_t w = GetWidth(), h = GetHeight();
    // An empty picture would step by zero and never end the loops, so it returns at once.
    if (w <= 0 || h <= 0) return true;
    for (int64_t top = rect->top; top < rect->bottom; top += h) {
        for (int64_t left = rect->left; left < rect->right; left += w) {
            // The last tile in each row and column is cut at rect, and Draw's clip keeps the
            // picture inside it. The 64-bit steps cannot overflow near LONG's limit.
            const RECT tile = {static_cast<LONG>(left), static_cast<LONG>(top),
                               static_cast<LONG>(std::min<int64_t>(left + w, rect->right)),
                               static_cast<LONG>(std::min<int64_t>(top + h, rect->bottom))};
            Draw(hdc, tile.left, tile.top, -1, -1, &tile);
        }
    }
    return true;
}
