// The JPEG-2000 family codec: recognises the file, has it read into
// components, brings JP2 colour spaces other than sRGB and grey to sRGB,
// and turns the components into a 24-bit picture (three components of one
// size and depth) or an 8-bit-or-less grey frame (any other layout, one
// component per frame). When component 0 is deeper than 8 bits, of 2, 3, 5,
// 6 or 7 bits, or its full intensity is not 2^bits - 1 (a PNM maxval), the
// picture is first brought to 8-bit sRGB. Every sample is then scaled from
// its component's full intensity to the picture's (signed ones centred
// first): a 4-bit red of 15 is 255 in a 24-bit picture, and a frame keeps 1
// or 4 bits only where its palette shows them as they are. Writing goes the
// other way, from a grey-palette or RGB picture.
#include "imagelib/codecs/RxImageJPEG2000.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imagelib/codecs/RxJ2kPicture.h"

namespace {

const char kCannotLoad[] = "error: cannot load image data";
const char kNoMemory[] = "Can't allocate memory";
const char kNoSampleMemory[] = "error: cannot allocate memory";
const char kNoEncodeMemory[] = "error : can't allocate memory";
const char kTooManyComponents[] = "error: too much components";
const char kTileGrid[] = "JPEG-2000: tile grid too large for the picture";
const char kPackets[] = "JPEG-2000: too many packets for the code stream's size";
const char kMemory[] = "JPEG-2000: decoding would take memory out of proportion to the picture";
const char kPasses[] = "JPEG-2000: coding passes out of proportion to the code stream's size";
const char kBlockVisits[] =
    "JPEG-2000: packet headers walk code blocks out of proportion to the code stream's size";
const char kCannotEncode[] = "error: cannot encode image\n";

// Whole 1-, 4- and 8-bit ranges: depths a picture has.
bool TakenAsTheyAre(const RxJ2kComponent& c) {
    return (c.precision == 1 || c.precision == 4 || c.precision == 8) &&
           c.maxValue == (1 << c.precision) - 1;
}

// A component's samples as levels of 0 to top, rounded and clamped as
// RxJ2k::Rescaled gives them, through a table of every level where the
// range allows one: no division per sample. Unsigned 8-bit samples of the
// whole range become 8-bit levels as they are: no reader gives one above
// 255 (binary files hold them in bytes, PNM text is clamped as it is read,
// OpenJPEG clips what it decodes), and one that did would only show as its
// low byte.
class Levels {
  public:
    static constexpr int32_t kMaxTable = 65535;

    Levels(const RxJ2kComponent& c, int32_t top)
        : c_(c), top_(top), offset_(static_cast<int32_t>(RxJ2k::Level(c, 0))),
          full_(c.maxValue > 0 ? c.maxValue : 1),
          asTheyAre_(!c.isSigned && full_ == 255 && top == 255) {
        if (asTheyAre_ || full_ > kMaxTable) return;
        table_.resize(static_cast<size_t>(full_) + 1);
        for (int32_t v = 0; v <= full_; v++)
            table_[v] =
                static_cast<uint8_t>(RxJ2k::Rescaled(c, static_cast<int32_t>(v - offset_), top));
    }

    // One row of samples into out, every step bytes.
    void Row(const int32_t* in, int32_t width, uint8_t* out, int step) const {
        if (asTheyAre_) {
            for (int32_t x = 0; x < width; x++, out += step)
                *out = static_cast<uint8_t>(in[x]);
            return;
        }
        if (table_.empty()) {
            for (int32_t x = 0; x < width; x++, out += step)
                *out = static_cast<uint8_t>(RxJ2k::Rescaled(c_, in[x], top_));
            return;
        }
        // Locals, so that the stores (which may alias anything) do not make
        // the compiler read them again for every sample.
        const uint8_t* table = table_.data();
        const int32_t offset = offset_, full = full_;
        for (int32_t x = 0; x < width; x++, out += step) {
            const int64_t v = int64_t(in[x]) + offset;
            *out = table[v < 0 ? 0 : (v > full ? full : v)];
        }
    }

    uint8_t At(int32_t sample) const {
        uint8_t level;
        Row(&sample, 1, &level, 1);
        return level;
    }

