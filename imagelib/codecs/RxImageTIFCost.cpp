// What a TIFF page's decode will cost, counted from its tags and stored
// bytes before libtiff decodes any of them: for every strip or tile the
// decode reads, the bytes libtiff's decoders give and the stored bytes
// they read (strips that share one stored stream are each decoded, so a
// small file of many samples a pixel can ask for many times its picture);
// for JPEG-compressed strips and tiles the work of their scans, by the JPEG
// decoders' one bound, and the coefficients libjpeg holds for a stream of
// several scans. Charged against the image's limits.
#include "imagelib/codecs/RxImageTIF.h"

#include <algorithm>
#include <memory>
#include <new>

#include "imagelib/codecs/RxJpegScans.h"

namespace {

// Nanoseconds a stored byte costs libtiff's decoder of the compression,
// or -1 for compressions whose work is bounded elsewhere (JPEG) or not here.
int64_t NsPerStoredByte(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 0;
    case COMPRESSION_PACKBITS:
        return RxImageTIF::kPackBitsNsPerStoredByte;
    case COMPRESSION_LZW:
        return RxImageTIF::kLzwNsPerStoredByte;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return RxImageTIF::kDeflateNsPerStoredByte;
    default:
        return -1;
    }
}

// The strips or tiles the decode reads: those of the first plane, and of
// the colour and alpha planes libtiff's RGBA reader takes from a page of
// separate planes.
struct Striles {
    uint64_t perPlane = 0;
    uint64_t planes = 1;
};

template <class Page> Striles StrilesRead(TIFF* t, const Page& g) {
    Striles s;
    s.perPlane = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (g.planar == PLANARCONFIG_SEPARATE && g.samples > 1) {
        s.perPlane /= g.samples;
        s.planes = std::min<uint64_t>(g.samples, 4);
    }
    return s;
}

// What undoing the page's predictor over `decoded` bytes costs: the
// horizontal one adds whole samples, the floating-point one reorders
// every byte.
template <class Page> uint64_t PredictorNs(TIFF* t, const Page& g, uint64_t decoded) {
    uint16_t predictor = PREDICTOR_NONE;
    TIFFGetField(t, TIFFTAG_PREDICTOR, &predictor);
    if (predictor == PREDICTOR_NONE) return 0;
    const uint64_t sampleBytes = predictor == PREDICTOR_HORIZONTAL && g.bits > 8 ? g.bits / 8 : 1;
    return RxLimits::Ns(decoded / sampleBytes, RxImageTIF::kPredictorNsPerSample);
}

} // namespace

// The bytes all the strips or tiles read decode to (and the predictor
// undoes), and the stored bytes each decodes, less what the file's bytes
// pay.
const char* RxImageTIF::CostError(TIFF* t, const Page& g) const {
    if (g.compression == COMPRESSION_JPEG) return JpegError(t, g);
    const int64_t storedNs = NsPerStoredByte(g.compression);
    if (storedNs < 0) return nullptr;
    const Striles s = StrilesRead(t, g);
    uint64_t decoded = 0, stored = 0;
    if (TIFFIsTiled(t)) {
        decoded = RxLimits::Ns(TIFFTileSize64(t), s.perPlane);
    } else {
        const uint64_t rowsPerStrip = std::max<uint32_t>(g.rowsPerStrip, 1);
        const uint32_t rest = static_cast<uint32_t>(g.height % rowsPerStrip);
        decoded = RxLimits::Ns(TIFFVStripSize64(t, static_cast<uint32_t>(rowsPerStrip)),
                               g.height / rowsPerStrip);
        if (rest) decoded = RxLimits::Ns(1, decoded + TIFFVStripSize64(t, rest));
    }
    decoded = RxLimits::Ns(decoded, s.planes);
    for (uint64_t i = 0; i < s.perPlane * s.planes; i++)
        stored = RxLimits::Ns(1, stored + TIFFGetStrileByteCount(t, static_cast<uint32_t>(i)));
    const uint64_t ns =
        RxLimits::Ns(1, RxLimits::Ns(decoded, kNsPerDecodedByte) + PredictorNs(t, g, decoded) +
                            RxLimits::Ns(stored, uint64_t(storedNs)));
    const uint64_t fileBytes = TiffStreamAdapter::SizeProc(TIFFClientdata(t));
    const uint64_t allowed =
        RxLimits::Ns(1, info.limits.workNs + RxLimits::Ns(fileBytes, kPaidNsPerStoredByte));
    return ns <= allowed ? nullptr : kTooMuchWork;
}

