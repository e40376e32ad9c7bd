// JP2 files and JPC code streams through OpenJPEG, over the image library's
// stream. OpenJPEG's own messages go nowhere (but whether one said it ran
// out of memory); its codec, stream and image are owned by guards so that
// every failure path, an exception unwinding included, releases them. The
// callbacks OpenJPEG calls raise nothing: where the caller's stream throws
// in one, std::bad_alloc is thrown once OpenJPEG has returned. The decoded samples stay in
// OpenJPEG's buffers, which the picture takes over, and the codec is gone
// before the caller builds the output picture from them.
#include "imagelib/codecs/RxJ2kPicture.h"

#include <openjpeg.h>

#include <cstring>
#include <new>
#include <memory>

#include "imagelib/RxStream.h"

namespace {

void Quiet(const char*, void*) {}

// Notes an error message of OpenJPEG's that says it could not allocate
// ("Not enough memory ...", "Cannot allocate ...", and for the tile's
// sample buffer "Size of tile data exceeds system limits").
void NoteError(const char* text, void* outOfMemory) {
    static const char* const kSaysOutOfMemory[] = {"memory", "allocate", "exceeds system limits"};
    if (!text) return;
    for (const char* words : kSaysOutOfMemory)
        if (std::strstr(text, words)) *static_cast<bool*>(outOfMemory) = true;
}

void FreeSamples(void* data) {
    opj_image_data_free(data);
}

struct CodecFree {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecFree>;
using Stream = std::unique_ptr<opj_stream_t, StreamFree>;
using Image = std::unique_ptr<opj_image_t, ImageFree>;

constexpr OPJ_SIZE_T kChunk = 64 * 1024;

// The image stream and where the picture starts in it: OpenJPEG's seek
// offsets count from the position its stream was made at. The caller's
// stream may throw (run out of memory), and no exception may cross
// OpenJPEG's frames: OpenJPEG is told that call and every later one
// failed, and once it has returned the decode or encode runs out of memory
// in its turn.
struct Source {
    RxStream* stream;
    int64_t start;
    bool threw;

    void ThrowIfThrew() const {
        if (threw) throw std::bad_alloc();
    }
};

// call(stream) for OpenJPEG, or failed when the stream throws or has.
template <class Result, class Call> Result Calling(void* data, Result failed, Call call) {
    Source* source = static_cast<Source*>(data);
    if (source->threw) return failed;
    try {
        return call(source->stream);
    } catch (...) {
        source->threw = true;
        return failed;
    }
}

OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T bytes, void* data) {
    constexpr OPJ_SIZE_T kFailed = static_cast<OPJ_SIZE_T>(-1);
    return Calling(data, kFailed, [&](RxStream* s) {
        const size_t n = s->Read(buffer, 1, bytes);
        return n == 0 ? kFailed : n;
    });
}

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T bytes, void* data) {
    constexpr OPJ_SIZE_T kFailed = static_cast<OPJ_SIZE_T>(-1);
    return Calling(data, kFailed, [&](RxStream* s) {
        const size_t n = s->Write(buffer, 1, bytes);
        return n == bytes ? n : kFailed;
    });
}

// Positions beyond 32 bits cannot be reached in an image stream.
bool SeekTo(RxStream* s, int64_t target) {
    return target >= 0 && target <= INT32_MAX && s->Seek(static_cast<int32_t>(target), 0);
}

OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* data) {
    const int64_t target = static_cast<Source*>(data)->start + offset;
    return Calling(data, OPJ_BOOL(OPJ_FALSE),
                   [&](RxStream* s) { return SeekTo(s, target) ? OPJ_TRUE : OPJ_FALSE; });
}

OPJ_OFF_T SkipProc(OPJ_OFF_T bytes, void* data) {
    return Calling(data, OPJ_OFF_T(-1), [&](RxStream* s) {
        return SeekTo(s, static_cast<int64_t>(s->Tell()) + bytes) ? bytes : OPJ_OFF_T(-1);
    });
}

