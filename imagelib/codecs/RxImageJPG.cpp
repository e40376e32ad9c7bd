// JPEG codec over libjpeg. libjpeg reports fatal errors through error_exit,
// which here longjmps back to the codec's recovery point: the functions
// between that point and the libjpeg calls hold no object with a destructor,
// and every libjpeg buffer comes from libjpeg's own pools, freed when the
// decompressor or compressor is destroyed on the way out of Decode or
// Encode, by a longjmp, a return or an exception of the codec's own code.
// The callbacks below never throw: a stream that throws is a failed read or
// write, reported libjpeg's way.
#include "imagelib/codecs/RxImageJPG.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "imagelib/codecs/RxCodecIO.h"
#include "imagelib/codecs/RxJpegColours.h"
#include "imagelib/codecs/RxJpegScans.h"

namespace {

// Output goes out in blocks of 4096 bytes. Input comes in larger blocks:
// libjpeg-turbo's fast Huffman decoder runs only while a few kilobytes of
// input are in the buffer, so a 4096-byte buffer would leave it on its slow
// path for a quarter of every refill.
constexpr size_t kBufferSize = 4096;
constexpr size_t kInputBufferSize = 65536;
// libjpeg's own working memory stays within a bound that follows the
// picture limit: the coefficients of a picture of several scans take up to
// 8/3 of its pixel bytes (four 2-byte coefficients against 3 bytes a pixel
// of CMYK), and the limit is their picture's as libjpeg holds it, at full
// size, whatever scale the output is made at.
constexpr uint64_t kLibjpegBytesPerPictureByte = 3;

const char kOnlyRgbOrGrey[] = "JPEG can save only RGB or GreyScale images";
const char kTooManyScans[] = "JPEG: too many scans for the picture";
// The fewest colours libjpeg quantises three channels to.
constexpr int kFewestColours = 8;

} // namespace

// libjpeg's error manager with the recovery point and the text to fill.
struct RxJpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf recovery;
    char* lastError;

    // libjpeg's defaults, with fatal errors taken to the recovery point and
    // their text to lastError, and warnings kept quiet; for cinfo->err.
    jpeg_error_mgr* Install(char* text) {
        jpeg_std_error(&pub);
        pub.error_exit = ErrorExit;
        pub.output_message = OutputMessage;
        lastError = text;
        return &pub;
    }
    static void ErrorExit(j_common_ptr cinfo);
    static void OutputMessage(j_common_ptr) {}
};

// Destination and source managers over an RxStream, with one buffer.
struct RxJpegStreamManager {
    jpeg_destination_mgr dest;
    jpeg_source_mgr src;
    RxStream* stream;
    JOCTET* buffer;
    bool startOfFile;

    explicit RxJpegStreamManager(RxStream* s);
    ~RxJpegStreamManager() { std::free(buffer); }
    RxJpegStreamManager(const RxJpegStreamManager&) = delete;
    // False, with the image's error set, when the buffer could not be had.
    bool Ready(RxImage& image) const {
        if (!buffer) image.SetError("RxImage::Create can't allocate memory");
        return buffer != nullptr;
    }
    RxJpegStreamManager& operator=(const RxJpegStreamManager&) = delete;

    static RxJpegStreamManager* Of(j_compress_ptr cinfo) {
        return reinterpret_cast<RxJpegStreamManager*>(reinterpret_cast<char*>(cinfo->dest) -
                                                      offsetof(RxJpegStreamManager, dest));
    }
    static RxJpegStreamManager* Of(j_decompress_ptr cinfo) {
        return reinterpret_cast<RxJpegStreamManager*>(reinterpret_cast<char*>(cinfo->src) -
                                                      offsetof(RxJpegStreamManager, src));
    }
    static void InitDestination(j_compress_ptr cinfo);
    static boolean EmptyOutputBuffer(j_compress_ptr cinfo);
    static void TermDestination(j_compress_ptr cinfo);
    static void InitSource(j_decompress_ptr cinfo);
    static boolean FillInputBuffer(j_decompress_ptr cinfo);
    static void SkipInputData(j_decompress_ptr cinfo, long count);
    static void TermSource(j_decompress_ptr) {}

    // The stream's calls, with anything they throw taken as a failure:
    // nothing may unwind through libjpeg.
    bool ReadSome(size_t* count) noexcept;
    bool Written(size_t count) noexcept;
    bool FlushedWithoutError() noexcept;
};

