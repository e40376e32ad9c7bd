// KWebFetch: the whole body of one web address by an HTTP GET through
// WinINet, kept as a zero-terminated text that the object owns until the
// next download or its deletion. A download blocks its caller, but the whole
// of it (connection, request, headers and body) has one deadline, so a
// server that answers slowly or not at all holds the caller no longer than
// that. WinINet works in its asynchronous mode on threads of its own; the
// caller waits for it. Windows only.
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
    // The deadline of a whole download, from the call to the last byte.
    static constexpr uint32_t kDeadlineMs = 10000;
    // The agent text every request carries.
    static const char* const kUserAgent;

    // Why the last download gave no text.
    enum class Failure {
        None,        // a body came, or nothing was asked yet
        BadAddress,  // not an http or https address
        Unreachable, // offline, no connection, the reply was not whole
                     // within the deadline, or its connection closed before
                     // the length it announced: the server is out of reach
        Status,      // the server answered with a status outside 2xx (a
                     // redirect too: none is followed)
        TooLarge,    // the body needs a block beyond kMaxCapacity
    };

    KWebFetch() = default;
    ~KWebFetch();
    KWebFetch(const KWebFetch&) = delete;
    KWebFetch& operator=(const KWebFetch&) = delete;

    // The body of the address, or null when the computer is offline, the
    // request fails, the server answers with a status outside 2xx, a read
    // fails, fewer bytes come than the reply's length says or the deadline
    // passes (GetFailure tells which). The previous body is freed first in
    // every case.
    const char* Download(const char* url, bool direct);
    // The download without the connection test.
    const char* Fetch(const char* url, bool direct);
    // The downloads that follow are each given up after ms milliseconds at
    // most (never later than kDeadlineMs): a caller whose downloads share a
    // deadline passes what is left of it. 0 gives up at once.
    void SetTimeLimit(uint32_t ms) { _limitMs = ms < kDeadlineMs ? ms : kDeadlineMs; }
    // What is left of limitMs milliseconds that began at the tick count
    // start (GetTickCount): 0 once they have passed.
    static uint32_t MsLeft(uint32_t start, uint32_t limitMs);
    uint32_t GetSize() const { return _size; }
    Failure GetFailure() const { return _failure; }
    // The size of the block that holds the body (0 when none).
    uint32_t GetCapacity() const { return _capacity; }
    void FreeData();
    void CloseHandles();

  private:
    bool OpenSession(bool direct);
    bool OpenRequest(const char* address);
    bool ReadBody();
    bool Fail(Failure failure);
    bool BoundNextWait(void* h);
    bool AwaitCompletion();
    bool AwaitData(unsigned long& ready);
    unsigned long MsLeft() const;

    void* _internet = nullptr;
    void* _connection = nullptr;
    void* _request = nullptr;
    char* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
    uint32_t _start = 0; // tick count at the start of the download
    uint32_t _limitMs = kDeadlineMs;
    long _number = 0; // tells this download's completions from others'
    Failure _failure = Failure::None;
};