  private:
    const RxJ2kComponent& c_;
    int32_t top_;
    int32_t offset_; // the level of sample 0
    int32_t full_;
    bool asTheyAre_;
    std::vector<uint8_t> table_;
};

bool ReadRaw(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture) {
    switch (kind) {
    case RxJ2kKind::PGX:
        return RxJ2k::ReadPgx(stream, picture);
    case RxJ2kKind::PNM:
        return RxJ2k::ReadPnm(stream, picture);
    case RxJ2kKind::RAS:
        return RxJ2k::ReadRas(stream, picture);
    default:
        return false;
    }
}

RxJ2kRead ReadByKind(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture) {
    if (kind == RxJ2kKind::JP2 || kind == RxJ2kKind::JPC)
        return RxJ2k::ReadOpenJpeg(stream, kind, picture);
    if (ReadRaw(stream, kind, picture)) return RxJ2kRead::Read;
    return picture.outOfMemory ? RxJ2kRead::OutOfMemory : RxJ2kRead::Malformed;
}

const char* ReadFailure(RxJ2kRead read) {
    switch (read) {
    case RxJ2kRead::TooManyComponents:
        return kTooManyComponents;
    case RxJ2kRead::TileGridTooLarge:
        return kTileGrid;
    case RxJ2kRead::TooManyPackets:
        return kPackets;
    case RxJ2kRead::TooMuchMemory:
        return kMemory;
    case RxJ2kRead::TooManyPasses:
        return kPasses;
    case RxJ2kRead::TooManyBlockVisits:
        return kBlockVisits;
    case RxJ2kRead::OutOfMemory:
        return kNoSampleMemory;
    default:
        return kCannotLoad;
    }
}

RxJ2kKind KindOfFormat(uint32_t format) {
    switch (format) {
    case ImageFormat::JP2:
        return RxJ2kKind::JP2;
    case ImageFormat::JPC:
        return RxJ2kKind::JPC;
    case ImageFormat::PGX:
        return RxJ2kKind::PGX;
    case ImageFormat::PNM:
        return RxJ2kKind::PNM;
    case ImageFormat::RAS:
        return RxJ2kKind::RAS;
    default:
        return RxJ2kKind::None;
    }
}

bool WriteByKind(RxStream* stream, RxJ2kKind kind, RxJ2kPicture& picture, double rate) {
    switch (kind) {
    case RxJ2kKind::JP2:
    case RxJ2kKind::JPC:
        return RxJ2k::WriteOpenJpeg(stream, kind, picture, rate);
    case RxJ2kKind::PGX:
        return RxJ2k::WritePgx(stream, picture);
    case RxJ2kKind::PNM:
        return RxJ2k::WritePnm(stream, picture);
    case RxJ2kKind::RAS:
        return RxJ2k::WriteRas(stream, picture);
    default:
        return false;
    }
}

} // namespace

namespace RxJ2k {

RxJ2kKind Detect(const uint8_t h[12]) {
    static const uint8_t jp2[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    if (std::memcmp(h, jp2, sizeof(jp2)) == 0) return RxJ2kKind::JP2;
    if (h[0] == 0xFF && h[1] == 0x4F && h[2] == 0xFF && h[3] == 0x51) return RxJ2kKind::JPC;
    if (h[0] == 'P' && h[1] == 'G') return RxJ2kKind::PGX;
    if (h[0] == 'P' && h[1] >= '1' && h[1] <= '6') return RxJ2kKind::PNM;
    if (h[0] == 0x59 && h[1] == 0xA6 && h[2] == 0x6A && h[3] == 0x95) return RxJ2kKind::RAS;
    return RxJ2kKind::None;
}

} // namespace RxJ2k

RxImageJPEG2000::~RxImageJPEG2000() {
    Destroy();
}

bool RxImageJPEG2000::Fail(const char* text) {
    SetError(text);
    return false;
}

// A failed allocation of any buffer of the codec's own is a failed decode
// or encode with its text; the picture's buffers free themselves.
bool RxImageJPEG2000::Decode(RxStream* stream, uint32_t format) {
    if (!stream) return false;
    try {
        return DecodePicture(stream, format);
    } catch (const std::bad_alloc&) {
        return Fail(kNoSampleMemory);
    }
}

bool RxImageJPEG2000::Encode(RxStream* stream, uint32_t format) {
    try {
        return EncodePicture(stream, format);
    } catch (const std::bad_alloc&) {
        return Fail(kNoEncodeMemory);
    }
}

bool RxImageJPEG2000::DecodePicture(RxStream* stream, uint32_t format) {
    uint8_t head[12] = {};
    const int32_t start = stream->Tell();
    stream->Read(head, 1, sizeof(head));
    if (!stream->Seek(start, 0)) return Fail(kCannotLoad);
    RxJ2kPicture picture;
    picture.limits = info.limits;
    const RxJ2kRead read = ReadByKind(stream, RxJ2k::Detect(head), picture);
    if (read != RxJ2kRead::Read) return Fail(ReadFailure(read));
    if (picture.components.size() > static_cast<size_t>(RxJ2k::kMaxComponents))
        return Fail(kTooManyComponents);
    RxJ2kChannels channels(picture, RxJ2k::ToSrgb(picture));
    // Anything else is brought to 8-bit sRGB: red, green and blue from the
    // first three channels when they share channel 0's size, else the
    // grey of channel 0 in all three.
    if (!TakenAsTheyAre(channels.Describe(0))) {
        const bool rgb = channels.FirstOfOneSize(3);
        channels.KeepOnly(0, rgb ? 3 : 1);
        return TakeColour(channels, rgb ? 3 : 1, format);
    }
    const bool colour = channels.Count() == 3 && channels.FirstOfOneSize(3) &&
                        channels.Describe(1).precision == channels.Describe(0).precision &&
                        channels.Describe(2).precision == channels.Describe(0).precision;
    return colour ? TakeColour(channels, 3, format) : TakeFrame(channels, format);
}

// Red, green and blue from the first three channels (or the grey of the
// first in all three), each scaled from its own full intensity to 255, a
// span at a time.
bool RxImageJPEG2000::TakeColour(RxJ2kChannels& channels, size_t count, uint32_t format) {
    const size_t r = 0, g = count == 3 ? 1 : 0, b = count == 3 ? 2 : 0;
    const int32_t width = channels.Describe(0).width, height = channels.Describe(0).height;
    if (!Create(width, height, 24, format)) return Fail(kNoMemory);
    const Levels red(channels.Describe(r), 255), green(channels.Describe(g), 255),
        blue(channels.Describe(b), 255);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = GetBits(height - 1 - y);
        for (int32_t x = 0; x < width; x += RxJ2kChannels::kSpan) {
            const int32_t n = std::min(RxJ2kChannels::kSpan, width - x);
            blue.Row(channels.Span(b, y, x, n), n, row + 3 * x, 3);
            green.Row(channels.Span(g, y, x, n), n, row + 3 * x + 1, 3);
            red.Row(channels.Span(r, y, x, n), n, row + 3 * x + 2, 3);
        }
    }
    return true;
}