void RxJpegErrorManager::ErrorExit(j_common_ptr cinfo) {
    RxJpegErrorManager* err = reinterpret_cast<RxJpegErrorManager*>(cinfo->err);
    // libjpeg keeps its formatted messages within JMSG_LENGTH_MAX (200).
    char message[JMSG_LENGTH_MAX];
    err->pub.format_message(cinfo, message);
    std::snprintf(err->lastError, 256, "%s", message);
    std::longjmp(err->recovery, 1);
}

RxJpegStreamManager::RxJpegStreamManager(RxStream* s)
    : stream(s), buffer(static_cast<JOCTET*>(std::malloc(kInputBufferSize))), startOfFile(false) {
    std::memset(&dest, 0, sizeof(dest));
    std::memset(&src, 0, sizeof(src));
    dest.init_destination = InitDestination;
    dest.empty_output_buffer = EmptyOutputBuffer;
    dest.term_destination = TermDestination;
    src.init_source = InitSource;
    src.fill_input_buffer = FillInputBuffer;
    src.skip_input_data = SkipInputData;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = TermSource;
}

bool RxJpegStreamManager::ReadSome(size_t* count) noexcept {
    return RxCaught(false, [&] {
        *count = stream->Read(buffer, 1, kInputBufferSize);
        return true;
    });
}

bool RxJpegStreamManager::Written(size_t count) noexcept {
    return RxCaught(false, [&] { return stream->Write(buffer, 1, count) == count; });
}

// The flush's own result is not asked: a stream reports a failed write
// through Error.
bool RxJpegStreamManager::FlushedWithoutError() noexcept {
    return RxCaught(false, [&] {
        stream->Flush();
        return stream->Error() == 0;
    });
}

void RxJpegStreamManager::InitDestination(j_compress_ptr cinfo) {
    RxJpegStreamManager* m = Of(cinfo);
    m->dest.next_output_byte = m->buffer;
    m->dest.free_in_buffer = kBufferSize;
}

