// libtiff's client procedures over an RxStream, and the handle options that
// keep libtiff quiet and bounded: its warnings and errors go nowhere (they
// surface as the codec's own failures) and no single allocation may pass
// the codec's buffer limit. libtiff is C: nothing may be thrown through it,
// so a stream that throws is a stream that failed. Its memory hooks are
// its own, over the C heap, and report failure as null.
#include "imagelib/codecs/RxImageTIF.h"
#include "imagelib/codecs/RxCodecIO.h"

#include <tiffio.h>

namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

RxStream* StreamOf(thandle_t handle) {
    return static_cast<RxStream*>(handle);
}

} // namespace

TIFF* TiffStreamAdapter::Open(RxStream* stream, const char* mode) {
    return ClientOpen(stream, "TIFF IMAGE", mode);
}

TIFF* TiffStreamAdapter::ClientOpen(RxStream* stream, const char* name, const char* mode) {
    if (!stream) return nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, RxImageTIF::kMaxBuffer);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* handle = TIFFClientOpenExt(name, mode, stream, ReadProc, WriteProc, SeekProc, CloseProc,
                                     SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return handle;
}

tmsize_t TiffStreamAdapter::ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return RxCaught<tmsize_t>(-1, [&] {
        return static_cast<tmsize_t>(StreamOf(handle)->Read(buffer, 1, static_cast<size_t>(size)));
    });
}

tmsize_t TiffStreamAdapter::WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return RxCaught<tmsize_t>(-1, [&] {
        return static_cast<tmsize_t>(StreamOf(handle)->Write(buffer, 1, static_cast<size_t>(size)));
    });
}

// Image streams hold 32-bit positions: anything that leaves them fails.
toff_t TiffStreamAdapter::SeekProc(thandle_t handle, toff_t offset, int origin) {
    const toff_t failed = static_cast<toff_t>(-1);
    const int64_t signedOffset = static_cast<int64_t>(offset);
    if (origin == SEEK_SET ? offset > INT32_MAX
                           : (signedOffset > INT32_MAX || signedOffset < INT32_MIN))
        return failed;
    return RxCaught(failed, [&] {
        RxStream* stream = StreamOf(handle);
        if (!stream->Seek(static_cast<int32_t>(signedOffset), origin)) return failed;
        return origin == SEEK_SET ? offset : static_cast<toff_t>(stream->Tell());
    });
}

int TiffStreamAdapter::CloseProc(thandle_t) {
    return 0;
}

toff_t TiffStreamAdapter::SizeProc(thandle_t handle) {
    const int32_t size = RxCaught<int32_t>(0, [&] { return StreamOf(handle)->Size(); });
    return size > 0 ? static_cast<toff_t>(size) : 0;
}

int TiffStreamAdapter::MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void TiffStreamAdapter::UnmapProc(thandle_t, void*, toff_t) {}
