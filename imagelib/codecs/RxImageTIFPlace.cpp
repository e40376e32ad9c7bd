// A TIFF page's orientation, applied as its rows are stored, so that no
// second picture is ever made: rows go straight to their place, upside
// down where the page says its first row is the bottom one, and the mirror
// is made in place, a row at a time, once the page is read. A page whose
// rows are the picture's columns (orientations 5 to 8) is gathered a band
// at a time (a few rows of a strip, or one tile) into a small picture in
// the file's order, which the quarter turn of the transformations turns
// and which is then copied to its place.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imagelib/codecs/RxImageTIF.h"
#include "imagelib/transform/RxTransformWork.h"

namespace {

// The page's first row is the picture's right side (5, 6) and its first
// column the top: a clockwise quarter turn shows it; 7 and 8 take the
// other turn. 5 and 7 are mirrored afterwards.
bool TurnsRight(uint16_t orientation) {
    return orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTTOP;
}

bool Mirrored(uint16_t orientation) {
    return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
           orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTBOT;
}

bool UpsideDown(uint16_t orientation) {
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
}

} // namespace

bool RxImageTIF::Transposed() const {
    return orientation_ >= ORIENTATION_LEFTTOP && orientation_ <= ORIENTATION_LEFTBOT;
}

RxImage& RxImageTIF::Target(int32_t fileRow, int32_t& x, int32_t& y) {
    if (Transposed()) {
        x -= bandX_;
        y = band_.GetHeight() - 1 - (fileRow - bandTop_);
        return band_;
    }
    y = UpsideDown(orientation_) ? fileRow : GetHeight() - 1 - fileRow;
    return *this;
}

// A whole number of 64-row steps of the page's rows (the picture's
// columns).
uint32_t RxImageTIF::TurnBandRows() const {
    const uint64_t rowBytes = (uint64_t(GetHeight()) * GetBpp() + 7) / 8;
    const uint64_t fit = kTurnBandBytes / std::max<uint64_t>(rowBytes, 1);
    const uint64_t rows =
        std::min<uint64_t>(std::max<uint64_t>(fit, kTurnBandRows), kMostTurnBandRows);
    return static_cast<uint32_t>(rows / kTurnBandRows * kTurnBandRows);
}

bool RxImageTIF::OpenBand(int32_t x, int32_t top, int32_t width, int32_t rows) {
    if (!Transposed()) return true;
    bandX_ = x, bandTop_ = top;
    const bool fits = band_.dib && band_.GetWidth() == width && band_.GetHeight() == rows &&
                      (band_.alpha != nullptr) == (alpha != nullptr);
    if (fits) return true;
    band_.Destroy();
    if (!band_.Create(width, rows, GetBpp(), ImageFormat::TIF)) return false;
    if (alpha) band_.AlphaCreate();
    return !alpha || band_.alpha;
}

// The band turned, then each of its rows copied to its place: for a right
// turn the band's first turned row is the picture's row bandX_ from the
// top and its columns start where the band's last file row goes; for a
// left turn the rows are counted from the page's right edge.
bool RxImageTIF::CloseBand() {
    if (!Transposed()) return true;
    RxImage turned;
    const bool right = TurnsRight(orientation_);
    if (!(right ? band_.RotateRight(&turned) : band_.RotateLeft(&turned))) return false;
    const int32_t bandWidth = band_.GetWidth(), bandRows = band_.GetHeight();
    const int32_t firstRow = right ? bandX_ : GetHeight() - bandX_ - bandWidth;
    const int32_t column = right ? GetWidth() - bandTop_ - bandRows : bandTop_;
    const int32_t bpp = GetBpp();
    for (int32_t r = 0; r < bandWidth; r++) {
        const int32_t from = bandWidth - 1 - r, to = GetHeight() - 1 - (firstRow + r);
        if (bpp < 8)
            PutBits(GetBits(to), int64_t(column) * bpp, turned.GetBits(from),
                    int64_t(bandRows) * bpp);
        else
            std::memcpy(GetBits(to) + size_t(column) * (bpp / 8), turned.GetBits(from),
                        size_t(bandRows) * (bpp / 8));
        if (alpha)
            std::memcpy(alpha + size_t(to) * GetWidth() + column,
                        turned.alpha + size_t(from) * bandRows, size_t(bandRows));
    }
    return true;
}

// A row at a time, through one row of memory.
bool RxImageTIF::FinishOrientation() {
    if (!Mirrored(orientation_)) return true;
    const int32_t width = GetWidth(), bpp = GetBpp();
    const size_t used = (size_t(width) * bpp + 7) / 8;
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[used]);
    if (!row) return false;
    for (int32_t y = 0; y < GetHeight(); y++) {
        rxwork::MirrorRow(GetBits(y), row.get(), width, bpp);
        std::memcpy(GetBits(y), row.get(), used);
        if (alpha) std::reverse(alpha + size_t(y) * width, alpha + size_t(y + 1) * width);
    }
    return true;
}
