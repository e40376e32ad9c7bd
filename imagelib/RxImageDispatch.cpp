// Reading and writing picture files: Decode and Encode pick a codec by
// format code (or try them all), over file, memory and stream sources.
#include "imagelib/RxCodecs.h"
#include "imagelib/RxImage.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

const char kUnknownDecode[] = "Decode: Unknown or wrong format";
const char kUnknownEncode[] = "Encode: Unknown format";

// The one place where a failed allocation anywhere inside a codec (its own
// buffers, a container, a codec library's callback into ours) becomes a
// failed call: nothing the library raises may end the caller's process. The
// codec object lives inside the guarded call, so its buffers are gone
// before the error text is set, and the caller's image is left as it was.
template <class Work> bool Guarded(RxImage& image, const char* what, Work work) {
    char text[sizeof(image.info.lastError)];
    try {
        return work();
    } catch (const std::bad_alloc&) {
        std::snprintf(text, sizeof(text), "%s: out of memory", what);
    } catch (const std::exception& e) {
        std::snprintf(text, sizeof(text), "%s: %s", what, e.what());
    } catch (...) {
        std::snprintf(text, sizeof(text), "%s: unexpected failure", what);
    }
    image.SetError(text);
    return false;
}

enum class Attempt { Decoded, Refused, Raised };

// One codec's decode, guarded. A codec that raised (out of memory) has said
// the file is its format and cannot be read here: that ends a search over
// the codecs with its text, rather than trying the next one.
Attempt DecodeWith(const RxCodecEntry& codec, RxImage& image, RxStream* stream, uint32_t format) {
    bool raised = true;
    const bool ok = Guarded(image, "Decode", [&] {
        const bool decoded = codec.decode(image, stream, format);
        raised = false;
        return decoded;
    });
    return ok ? Attempt::Decoded : raised ? Attempt::Raised : Attempt::Refused;
}

bool TryAll(RxImage& image, RxStream* stream) {
    const int32_t start = stream->Tell();
    for (int i = 0; i < kRxTryAllCount; i++) {
        const uint32_t format = kRxTryAllOrder[i];
        const RxCodecEntry& codec = RxCodecFor(format);
        if (!codec.decode) continue;
        const uint32_t given = format == ImageFormat::JP2 ? ImageFormat::Unknown : format;
        const Attempt attempt = DecodeWith(codec, image, stream, given);
        if (attempt == Attempt::Decoded) return true;
        if (attempt == Attempt::Raised) return false;
        stream->Seek(start, 0);
    }
    image.SetError(kUnknownDecode);
    return false;
}

} // namespace

bool RxImage::Decode(RxStream* stream, uint32_t format) {
    if (!stream) {
        SetError("null file handler");
        return false;
    }
    // A size-only read brings a header without pixels: it must not replace
    // pixels this image already holds, and it is a one-off request.
    const bool sizeOnly = info.escape == -1;
    if (sizeOnly && dib) {
        info.escape = 0;
        SetError("Decode: a size-only read needs an empty image");
        return false;
    }
    bool ok;
    if (format == ImageFormat::Unknown) {
        ok = TryAll(*this, stream);
    } else {
        const RxCodecEntry& codec = RxCodecFor(format);
        ok = codec.decode && DecodeWith(codec, *this, stream, format) == Attempt::Decoded;
        if (!codec.decode) SetError(kUnknownDecode);
    }
    if (sizeOnly) info.escape = 0;
    return ok;
}

bool RxImage::Decode(FILE* file, uint32_t format) {
    RxFileStream stream(file);
    return Decode(&stream, format);
}

bool RxImage::Decode(const uint8_t* buffer, uint32_t size, uint32_t format) {
    // The stream only reads the caller's bytes.
    const int32_t length = size > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : size;
    RxMemoryStream stream(const_cast<uint8_t*>(buffer), length);
    return Decode(&stream, format);
}

bool RxImage::Load(const char* fileName, uint32_t format) {
    if (format >= 1 && format < ImageFormat::Count) {
        FILE* f = fileName ? fopen(fileName, "rb") : nullptr;
        if (!f) {
            SetError("file not found");
            return false;
        }
        const bool ok = Decode(f, format);
        fclose(f);
        if (ok) return true;
    }
    char kept[sizeof(info.lastError)];
    std::memcpy(kept, info.lastError, sizeof(kept));
    FILE* f = fileName ? fopen(fileName, "rb") : nullptr;
    if (!f) return false;
    const bool ok = Decode(f, ImageFormat::Unknown);
    fclose(f);
    if (ok || format == ImageFormat::Unknown) return ok;
    std::memcpy(info.lastError, kept, sizeof(kept));
    return false;
}

bool RxImage::Encode(RxStream* stream, uint32_t format) {
    const RxCodecEntry& codec = RxCodecFor(format);
    if (!codec.encode) {
        SetError(kUnknownEncode);
        return false;
    }
    return Guarded(*this, "Encode", [&] { return codec.encode(*this, stream, format); });
}

bool RxImage::Encode(FILE* file, uint32_t format) {
    RxFileStream stream(file);
    return Encode(file ? &stream : nullptr, format);
}

bool RxImage::Encode(uint8_t*& buffer, int32_t& size, uint32_t format) {
    if (buffer) return false;
    RxMemoryStream stream;
    if (!stream.Open()) return false;
    if (!Encode(&stream, format)) return false;
    // The block passes to the caller.
    buffer = stream.buffer;
    size = stream.Size();
    stream.ownsBuffer = false;
    return true;
}

bool RxImage::Encode(RxStream* stream, RxImage** images, int32_t count, uint32_t format) {
    const RxCodecEntry& codec = RxCodecFor(format);
    if (!codec.encodePages) {
        SetError("Multipage Encode, Unsupported operation for this format");
        return false;
    }
    return Guarded(*this, "Encode",
                   [&] { return codec.encodePages(*this, stream, images, count); });
}

bool RxImage::Encode(FILE* file, RxImage** images, int32_t count, uint32_t format) {
    RxFileStream stream(file);
    return Encode(file ? &stream : nullptr, images, count, format);
}

bool RxImage::Save(const char* fileName, uint32_t format) {
    FILE* f = fileName ? fopen(fileName, "wb") : nullptr;
    if (!f) return false;
    const bool ok = Encode(f, format);
    // Data still buffered when closing can fail to reach the disk.
    const bool closed = fclose(f) == 0;
    // A failed save leaves no file behind: a partial or empty picture file
    // would read as a broken picture later.
    if (!ok || !closed) std::remove(fileName);
    return ok && closed;
}

bool RxImage::EncodeSafeCheck(RxStream* stream) {
    if (!stream) {
        SetError("null file handler");
        return true;
    }
    if (!dib) {
        SetError("null image!!!");
        return true;
    }
    return false;
}
