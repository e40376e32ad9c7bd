// Byte streams the codecs read and write through: the abstract RxStream,
// RxFileStream over a C FILE*, and RxMemoryStream over a heap block.
#pragma once

#include <cstdint>
#include <cstdio>

class RxStream {
  public:
    virtual ~RxStream() {}
    virtual bool Close() = 0;
    // Number of whole elements read / written.
    virtual size_t Read(void* buffer, size_t elementSize, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t elementSize, size_t count) = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual int32_t Error() = 0;
    virtual bool PutC(uint8_t byte);
    // The next byte (0 to 255) or -1.
    virtual int32_t GetC() = 0;
};

class RxFileStream : public RxStream {
  public:
    // A stream around a caller's open file never closes it.
    explicit RxFileStream(FILE* file) : file(file), ownsFile(file == nullptr) {}
    ~RxFileStream() override;
    bool Close() override;
    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    size_t Write(const void* buffer, size_t elementSize, size_t count) override;
    bool Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t Size() override;
    bool Flush() override;
    bool Eof() override;
    int32_t Error() override;
    bool PutC(uint8_t byte) override;
    int32_t GetC() override;

    FILE* file;
    bool ownsFile;
};

class RxMemoryStream : public RxStream {
  public:
    // Largest block a memory stream grows to; a write past it fails.
    static constexpr int32_t kMaxSize = INT32_MAX;

    // Over a caller's block: read in place, never written, never freed.
    // Without a block (the default), call Open() before writing.
    RxMemoryStream(uint8_t* block = nullptr, int32_t length = 0);
    ~RxMemoryStream() override;
    // Gives the stream an empty block of its own; only on a stream without one.
    bool Open();
    bool Close() override;
    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    size_t Write(const void* buffer, size_t elementSize, size_t count) override;
    bool Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t Size() override;
    bool Flush() override;
    bool Eof() override;
    int32_t Error() override;
    int32_t GetC() override;

    uint8_t* buffer;
    int32_t size;
    bool ownsBuffer;
    int32_t position;
    int32_t edge;

  private:
    bool Grow(int64_t needed);
    bool Store(const void* source, int64_t count);
};
