// KWebFetch: the whole body of one web address by a blocking HTTP GET
// through WinINet, kept as a zero-terminated text that the object owns until
// the next download or its deletion. Windows only.
#pragma once

#include <cstdint>

class KWebFetch {
  public:
    // The body starts in a zeroed block of this size, which doubles (and is
    // zeroed anew) whenever fewer than one read's worth of bytes is left.
    static constexpr uint32_t kInitialCapacity = 16384;
    static constexpr uint32_t kReadSize = 256;
    // A body that would need a block beyond this is refused as no reply.
    static constexpr uint32_t kMaxCapacity = 16u * 1024u * 1024u;
    // Addresses are cut to this many characters.
    static constexpr uint32_t kMaxUrlLength = 2047;
    // Connect, send and receive timeouts of the internet handle.
    static constexpr uint32_t kTimeoutMs = 10000;
    // The agent text every request carries.
    static const char* const kUserAgent;

    KWebFetch() = default;
    ~KWebFetch();
    KWebFetch(const KWebFetch&) = delete;
    KWebFetch& operator=(const KWebFetch&) = delete;

    // The body of the address, or null when the computer is offline, the
    // request fails, the server answers with a status outside 2xx or a read
    // fails. The previous body is freed first in every case.
    const char* Download(const char* url, bool direct);
    // The download without the connection test.
    const char* Fetch(const char* url, bool direct);
    uint32_t GetSize() const { return _size; }
    // The size of the block that holds the body (0 when none).
    uint32_t GetCapacity() const { return _capacity; }
    void FreeData();
    void CloseHandles();

  private:
    bool OpenRequest(const char* address);
    bool ReadBody();

    void* _internet = nullptr;
    void* _connection = nullptr;
    void* _request = nullptr;
    char* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
};