boolean RxJpegStreamManager::EmptyOutputBuffer(j_compress_ptr cinfo) {
    RxJpegStreamManager* m = Of(cinfo);
    if (!m->Written(kBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
    m->dest.next_output_byte = m->buffer;
    m->dest.free_in_buffer = kBufferSize;
    return TRUE;
}

void RxJpegStreamManager::TermDestination(j_compress_ptr cinfo) {
    RxJpegStreamManager* m = Of(cinfo);
    const size_t count = kBufferSize - m->dest.free_in_buffer;
    if (count > 0 && !m->Written(count)) ERREXIT(cinfo, JERR_FILE_WRITE);
    if (!m->FlushedWithoutError()) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void RxJpegStreamManager::InitSource(j_decompress_ptr cinfo) {
    Of(cinfo)->startOfFile = true;
}

boolean RxJpegStreamManager::FillInputBuffer(j_decompress_ptr cinfo) {
    RxJpegStreamManager* m = Of(cinfo);
    size_t count = 0;
    if (!m->ReadSome(&count)) ERREXIT(cinfo, JERR_FILE_READ);
    if (count == 0) {
        if (m->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A fake end-of-image marker: libjpeg fills the rest of the picture.
        m->buffer[0] = 0xFF;
        m->buffer[1] = JPEG_EOI;
        count = 2;
    }
    m->src.next_input_byte = m->buffer;
    m->src.bytes_in_buffer = count;
    m->startOfFile = false;
    return TRUE;
}

void RxJpegStreamManager::SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count < 1) return;
    RxJpegStreamManager* m = Of(cinfo);
    while (count > static_cast<long>(m->src.bytes_in_buffer)) {
        count -= static_cast<long>(m->src.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    m->src.next_input_byte += count;
    m->src.bytes_in_buffer -= static_cast<size_t>(count);
}

// --- the codec ----------------------------------------------------------------------

RxImageJPG::RxImageJPG()
    : RxImage(ImageFormat::JPG), smoothing(0), ditherMode(JDITHER_FS), thumbnailCopy(nullptr) {
    std::memset(&exifInfo, 0, sizeof(exifInfo));
}

RxImageJPG::~RxImageJPG() {
    std::free(thumbnailCopy);
    Destroy();
}

void RxImageJPG::ClearExif() {
    std::free(thumbnailCopy);
    thumbnailCopy = nullptr;
    std::memset(&exifInfo, 0, sizeof(exifInfo));
}

bool RxImageJPG::DecodeExif(RxStream* stream) {
    // A codec decoding several files reports each file's own record only.
    ClearExif();
    if (!stream) return false;
    const int32_t start = stream->Tell();
    {
        RxExifReader reader(&exifInfo);
        reader.DecodeExif(stream);
        // The reader's thumbnail lies in a section it frees: keep a copy.
        if (exifInfo.thumbnail && exifInfo.thumbnailSize > 0) {
            thumbnailCopy = static_cast<uint8_t*>(std::malloc(exifInfo.thumbnailSize));
            if (thumbnailCopy)
                std::memcpy(thumbnailCopy, exifInfo.thumbnail, exifInfo.thumbnailSize);
        }
    }
    exifInfo.thumbnail = thumbnailCopy;
    if (!thumbnailCopy) exifInfo.thumbnailSize = 0;
    stream->Seek(start, 0);
    return exifInfo.isExif;
}

namespace {

void ApplyDecodeOptions(j_decompress_ptr cinfo, const RxImageJPG& image) {
    const uint32_t options = image.CodecOptionBits();
    if (options & RxJpegOption::GreyscaleIn) cinfo->out_color_space = JCS_GRAYSCALE;
    if (options & RxJpegOption::Quantize) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = image.info.quality;
    }
    if (options & RxJpegOption::Dither)
        cinfo->dither_mode = static_cast<J_DITHER_MODE>(image.ditherMode);
    if (options & RxJpegOption::OnePassQuantize) cinfo->two_pass_quantize = FALSE;
    if (options & RxJpegOption::NoFancyUpsampling) cinfo->do_fancy_upsampling = FALSE;
    if (image.info.jpegScale) cinfo->scale_denom = image.info.jpegScale;
#ifdef JCS_EXTENSIONS
    // Blue, green, red straight from libjpeg: the rows need no swap.
    if (!cinfo->quantize_colors && cinfo->out_color_space == JCS_RGB)
        cinfo->out_color_space = JCS_EXT_BGR;
#endif
}

// libjpeg quantises in its output colour space, which for CMYK and YCCK
// files is CMYK: its palette would come from the inverted C, M and Y before
// K is applied. Those files are decoded in full colour instead and reduced
// after their conversion to RGB. True when that is to be done here.
bool TakeOverQuantising(j_decompress_ptr cinfo) {
    if (!cinfo->quantize_colors || cinfo->out_color_space != JCS_CMYK) return false;
    cinfo->quantize_colors = FALSE;
    return true;
}

// An EXIF resolution per unit as dots per inch, truncated toward zero and
// kept within what the image stores; false when the block gives none.
bool ExifDpi(const ExifRecord& exif, float resolution, double* dpi) {
    if (!exif.isExif || resolution == 0 || exif.resolutionUnit == 0) return false;
    const double v = std::trunc(double(resolution) / exif.resolutionUnit);
    if (std::isnan(v)) return false;
    *dpi =
        v > RxImage::kMaxDpi ? RxImage::kMaxDpi : (v < -RxImage::kMaxDpi ? -RxImage::kMaxDpi : v);
    return true;
}

// Resolution from the EXIF block where it has one (axis by axis), else from
// JFIF.
void ApplyResolution(j_decompress_ptr cinfo, RxImageJPG& image) {
    double x = cinfo->X_density, y = cinfo->Y_density;
    if (cinfo->density_unit == 2) {
        x = std::floor(x * 2.54 + 0.5);
        y = std::floor(y * 2.54 + 0.5);
    }
    ExifDpi(image.exifInfo, image.exifInfo.xResolution, &x);
    ExifDpi(image.exifInfo, image.exifInfo.yResolution, &y);
    image.SetXDPI(x);
    image.SetYDPI(y);
}

void ApplyPalette(j_decompress_ptr cinfo, RxImageJPG& image) {
    if (cinfo->quantize_colors) {
        // The palette block keeps its 256 entries (unused ones zero) so the
        // layout stays that of an 8-bit image; the count in use is noted as
        // the important colours.
        const int count = cinfo->actual_number_of_colors;
        const bool grey = cinfo->out_color_components < 3;
        JSAMPARRAY map = cinfo->colormap;
        image.SetPalette(static_cast<uint32_t>(count), map[0], grey ? map[0] : map[1],
                         grey ? map[0] : map[2]);
        image.SetClrImportant(static_cast<uint32_t>(count));
    } else if (cinfo->out_color_space == JCS_GRAYSCALE) {
        image.SetGrayPalette();
    }
}

// Four inverted (Adobe) channels multiplied by K into blue, green, red.
void StoreCmykRow(const JSAMPLE* in, uint8_t* out, uint32_t width, uint32_t rowBytes) {
    for (uint32_t x = 0; x < width && 3 * x + 2 < rowBytes; x++, in += 4, out += 3) {
        const unsigned k = in[3];
        out[0] = static_cast<uint8_t>(in[2] * k / 255);
        out[1] = static_cast<uint8_t>(in[1] * k / 255);
        out[2] = static_cast<uint8_t>(in[0] * k / 255);
    }
}

// The scanlines into the image rows, top row first; false when the escape
// flag stops them. libjpeg writes width x components bytes a scanline: where
// that fits the image row (one or three components, palette indices, two
// components in a 24-bit row) it writes there in place; four components go
// through a sample row to be multiplied out by K, and five or more through
// it to keep the first row's worth of each scanline.
bool ReadRows(j_decompress_ptr cinfo, RxImageJPG& image) {
    const uint32_t width = cinfo->output_width, height = cinfo->output_height;
    const int components = cinfo->output_components;
    const uint32_t scanlineBytes = width * static_cast<uint32_t>(components);
    const uint32_t rowBytes = image.info.effWidth;
    const bool cmyk = components == 4 && !cinfo->quantize_colors;
    const bool viaSample = cmyk || scanlineBytes > rowBytes;
    const bool swap =
        components == 3 && !cinfo->quantize_colors && cinfo->out_color_space == JCS_RGB;
    JSAMPARRAY sample = viaSample
                            ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                          JPOOL_IMAGE, scanlineBytes, 1)
                            : nullptr;
    while (cinfo->output_scanline < height) {
        if (image.info.escape) return false;
        uint8_t* row = image.GetBits(static_cast<int32_t>(height - 1 - cinfo->output_scanline));
        JSAMPROW target = viaSample ? sample[0] : row;
        jpeg_read_scanlines(cinfo, &target, 1);
        if (cmyk)
            StoreCmykRow(sample[0], row, width, rowBytes);
        else if (viaSample)
            std::memcpy(row, sample[0], rowBytes < scanlineBytes ? rowBytes : scanlineBytes);
        if (swap) image.SwapRedBlue(row, 3 * width);
    }
    return true;
}

// libjpeg's memory limit for the picture's limits.
long LibjpegMemory(const RxLimits& limits) {
    const uint64_t bytes = RxLimits::Ns(limits.pictureBytes, kLibjpegBytesPerPictureByte);
    return bytes > uint64_t(LONG_MAX) ? LONG_MAX : static_cast<long>(bytes);
}

// Header to last row; false on a refusal. libjpeg errors longjmp out.
bool ReadPicture(j_decompress_ptr cinfo, RxImageJPG& image, RxStream* stream, int32_t start) {
    jpeg_read_header(cinfo, TRUE);
    ApplyDecodeOptions(cinfo, image);
    const bool reduceHere = TakeOverQuantising(cinfo);
    jpeg_calc_output_dimensions(cinfo);
    if (image.info.escape == -1) {
        image.header.biWidth = static_cast<int32_t>(cinfo->output_width);
        image.header.biHeight = static_cast<int32_t>(cinfo->output_height);
        return true;
    }
    const uint64_t rowBytes = (uint64_t(cinfo->output_width) * cinfo->output_components + 3) & ~3u;
    if (rowBytes * cinfo->output_height > image.info.limits.pictureBytes) {
        image.SetError("RXIMAGE_MAX_MEMORY exceeded");
        return false;
    }
    // Counted before libjpeg sets up its coefficients for the scans. A
    // reduced output does not reduce them: every block is still decoded.
    uint64_t spentNs = 0;
    if (!RxJpeg::ScansWithinLimits(stream, start, image.info.limits, spentNs)) {
        image.SetError(kTooManyScans);
        return false;
    }
    cinfo->mem->max_memory_to_use = LibjpegMemory(image.info.limits);
    // The bound and the message libjpeg has when it quantises an RGB file.
    if (reduceHere && cinfo->desired_number_of_colors < kFewestColours)
        ERREXIT1(cinfo, JERR_QUANT_FEW_COLORS, kFewestColours);
    jpeg_start_decompress(cinfo);
    if (!image.Create(static_cast<int32_t>(cinfo->output_width),
                      static_cast<int32_t>(cinfo->output_height), 8 * cinfo->output_components,
                      ImageFormat::JPG))
        return false;
    ApplyResolution(cinfo, image);
    ApplyPalette(cinfo, image);
    if (!ReadRows(cinfo, image)) return false;
    jpeg_finish_decompress(cinfo);
    return !reduceHere ||
           RxJpeg::Quantise(image, static_cast<uint32_t>(cinfo->desired_number_of_colors),
                            cinfo->dither_mode != JDITHER_NONE);
}

// A decompressor or compressor and its error manager, destroyed however
// the decode or encode ends (destroying one that was never created does
// nothing).
template <class Cinfo> struct LibjpegSession {
    Cinfo cinfo;
    RxJpegErrorManager err;
    explicit LibjpegSession(char* lastError) {
        std::memset(&cinfo, 0, sizeof(cinfo));
        cinfo.err = err.Install(lastError);
    }
    ~LibjpegSession() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&cinfo)); }
    LibjpegSession(const LibjpegSession&) = delete;
    LibjpegSession& operator=(const LibjpegSession&) = delete;
};