// One channel as a grey picture: the frame index chooses which. A 1- or
// 4-bit channel keeps its depth, whose grey palette shows its levels; any
// other is scaled to 8 bits.
bool RxImageJPEG2000::TakeFrame(RxJ2kChannels& channels, uint32_t format) {
    const int32_t count = static_cast<int32_t>(channels.Count());
    info.frameCount = count;
    if (info.frameIndex < 0 || info.frameIndex >= count) return Fail("wrong frame!");
    const size_t k = static_cast<size_t>(info.frameIndex);
    channels.KeepOnly(k, 1);
    const RxJ2kComponent& c = channels.Describe(k);
    const int32_t bits = TakenAsTheyAre(c) ? c.precision : 8;
    if (!Create(c.width, c.height, bits, format)) return Fail(kNoMemory);
    SetGrayPalette();
    const Levels levels(c, (1 << bits) - 1);
    for (int32_t y = 0; y < c.height; y++) {
        const int32_t row = c.height - 1 - y;
        for (int32_t x = 0; x < c.width; x += RxJ2kChannels::kSpan) {
            const int32_t n = std::min(RxJ2kChannels::kSpan, c.width - x);
            const int32_t* in = channels.Span(k, y, x, n);
            if (bits == 8) {
                levels.Row(in, n, GetBits(row) + x, 1);
                continue;
            }
            for (int32_t i = 0; i < n; i++)
                SetPixelIndex(x + i, row, levels.At(in[i]));
        }
    }
    return true;
}

bool RxImageJPEG2000::EncodePicture(RxStream* stream, uint32_t format) {
    if (EncodeSafeCheck(stream)) return false;
    if (GetPalette() && !IsGrayScale()) return Fail("JasPer can save only RGB or GrayScale images");
    const int32_t width = GetWidth(), height = GetHeight();
    const bool grey = GetPalette() != nullptr;
    RxJ2kPicture picture;
    for (int k = 0; k < (grey ? 1 : 3); k++)
        if (!RxJ2k::AddComponent(picture, width, height, 8, false)) return Fail(kNoEncodeMemory);
    std::vector<RxJ2kComponent>& c = picture.components;
    for (int32_t y = 0; y < height; y++) {
        const size_t at = static_cast<size_t>(height - 1 - y) * width;
        const uint8_t* row = GetBits(y);
        for (int32_t x = 0; x < width; x++) {
            if (grey) {
                c[0].samples[at + x] = GetPixelIndex(x, y);
            } else {
                c[0].samples[at + x] = row[3 * x + 2];
                c[1].samples[at + x] = row[3 * x + 1];
                c[2].samples[at + x] = row[3 * x];
            }
        }
    }
    const RxJ2kKind kind = KindOfFormat(format);
    if (kind == RxJ2kKind::PGX && !grey) return Fail("PGX can save only GrayScale images");
    const double rate = info.quality * 0.01;
    if (!WriteByKind(stream, kind, picture, rate)) return Fail(kCannotEncode);
    stream->Flush();
    return true;
}