namespace {

// One strip's or tile's JPEG stream as libtiff gives it to libjpeg: the
// page's shared tables (without their end of image), then the stored bytes.
class JpegStrile {
  public:
    // False when there is no memory for it or the bytes cannot be read.
    bool Read(TIFF* t, uint32_t strile, const uint8_t* tables, uint32_t tablesBytes) {
        const uint64_t stored = TIFFGetStrileByteCount(t, strile);
        if (tablesBytes >= 2 && tables[tablesBytes - 2] == 0xFF && tables[tablesBytes - 1] == 0xD9)
            tablesBytes -= 2;
        const uint64_t total = stored + tablesBytes;
        if (total > static_cast<uint64_t>(RxMemoryStream::kMaxSize)) return false;
        bytes_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total) + 1]);
        if (!bytes_) return false;
        std::copy(tables, tables + tablesBytes, bytes_.get());
        const tmsize_t want = static_cast<tmsize_t>(stored);
        uint8_t* data = bytes_.get() + tablesBytes;
        const tmsize_t got = TIFFIsTiled(t) ? TIFFReadRawTile(t, strile, data, want)
                                            : TIFFReadRawStrip(t, strile, data, want);
        if (got < 0) return false;
        size_ = static_cast<int32_t>(tablesBytes + static_cast<uint64_t>(got));
        return true;
    }
    uint8_t* Bytes() const { return bytes_.get(); }
    int32_t Size() const { return size_; }

  private:
    std::unique_ptr<uint8_t[]> bytes_;
    int32_t size_ = 0;
};

} // namespace

// Each strip or tile read is counted as the JPEG decoder counts a file, one
// spending after the other against the work limit; strips that share their
// stored bytes are counted once and charged each time. A stream of more
// scans than libtiff takes, or whose coefficients would take more than the
// memory a decode may hold beside its picture, is refused before libjpeg
// sets them up.
const char* RxImageTIF::JpegError(TIFF* t, const Page& g) const {
    uint32_t tablesBytes = 0;
    const uint8_t* tables = nullptr;
    if (!TIFFGetField(t, TIFFTAG_JPEGTABLES, &tablesBytes, &tables) || !tables) tablesBytes = 0;
    const Striles s = StrilesRead(t, g);
    uint64_t spentNs = 0, lastOffset = 0, lastBytes = 0, lastNs = 0;
    bool counted = false;
    for (uint64_t p = 0; p < s.planes; p++)
        for (uint64_t i = 0; i < s.perPlane; i++) {
            const uint32_t strile = static_cast<uint32_t>(p * s.perPlane + i);
            const uint64_t offset = TIFFGetStrileOffset(t, strile);
            const uint64_t bytes = TIFFGetStrileByteCount(t, strile);
            if (counted && offset == lastOffset && bytes == lastBytes) {
                spentNs = RxLimits::Ns(1, spentNs + lastNs);
                if (spentNs > info.limits.workNs) return kTooManyScans;
                continue;
            }
            JpegStrile stream;
            if (!stream.Read(t, strile, tables, tablesBytes))
                return TIFFIsTiled(t) && !g.rgba ? kCorruptedTiles : kCorrupted;
            RxMemoryStream in(stream.Bytes(), stream.Size());
            RxJpeg::ScanCount count;
            const uint64_t before = spentNs;
            if (!RxJpeg::ScansWithinLimits(&in, 0, info.limits, spentNs, &count) ||
                count.scans > kMaxJpegScans)
                return kTooManyScans;
            if (count.coefficientBytes > info.limits.workingBytes) return kJpegMemory;
            counted = true;
            lastOffset = offset, lastBytes = bytes, lastNs = spentNs - before;
        }
    return nullptr;
}