// An OpenJPEG stream over the image stream from its present position;
// source must outlive it.
Stream MakeStream(Source& source, bool input) {
    Stream stream(opj_stream_create(kChunk, input ? OPJ_TRUE : OPJ_FALSE));
    if (!stream) return stream;
    RxStream* s = source.stream;
    source.start = s->Tell();
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    if (input) {
        const int64_t left = static_cast<int64_t>(s->Size()) - source.start;
        opj_stream_set_user_data_length(stream.get(), left > 0 ? left : 0);
        opj_stream_set_read_function(stream.get(), ReadProc);
    } else {
        opj_stream_set_write_function(stream.get(), WriteProc);
    }
    opj_stream_set_skip_function(stream.get(), SkipProc);
    opj_stream_set_seek_function(stream.get(), SeekProc);
    return stream;
}

// outOfMemory: null when the messages do not matter (encoding).
void Silence(opj_codec_t* codec, bool* outOfMemory) {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, outOfMemory ? NoteError : Quiet, outOfMemory);
}

// The decoded components whole and within the picture's limit (a palette
// may have made more samples than the header declared).
bool Usable(const opj_image_t* image, const RxLimits& limits) {
    if (image->numcomps < 1 || image->numcomps > RxJ2k::kMaxComponents) return false;
    int64_t total = 0;
    for (OPJ_UINT32 k = 0; k < image->numcomps; k++) {
        const opj_image_comp_t& c = image->comps[k];
        if (!c.data || c.prec < 1 || c.prec > 31 || c.dx < 1 || c.dy < 1 || c.dx > INT32_MAX ||
            c.dy > INT32_MAX)
            return false;
        total += static_cast<int64_t>(c.w) * c.h;
        if (static_cast<uint64_t>(total) > RxJ2k::SampleLimit(limits)) return false;
    }
    return true;
}

// The picture takes OpenJPEG's sample buffers over: no copy.
void TakeComponents(opj_image_t* image, RxJ2kPicture& picture) {
    picture.components.reserve(image->numcomps);
    for (OPJ_UINT32 k = 0; k < image->numcomps; k++) {
        opj_image_comp_t& c = image->comps[k];
        RxJ2kComponent out;
        out.samples.Adopt(c.data, static_cast<size_t>(c.w) * c.h, FreeSamples);
        c.data = nullptr;
        out.width = static_cast<int32_t>(c.w);
        out.height = static_cast<int32_t>(c.h);
        out.precision = static_cast<int32_t>(c.prec);
        out.maxValue = static_cast<int32_t>((int64_t(1) << c.prec) - 1);
        out.isSigned = c.sgnd != 0;
        out.dx = static_cast<int32_t>(c.dx);
        out.dy = static_cast<int32_t>(c.dy);
        out.x0 = c.x0;
        out.y0 = c.y0;
        picture.components.push_back(std::move(out));
    }
}

// What the colour box says; a profile only when it has bytes (OpenJPEG
// keeps CIELab parameters there with a length of 0).
void CopyColour(const opj_image_t* image, RxJ2kPicture& picture) {
    switch (image->color_space) {
    case OPJ_CLRSPC_SRGB:
        picture.colourSpace = RxJ2kColourSpace::Srgb;
        break;
    case OPJ_CLRSPC_GRAY:
        picture.colourSpace = RxJ2kColourSpace::Grey;
        break;
    case OPJ_CLRSPC_SYCC:
        picture.colourSpace = RxJ2kColourSpace::Sycc;
        break;
    case OPJ_CLRSPC_EYCC:
        picture.colourSpace = RxJ2kColourSpace::Esycc;
        break;
    default:
        picture.colourSpace = RxJ2kColourSpace::Unknown;
    }
    if (image->icc_profile_buf && image->icc_profile_len > 0)
        picture.iccProfile.assign(image->icc_profile_buf,
                                  image->icc_profile_buf + image->icc_profile_len);
}

