// What the TIFF codec's tests share: a picture encoded into memory, and a
// memory stream that throws or fails on a chosen read or write.
#pragma once

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"

namespace tifftest {

inline std::vector<uint8_t> Encoded(RxImage& image, uint32_t format = ImageFormat::TIF) {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    std::vector<uint8_t> out;
    if (!image.Encode(bytes, size, format)) return out;
    out.assign(bytes, bytes + size);
    std::free(bytes);
    return out;
}

// A memory stream whose n-th read, or n-th write, throws, as a stream out
// of memory might; or whose n-th write fails, as one that cannot grow.
class FaultyStream : public RxMemoryStream {
  public:
    enum class Fault { ThrowOnRead, ThrowOnWrite, FailWrite };
    // Reads over the bytes, or writes into a block of its own.
    FaultyStream(Fault fault, int at, std::vector<uint8_t>* bytes = nullptr)
        : RxMemoryStream(bytes ? bytes->data() : nullptr,
                         bytes ? static_cast<int32_t>(bytes->size()) : 0),
          fault_(fault), left_(at) {}
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (fault_ == Fault::ThrowOnRead && --left_ == 0) throw std::bad_alloc();
        return RxMemoryStream::Read(buffer, size, count);
    }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        if (fault_ != Fault::ThrowOnRead && --left_ == 0) {
            if (fault_ == Fault::ThrowOnWrite) throw std::bad_alloc();
            return 0;
        }
        return RxMemoryStream::Write(buffer, size, count);
    }

  private:
    Fault fault_;
    int left_;
};

inline bool OneOf(const std::string& text, const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        if (text == t) return true;
    return false;
}

} // namespace tifftest