using Decompressor = LibjpegSession<jpeg_decompress_struct>;
using Compressor = LibjpegSession<jpeg_compress_struct>;

} // namespace

bool RxImageJPG::Decode(RxStream* stream) {
    DecodeExif(stream);
    if (!stream) {
        SetError("null file handler");
        return false;
    }
    const int32_t start = stream->Tell();
    RxJpegStreamManager manager(stream);
    if (!manager.Ready(*this)) return false;
    Decompressor d(info.lastError);
    if (setjmp(d.err.recovery)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.src = &manager.src;
    return ReadPicture(&d.cinfo, *this, stream, start);
}

namespace {

void WritePicture(j_compress_ptr cinfo, RxImageJPG& image, bool grey) {
    const uint32_t options = image.CodecOptionBits();
    cinfo->image_width = static_cast<JDIMENSION>(image.GetWidth());
    cinfo->image_height = static_cast<JDIMENSION>(image.GetHeight());
    cinfo->input_components = grey ? 1 : 3;
    cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(cinfo);
    if (options & RxJpegOption::GreyscaleOut) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
    if (options & RxJpegOption::Smoothing)
        cinfo->smoothing_factor =
            image.smoothing < 0 ? 0 : (image.smoothing > 100 ? 100 : image.smoothing);
    jpeg_set_quality(cinfo, image.info.quality, (options & RxJpegOption::ForceBaseline) != 0);
    cinfo->density_unit = 1;
    cinfo->X_density = static_cast<UINT16>(image.info.xDpi & 0xFFFF);
    cinfo->Y_density = static_cast<UINT16>(image.info.yDpi & 0xFFFF);
    jpeg_start_compress(cinfo, TRUE);

    const uint32_t rowBytes = image.info.effWidth;
    JSAMPARRAY sample = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                    JPOOL_IMAGE, rowBytes + 8, 1);
    for (int32_t y = image.GetHeight() - 1; y >= 0 && cinfo->next_scanline < cinfo->image_height;
         y--) {
        std::memcpy(sample[0], image.GetBits(y), rowBytes);
        if (!grey) image.SwapRedBlue(sample[0], 3 * static_cast<uint32_t>(image.GetWidth()));
        jpeg_write_scanlines(cinfo, sample, 1);
    }
    jpeg_finish_compress(cinfo);
}

} // namespace

bool RxImageJPG::Encode(RxStream* stream) {
    if (EncodeSafeCheck(stream)) return false;
    // Only an 8-bit identity ramp is grey: packed 1- and 4-bit rows are no
    // one-byte samples.
    const bool grey = GetPalette() && GetBpp() == 8 && IsGrayScale();
    if (GetPalette() && !grey) {
        SetError(kOnlyRgbOrGrey);
        return false;
    }
    RxJpegStreamManager manager(stream);
    if (!manager.Ready(*this)) return false;
    Compressor c(info.lastError);
    if (setjmp(c.err.recovery)) return false;
    jpeg_create_compress(&c.cinfo);
    c.cinfo.dest = &manager.dest;
    WritePicture(&c.cinfo, *this, grey);
    return true;
}