// OpenJPEG's decoded picture, the codec and stream released.
RxJ2kRead DecodeImage(RxStream* s, RxJ2kKind kind, Image& image) {
    Codec codec(opj_create_decompress(kind == RxJ2kKind::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    Source source = {s, 0, false};
    Stream stream = MakeStream(source, true);
    if (!codec || !stream) return RxJ2kRead::OutOfMemory;
    bool outOfMemory = false;
    Silence(codec.get(), &outOfMemory);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return RxJ2kRead::Malformed;
    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(stream.get(), codec.get(), &raw);
    image.reset(raw);
    const bool decoded = header && image && opj_decode(codec.get(), stream.get(), image.get()) &&
                         opj_end_decompress(codec.get(), stream.get());
    source.ThrowIfThrew();
    if (decoded) return RxJ2kRead::Read;
    return outOfMemory ? RxJ2kRead::OutOfMemory : RxJ2kRead::Malformed;
}

RxJ2kRead Decode(RxStream* s, RxJ2kKind kind, RxJ2kPicture& picture) {
    const RxJ2kRead header = RxJ2k::CheckMainHeader(s, kind, picture.limits);
    if (header != RxJ2kRead::Read) return header;
    Image image;
    const RxJ2kRead read = DecodeImage(s, kind, image);
    if (read != RxJ2kRead::Read) return read;
    if (!Usable(image.get(), picture.limits)) return RxJ2kRead::Malformed;
    TakeComponents(image.get(), picture);
    CopyColour(image.get(), picture);
    return RxJ2kRead::Read;
}

// Resolution levels that fit the smaller side (OpenJPEG's default is 6).
int Resolutions(int32_t width, int32_t height) {
    const int32_t side = width < height ? width : height;
    int levels = 1;
    while (levels < 6 && (int64_t(1) << levels) <= side)
        levels++;
    return levels;
}

// OpenJPEG's image of the picture. Each component's samples go into a
// block of OpenJPEG's own and the picture's are freed at once, so that the
// samples are not held twice while OpenJPEG encodes.
Image BuildImage(RxJ2kPicture& picture) {
    const RxJ2kComponent& c0 = picture.components[0];
    const OPJ_UINT32 count = static_cast<OPJ_UINT32>(picture.components.size());
    opj_image_cmptparm_t parameters[3] = {};
    for (OPJ_UINT32 k = 0; k < count; k++) {
        parameters[k].dx = parameters[k].dy = 1;
        parameters[k].w = static_cast<OPJ_UINT32>(c0.width);
        parameters[k].h = static_cast<OPJ_UINT32>(c0.height);
        parameters[k].prec = 8;
        parameters[k].sgnd = 0;
    }
    Image image(
        opj_image_tile_create(count, parameters, count == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!image) return image;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(c0.width);
    image->y1 = static_cast<OPJ_UINT32>(c0.height);
    for (OPJ_UINT32 k = 0; k < count; k++) {
        RxJ2kSamples& samples = picture.components[k].samples;
        void* data = opj_image_data_alloc(samples.size() * sizeof(OPJ_INT32));
        if (!data) return Image();
        std::memcpy(data, samples.data(), samples.size() * sizeof(OPJ_INT32));
        image->comps[k].data = static_cast<OPJ_INT32*>(data);
        samples.Free();
    }
    return image;
}

} // namespace

namespace RxJ2k {

RxJ2kRead ReadOpenJpeg(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture) {
    const RxJ2kRead read = Decode(stream, kind, picture);
    if (read != RxJ2kRead::Read) picture = RxJ2kPicture();
    return read;
}

bool WriteOpenJpeg(RxStream* s, RxJ2kKind kind, RxJ2kPicture& picture, double rate) {
    const size_t count = picture.components.size();
    if ((count != 1 && count != 3) || picture.components[0].width < 1 ||
        picture.components[0].height < 1)
        return false;
    const RxJ2kComponent& c0 = picture.components[0];
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    // OpenJPEG takes a compression ratio; 0 is lossless. A rate of 0 would
    // ask for nothing at all: the smallest rate asked for is a thousandth.
    parameters.tcp_rates[0] =
        rate >= 1.0 ? 0.0f : static_cast<float>(1.0 / (rate < 0.001 ? 0.001 : rate));
    parameters.numresolution = Resolutions(c0.width, c0.height);
    parameters.tcp_mct = count == 3 ? 1 : 0;
    Image image = BuildImage(picture);
    Codec codec(opj_create_compress(kind == RxJ2kKind::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    Source source = {s, 0, false};
    Stream stream = MakeStream(source, false);
    if (!image || !codec || !stream) return false;
    Silence(codec.get(), nullptr);
    const bool written = opj_setup_encoder(codec.get(), &parameters, image.get()) &&
                         opj_start_compress(codec.get(), image.get(), stream.get()) &&
                         opj_encode(codec.get(), stream.get()) &&
                         opj_end_compress(codec.get(), stream.get());
    source.ThrowIfThrew();
    return written;
}

} // namespace RxJ2k
