// Exchanging pictures with GDI: the DIB block in and out of global memory
// handles (the clipboard's CF_DIB form), bitmaps made from the picture and
// read back, and icons read into colour and alpha.
#include <cstring>
#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxPackedDib.h"
#include "imagelib/win/RxGdiLayout.h"

namespace {

// The alpha bytes of a 32-bit colour bitmap, bottom row first, when any of
// them is non-zero: Windows draws such an icon by them and not by its mask.
bool ReadAlphaBytes(HBITMAP bitmap, int32_t width, int32_t height, std::vector<uint8_t>& alpha) {
    BITMAP bm;
    if (!GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmBitsPixel != 32) return false;
    BITMAPINFO bi = RxPlainLayout(width, height, 32);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return false;
    alpha.resize(pixels.size() / 4);
    bool any = false;
    for (size_t i = 0; i < alpha.size(); i++) {
        alpha[i] = pixels[4 * i + 3];
        any = any || alpha[i] != 0;
    }
    return any;
}

// The icon's transparency as the alpha plane: the colour bitmap's own alpha
// bytes when it has them, otherwise the mask (white, transparent, gives 0;
// black gives 255). A mask that cannot be read leaves the picture opaque.
void TakeIconAlpha(RxImage& image, HBITMAP colour, HBITMAP mask) {
    std::vector<uint8_t> bytes;
    if (ReadAlphaBytes(colour, image.GetWidth(), image.GetHeight(), bytes)) {
        image.AlphaCreate();
        if (image.alpha) std::memcpy(image.alpha, bytes.data(), bytes.size());
        return;
    }
    RxImage levels;
    if (!mask || !levels.CreateFromHBITMAP(mask, nullptr)) return;
    if (levels.GrayScale() && levels.Negative()) image.AlphaSetFromGray(levels);
}

} // namespace

HGLOBAL RxImage::CopyToHandle() const {
    if (!dib) return nullptr;
    const uint32_t size = GetSize();
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!handle) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(handle));
    if (!block) {
        GlobalFree(handle);
        return nullptr;
    }
    std::memcpy(block, dib, size);
    // The working header: resolutions set after Create live only there.
    std::memcpy(block, &header, sizeof(header));
    GlobalUnlock(handle);
    return handle;
}

bool RxImage::CreateFromHANDLE(HGLOBAL handle) {
    if (!Destroy()) return false;
    const SIZE_T size = handle ? GlobalSize(handle) : 0;
    if (size == 0) return false;
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(handle));
    if (!block) return false;
    const bool done = RxReadPackedDib(*this, block, size);
    GlobalUnlock(handle);
    return done;
}

HBITMAP RxImage::MakeBitmap(HDC hdc) const {
    if (!dib) return nullptr;
    if (hdc)
        return CreateDIBitmap(hdc, &header, CBM_INIT, GetBits(0), RxAsBitmapInfo(dib),
                              DIB_RGB_COLORS);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    if (screen) ReleaseDC(nullptr, screen);
    if (!memory) return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(memory, RxAsBitmapInfo(dib), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) std::memcpy(bits, GetBits(0), header.biSizeImage);
    DeleteDC(memory);
    return bitmap;
}

bool RxImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette) {
    if (!Destroy() || !bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return false;
    BITMAP bm;
    if (GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm)) return false;
    if (!Create(bm.bmWidth, bm.bmHeight, bm.bmBitsPixel, ImageFormat::Unknown)) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) {
        Destroy();
        return false;
    }
    HPALETTE previous = nullptr;
    if (palette) {
        previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    BITMAPINFO* layout = static_cast<BITMAPINFO*>(dib);
    const int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, GetBits(0), layout, DIB_RGB_COLORS);
    if (palette) SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    // GetDIBits may rewrite fields of the block's header; the palette it
    // filled stays.
    std::memcpy(dib, &header, sizeof(header));
    info.lastColorValid = false;
    if (!rows) {
        Destroy();
        SetError("GetDIBits failed");
        return false;
    }
    return true;
}

bool RxImage::CreateFromHICON(HICON icon) {
    if (!Destroy() || !icon) return false;
    ICONINFO parts;
    if (!GetIconInfo(icon, &parts)) return false;
    const bool done = parts.hbmColor && CreateFromHBITMAP(parts.hbmColor, nullptr);
    if (done) TakeIconAlpha(*this, parts.hbmColor, parts.hbmMask);
    if (parts.hbmColor) DeleteObject(parts.hbmColor);
    if (parts.hbmMask) DeleteObject(parts.hbmMask);
    return done;
}
