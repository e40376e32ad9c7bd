// Metafile decoding through GDI: a placeable WMF is turned into an enhanced
// metafile (SetWinMetaFileBits), an EMF is taken as it is, and either is
// played into a screen-compatible bitmap filled with the window colour.
// Every handle made here is released on every path.
#include "imagelib/codecs/RxImageWMF.h"

#include <vector>

namespace {

// Releases the GDI objects of one decode, whatever path it ends on.
struct Gdi {
    HDC screen = nullptr, memory = nullptr;
    HBITMAP bitmap = nullptr;
    HENHMETAFILE metafile = nullptr;
    HPALETTE palette = nullptr;
    ~Gdi() {
        if (metafile) DeleteEnhMetaFile(metafile);
        if (memory) DeleteDC(memory);
        if (bitmap) DeleteObject(bitmap);
        if (palette) DeleteObject(palette);
        if (screen) ReleaseDC(nullptr, screen);
    }
};

// The placeable WMF as an enhanced metafile; null when it is none.
HENHMETAFILE WmfToEmf(const RxPlaceableHeader& h, const std::vector<uint8_t>& bits, HDC screen) {
    METAFILEPICT picture = {};
    picture.mm = MM_ANISOTROPIC;
    int64_t x = (int64_t(h.right) - h.left) * GetDeviceCaps(screen, LOGPIXELSX) / h.unitsPerInch;
    int64_t y = (int64_t(h.bottom) - h.top) * GetDeviceCaps(screen, LOGPIXELSY) / h.unitsPerInch;
    while (x > 0 && y > 0 && x < 6554 && y < 6554) {
        x *= 10;
        y *= 10;
    }
    picture.xExt = static_cast<LONG>(x);
    picture.yExt = static_cast<LONG>(y);
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), screen, &picture);
}

// The rest of the stream as an enhanced metafile, with its header.
HENHMETAFILE EmfFromStream(RxStream* stream, ENHMETAHEADER& header) {
    const int64_t bytes = static_cast<int64_t>(stream->Size()) - stream->Tell();
    if (bytes < static_cast<int64_t>(sizeof(ENHMETAHEADER))) return nullptr;
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    if (stream->Read(data.data(), 1, data.size()) != data.size()) return nullptr;
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    if (emf && GetEnhMetaFileHeader(emf, sizeof(header), &header) == 0) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    return emf;
}

// The metafile's own palette, realised in the memory DC; false when its
// memory cannot be had.
bool SelectMetafilePalette(Gdi& gdi) {
    const UINT entries = GetEnhMetaFilePaletteEntries(gdi.metafile, 0, nullptr);
    if (entries == 0 || entries == GDI_ERROR) return true;
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries);
    GetEnhMetaFilePaletteEntries(gdi.metafile, entries, lp->palPalEntry);
    gdi.palette = CreatePalette(lp);
    if (!gdi.palette) return false;
    SelectPalette(gdi.memory, gdi.palette, FALSE);
    RealizePalette(gdi.memory);
    return true;
}

// Plays the metafile into a w × h bitmap on the window colour and takes
// its pixels into image.
bool Play(RxImage& image, Gdi& gdi, int32_t w, int32_t h) {
    gdi.bitmap = CreateCompatibleBitmap(gdi.screen, w, h);
    gdi.memory = CreateCompatibleDC(gdi.screen);
    if (!gdi.bitmap || !gdi.memory) return false;
    HGDIOBJ old = SelectObject(gdi.memory, gdi.bitmap);
    RECT area = {0, 0, w, h};
    const COLORREF oldBack = SetBkColor(gdi.memory, GetSysColor(COLOR_WINDOW));
    ExtTextOutA(gdi.memory, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    SetBkColor(gdi.memory, oldBack);
    if (!SelectMetafilePalette(gdi)) {
        SelectObject(gdi.memory, old);
        image.SetError("Cancelled");
        return false;
    }
    PlayEnhMetaFile(gdi.memory, gdi.metafile, &area);
    SelectObject(gdi.memory, old);
    DeleteEnhMetaFile(gdi.metafile);
    gdi.metafile = nullptr;
    if (image.info.escape) {
        image.SetError("Cancelled");
        return false;
    }
    if (!image.Create(w, h, GetDeviceCaps(gdi.memory, BITSPIXEL), ImageFormat::WMF)) return false;
    return GetDIBits(gdi.memory, gdi.bitmap, 0, static_cast<UINT>(h), image.GetBits(0),
                     static_cast<BITMAPINFO*>(image.dib), DIB_RGB_COLORS) > 0;
}

} // namespace

bool RxImageWMF::Decode(RxStream* stream, int32_t width, int32_t height) {
    if (!stream) return false;
    const int32_t start = stream->Tell();
    Gdi gdi;
    gdi.screen = GetDC(nullptr);
    if (!gdi.screen) return false;
    RxPlaceableHeader placeable;
    std::vector<uint8_t> bits;
    const Placeable kind = ReadPlaceable(stream, placeable, bits);
    int32_t w = 0, h = 0;
    if (kind == Placeable::Empty) {
        SetError("empty WMF");
        return false;
    }
    if (kind == Placeable::Ok) {
        gdi.metafile = WmfToEmf(placeable, bits, gdi.screen);
        if (gdi.metafile && !PlaceableSize(placeable, GetDeviceCaps(gdi.screen, LOGPIXELSX),
                                           GetDeviceCaps(gdi.screen, LOGPIXELSY), w, h)) {
            SetError("empty WMF");
            return false;
        }
    }
    if (!gdi.metafile) {
        ENHMETAHEADER emf;
        if (!stream->Seek(start, 0) || !(gdi.metafile = EmfFromStream(stream, emf))) {
            SetError("corrupted WMF");
            return false;
        }
        w = emf.rclBounds.right - emf.rclBounds.left;
        h = emf.rclBounds.bottom - emf.rclBounds.top;
    }
    if (info.escape) {
        SetError("Cancelled");
        return false;
    }
    if (w <= 0 || h <= 0) {
        SetError("empty WMF");
        return false;
    }
    if (width) w = width;
    if (height) h = height;
    ShrinkMetafile(w, h);
    return Play(*this, gdi, w, h);
}
