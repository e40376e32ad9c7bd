// File and memory streams. A memory stream over a caller's block only reads
// it; a stream opened empty owns a block that grows in 4096-byte steps, with
// any gap left by a seek past the end filled with zeros.
#include "imagelib/RxStream.h"

#include <cstdlib>
#include <cstring>

bool RxStream::PutC(uint8_t byte) {
    // Succeeds only when exactly one element is written.
    return Write(&byte, 1, 1) == 1;
}

// --- file stream ---------------------------------------------------------------

RxFileStream::~RxFileStream() {
    // Only a file the stream owns is closed.
    if (file && ownsFile) fclose(file);
    file = nullptr;
}

bool RxFileStream::Close() {
    // Without a file, or without ownership, it reports success and leaves the pointer in place.
    if (!file || !ownsFile) return true;
    const int rc = fclose(file);
    file = nullptr;
    return rc == 0;
}

size_t RxFileStream::Read(void* buffer, size_t elementSize, size_t count) {
    return file ? fread(buffer, elementSize, count, file) : 0;
}

size_t RxFileStream::Write(const void* buffer, size_t elementSize, size_t count) {
    return file ? fwrite(buffer, elementSize, count, file) : 0;
}

bool RxFileStream::Seek(int32_t offset, int origin) {
    return file && fseek(file, offset, origin) == 0;
}

int32_t RxFileStream::Tell() {
    // The result of ftell is narrowed to 32 bits.
    return file ? static_cast<int32_t>(ftell(file)) : 0;
}

int32_t RxFileStream::Size() {
    if (!file) return -1;
    // Seeks to the end and then back to the saved position, so the read/write position is
    // unchanged afterwards.
    const long here = ftell(file);
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fseek(file, here, SEEK_SET);
    return static_cast<int32_t>(size);
}

bool RxFileStream::Flush() {
    return file && fflush(file) == 0;
}

bool RxFileStream::Eof() {
    return !file || feof(file) != 0;
}

int32_t RxFileStream::Error() {
    return file ? ferror(file) : -1;
}

bool RxFileStream::PutC(uint8_t byte) {
    // fputc returns the byte written as an unsigned char, or EOF, so equality with byte means
    // success.
    return file && fputc(byte, file) == byte;
}

int32_t RxFileStream::GetC() {
    return file ? getc(file) : -1;
}

// --- memory stream -------------------------------------------------------------

RxMemoryStream::RxMemoryStream(uint8_t* block, int32_t length)
    : buffer(block), size(block && length > 0 ? length : 0), ownsBuffer(block == nullptr),
      position(0), edge(size) {}

RxMemoryStream::~RxMemoryStream() {
    Close();
}

bool RxMemoryStream::Open() {
    if (buffer) return false;
    // A one-byte block keeps buffer non-null, which the other methods take as open. Size and edge
    // stay 0, so the first write reallocates.
    buffer = static_cast<uint8_t*>(std::malloc(1));
    if (!buffer) return false;
    ownsBuffer = true;
    size = position = edge = 0;
    return true;
}

bool RxMemoryStream::Close() {
    // A caller's block is only dropped, never freed.
    if (buffer && ownsBuffer) std::free(buffer);
    buffer = nullptr;
    size = 0;
    return true;
}

size_t RxMemoryStream::Read(void* destination, size_t elementSize, size_t count) {
    // A position past the end, left by a seek, reads nothing.
    if (!buffer || !destination || elementSize == 0 || count == 0 || position > size) return 0;
    const size_t left = static_cast<size_t>(size - position);
    // Compared by division so a huge elementSize × count cannot wrap.
    const size_t n = count > left / elementSize ? left : elementSize * count;
    std::memcpy(destination, buffer + position, n);
    position += static_cast<int32_t>(n);
    // Whole elements are returned: with 10 bytes left, elementSize 4 and count 3, all 10 bytes are
    // copied, position moves by 10 and 2 is returned.
    return n / elementSize;
}

// edge is the allocated capacity and size is the written length. The shortfall is rounded up to
// 4096 bytes: edge 4096 and needed 4100 give 8192.
bool RxMemoryStream::Grow(int64_t needed) {
    if (needed > kMaxSize) return false;
    if (edge >= needed) return true;
    const int64_t newEdge =
        static_cast<int64_t>(edge) + ((needed - edge + 4095) & ~static_cast<int64_t>(4095));
    const int64_t capped = newEdge > kMaxSize ? kMaxSize : newEdge;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(buffer, static_cast<size_t>(capped)));
    if (!grown) return false;
    buffer = grown;
    edge = static_cast<int32_t>(capped);
    return true;
}

// Copies count bytes to the position; bytes between the old end and a later
// position become zeros rather than whatever the allocation held.
bool RxMemoryStream::Store(const void* source, int64_t count) {
    // Writes go only to a block the stream owns; a caller's block refuses them.
    if (!buffer || !ownsBuffer || !source || count <= 0) return false;
    const int64_t end = static_cast<int64_t>(position) + count;
    if (!Grow(end)) return false;
    if (position > size) std::memset(buffer + size, 0, static_cast<size_t>(position - size));
    std::memcpy(buffer + position, source, static_cast<size_t>(count));
    position = static_cast<int32_t>(end);
    if (position > size) size = position;
    return true;
}

size_t RxMemoryStream::Write(const void* source, size_t elementSize, size_t count) {
    // Comparing by division keeps elementSize × count from wrapping and from passing kMaxSize. The
    // result is all or nothing: count or 0.
    if (elementSize == 0 || count == 0 || count > static_cast<size_t>(kMaxSize) / elementSize)
        return 0;
    return Store(source, static_cast<int64_t>(elementSize * count)) ? count : 0;
}

bool RxMemoryStream::Seek(int32_t offset, int origin) {
    if (!buffer) return false;
    int64_t target;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(position) + offset;
        break;
    case 2:
        target = static_cast<int64_t>(size) + offset;
        break;
    default:
        return false;
    }
    // Targets beyond the end are allowed. Error then reports 1 until a write moves size up to the
    // position.
    if (target < 0 || target > kMaxSize) return false;
    position = static_cast<int32_t>(target);
    return true;
}

int32_t RxMemoryStream::Tell() {
    return buffer ? position : -1;
}

int32_t RxMemoryStream::Size() {
    return buffer ? size : -1;
}

bool RxMemoryStream::Flush() {
    return buffer != nullptr;
}

bool RxMemoryStream::Eof() {
    return !buffer || position >= size;
}

int32_t RxMemoryStream::Error() {
    if (!buffer) return -1;
    return position > size ? 1 : 0;
}

int32_t RxMemoryStream::GetC() {
    // Eof has already made sure that position is below size before the block is indexed.
    if (Eof()) return -1;
    return buffer[position++];
}
