// Metafile decoding through GDI: a placeable WMF is turned into an enhanced
// metafile (SetWinMetaFileBits), an EMF is taken as it is, what playing its
// records would cost is counted against the decode's limits (RxWmfCount),
// and it is played into a screen-compatible bitmap filled with the window
// colour. Every handle made here is released on every path.
#include "imagelib/codecs/RxImageWMF.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "imagelib/win/RxWmfCount.h"

namespace {

const char kTooLong[] = "WMF: the metafile's records would take too long to draw";
const char kTooMuchMemory[] = "WMF: the metafile's records would take too much memory to draw";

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

// The metafile's own palette, realised in the memory DC; false when its
// memory cannot be had.
bool SelectMetafilePalette(Gdi& gdi) {
    UINT entries = GetEnhMetaFilePaletteEntries(gdi.metafile, 0, nullptr);
    if (entries == 0 || entries == GDI_ERROR) return true;
    entries = std::min<UINT>(entries, 0xFFFF); // what a logical palette holds
    std::unique_ptr<uint8_t[]> block(
        new (std::nothrow) uint8_t[sizeof(LOGPALETTE) + size_t(entries) * sizeof(PALETTEENTRY)]);
    if (!block) return false;
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.get());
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

HENHMETAFILE RxImageWMF::ConvertWmfFileToEmf(RxStream* stream, RxPlaceableHeader* header) {
    if (!stream || !header) return nullptr;
    std::vector<uint8_t> bits;
    if (ReadPlaceable(stream, *header, bits) == Placeable::NotWmf) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    // The suggested size in the screen's pixels, scaled up by tens while
    // both sides stay small; none (0) for a box without area.
    const RxPlaceableHeader& h = *header;
    int64_t x = (int64_t(h.right) - h.left) * GetDeviceCaps(screen, LOGPIXELSX) / h.unitsPerInch;
    int64_t y = (int64_t(h.bottom) - h.top) * GetDeviceCaps(screen, LOGPIXELSY) / h.unitsPerInch;
    if (x <= 0 || y <= 0) x = y = 0;
    while (x > 0 && y > 0 && x < 6554 && y < 6554) {
        x *= 10;
        y *= 10;
    }
    METAFILEPICT picture = {};
    picture.mm = MM_ANISOTROPIC;
    picture.xExt = static_cast<LONG>(x);
    picture.yExt = static_cast<LONG>(y);
    HENHMETAFILE emf =
        SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), screen, &picture);
    ReleaseDC(nullptr, screen);
    return emf;
}

HENHMETAFILE RxImageWMF::ConvertEmfFileToEmf(RxStream* stream, ENHMETAHEADER* header) {
    if (!stream || !header) return nullptr;
    const int64_t bytes = static_cast<int64_t>(stream->Size()) - stream->Tell();
    if (bytes < static_cast<int64_t>(sizeof(ENHMETAHEADER))) return nullptr;
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    if (stream->Read(data.data(), 1, data.size()) != data.size()) return nullptr;
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    if (emf && GetEnhMetaFileHeader(emf, sizeof(*header), header) == 0) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    return emf;
}

bool RxImageWMF::Decode(RxStream* stream, int32_t width, int32_t height) {
    if (!stream) return false;
    const int32_t start = stream->Tell();
    Gdi gdi;
    gdi.screen = GetDC(nullptr);
    if (!gdi.screen) return false;
    RxPlaceableHeader placeable;
    int32_t w = 0, h = 0;
    if ((gdi.metafile = ConvertWmfFileToEmf(stream, &placeable))) {
        if (!PlaceableSize(placeable, GetDeviceCaps(gdi.screen, LOGPIXELSX),
                           GetDeviceCaps(gdi.screen, LOGPIXELSY), w, h)) {
            SetError("empty WMF");
            return false;
        }
    } else {
        ENHMETAHEADER emf;
        if (!stream->Seek(start, 0) || !(gdi.metafile = ConvertEmfFileToEmf(stream, &emf))) {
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
    switch (RxWmf::CountPlay(gdi.screen, gdi.metafile, w, h, info.limits).verdict) {
    case RxWmf::Verdict::Within:
        break;
    case RxWmf::Verdict::TooLong:
        SetError(kTooLong);
        return false;
    case RxWmf::Verdict::TooMuchMemory:
        SetError(kTooMuchMemory);
        return false;
    case RxWmf::Verdict::NoMemory:
        SetError("Cancelled");
        return false;
    }
    return Play(*this, gdi, w, h);
}
