// KWebFetch over WinINet.
#include "engine/web/KWebFetch.h"

#include <windows.h>
#include <wininet.h>

#include <cstring>

const char* const KWebFetch::kUserAgent = "ZNT - https://quellwick.example/";

namespace {

constexpr DWORD kHostSize = 256;

// A zeroed block of the given size; the allocation failure is the standard
// out-of-memory exception, as for every other engine object.
char* zeroedBlock(uint32_t size) {
    return new char[size]();
}

HINTERNET handle(void* h) {
    return static_cast<HINTERNET>(h);
}

bool statusIsSuccess(HINTERNET request) {
    DWORD status = 0;
    DWORD length = sizeof status;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                        nullptr))
        return false;
    return status >= 200 && status <= 299;
}

void setTimeouts(HINTERNET h, DWORD ms) {
    InternetSetOptionA(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
}

// WinINet's timeouts bound each wait on the network, not a whole download:
// a server that sends a byte now and then, headers or body, keeps every
// wait short and a blocking download alive for hours. So downloads run in
// WinINet's asynchronous mode: a call that would wait for the server returns
// at once, WinINet finishes it on a thread of its own and reports the
// completion to onStatus, and the caller's thread waits for that report no
// longer than the deadline allows. A download given up is closed; reports
// that still come for it carry its number and are ignored.
//
// Shared with onStatus: the number of the download waited for (0: none),
// the number of the last completion reported and whether its call
// succeeded, and the event it sets (made once, never closed).
volatile LONG s_waitedFor = 0;
volatile LONG s_completed = 0;
volatile LONG s_completedOk = 0;
HANDLE s_completion = nullptr;
// The caller's thread only: the last number handed out.
LONG s_lastNumber = 0;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || !info) return;
    const LONG number = static_cast<LONG>(context);
    if (number == 0 || number != InterlockedCompareExchange(&s_waitedFor, 0, 0)) return;
    const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
    InterlockedExchange(&s_completedOk, result->dwResult != 0);
    InterlockedExchange(&s_completed, number);
    SetEvent(s_completion);
}

// A call that WinINet finishes later: false with ERROR_IO_PENDING.
bool pending(BOOL done) {
    return !done && GetLastError() == ERROR_IO_PENDING;
}

// The body length that the reply's headers announce: false when they give
// none, or none that reads as a whole number. A length beyond any body that
// could be kept reads as kLengthCeiling.
constexpr DWORD kLengthTextSize = 32;
constexpr uint64_t kLengthCeiling = uint64_t{KWebFetch::kMaxCapacity} + 1;

bool announcedLength(HINTERNET request, uint64_t& length) {
    char text[kLengthTextSize] = {};
    DWORD size = sizeof text - 1;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
    const char* p = text;
    while (*p == ' ')
        ++p;
    if (*p < '0' || *p > '9') return false;
    length = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        length = length * 10 + static_cast<uint64_t>(*p - '0');
        if (length > kLengthCeiling) length = kLengthCeiling;
    }
    while (*p == ' ')
        ++p;
    return *p == 0;
}

void closeHandle(void*& h) {
    if (h) InternetCloseHandle(handle(h));
    h = nullptr;
}

} // namespace

KWebFetch::~KWebFetch() {
    CloseHandles();
    FreeData();
}

void KWebFetch::FreeData() {
    delete[] _data;
    _data = nullptr;
    _size = 0;
    _capacity = 0;
}

void KWebFetch::CloseHandles() {
    closeHandle(_request);
    closeHandle(_connection);
    closeHandle(_internet);
}

const char* KWebFetch::Download(const char* url, bool direct) {
    CloseHandles();
    FreeData();
    _failure = Failure::Unreachable;
    if (InternetAttemptConnect(0) != ERROR_SUCCESS) return nullptr;
    DWORD flags = 0;
    if (!InternetGetConnectedState(&flags, 0)) return nullptr;
    return Fetch(url, direct);
}

const char* KWebFetch::Fetch(const char* url, bool direct) {
    CloseHandles();
    FreeData();
    _failure = Failure::None;
    _start = GetTickCount();
    if (!OpenSession(direct)) {
        CloseHandles();
        return nullptr;
    }
    char address[kMaxUrlLength + 1];
    DWORD length = sizeof address;
    if (!InternetCanonicalizeUrlA(url, address, &length, ICU_BROWSER_MODE)) {
        std::strncpy(address, url, kMaxUrlLength);
        address[kMaxUrlLength] = 0;
    }
    // An error page is no reply: it must not be taken for the text asked for.
    const bool whole = OpenRequest(address) &&
                       (statusIsSuccess(handle(_request)) || Fail(Failure::Status)) && ReadBody();
    if (!whole) FreeData();
    CloseHandles();
    InterlockedExchange(&s_waitedFor, 0);
    return whole ? _data : nullptr;
}

// The internet handle of one download, in the asynchronous mode, reporting
// to onStatus under a number of the download's own.
bool KWebFetch::OpenSession(bool direct) {
    if (!s_completion) s_completion = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!s_completion) return Fail(Failure::Unreachable);
    _number = ++s_lastNumber;
    InterlockedExchange(&s_waitedFor, _number);
    const DWORD access =
        direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    _internet = InternetOpenA(kUserAgent, access, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!_internet) return Fail(Failure::Unreachable);
    if (InternetSetStatusCallbackA(handle(_internet), onStatus) == INTERNET_INVALID_STATUS_CALLBACK)
        return Fail(Failure::Unreachable);
    return true;
}

bool KWebFetch::Fail(Failure failure) {
    _failure = failure;
    return false;
}

uint32_t KWebFetch::MsLeft(uint32_t start, uint32_t limitMs) {
    const uint32_t spent = GetTickCount() - start;
    return spent >= limitMs ? 0 : limitMs - spent;
}

// What is left of this download's time: 0 once it has passed.
DWORD KWebFetch::MsLeft() const {
    return MsLeft(_start, _limitMs);
}

// Before a call that may go on without the caller, WinINet's own timeouts
// are cut to what is left of the deadline, so that its thread gives up
// about when the caller does; false, once nothing is left.
bool KWebFetch::BoundNextWait(void* h) {
    const DWORD left = MsLeft();
    if (left == 0) return Fail(Failure::Unreachable);
    setTimeouts(handle(h), left);
    InterlockedExchange(&s_completed, 0);
    return true;
}

// Waits for the completion of the call that went on without the caller,
// no longer than the deadline; true when it came (s_completedOk tells
// whether the call succeeded).
bool KWebFetch::AwaitCompletion() {
    while (InterlockedCompareExchange(&s_completed, 0, 0) != _number) {
        const DWORD left = MsLeft();
        if (left == 0) return false;
        WaitForSingleObject(s_completion, left);
    }
    return true;
}

// Sends the GET of an http or https address, never answered from the cache,
// and waits for the reply's headers. The timeouts go on every handle: not
// every WinINet hands a parent handle's timeouts down to the requests it
// opens.
bool KWebFetch::OpenRequest(const char* address) {
    char host[kHostSize];
    char target[2 * (kMaxUrlLength + 1)];
    char extra[kMaxUrlLength + 1];
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = target;
    parts.dwUrlPathLength = kMaxUrlLength + 1;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!InternetCrackUrlA(address, 0, 0, &parts)) return Fail(Failure::BadAddress);
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return Fail(Failure::BadAddress);
    // The path and the query ("?..."), each at most kMaxUrlLength long.
    std::strcat(target, extra);

    if (!BoundNextWait(_internet)) return false;
    _connection = InternetConnectA(handle(_internet), host, parts.nPort, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, _number);
    if (!_connection || !BoundNextWait(_connection)) return Fail(Failure::Unreachable);
    // A redirect is not followed: WinINet would follow it on its own thread,
    // beyond the deadline and the closing of the handles, and a server that
    // sends a request back to itself would be asked again and again for as
    // long as the program runs. The score server has no reason to redirect.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    _request = HttpOpenRequestA(handle(_connection), "GET", target[0] ? target : "/", nullptr,
                                nullptr, nullptr, flags, _number);
    if (!_request || !BoundNextWait(_request)) return Fail(Failure::Unreachable);
    const BOOL sent = HttpSendRequestA(handle(_request), nullptr, 0, nullptr, 0);
    if (sent) return true;
    if (pending(sent) && AwaitCompletion() && InterlockedCompareExchange(&s_completedOk, 0, 0))
        return true;
    return Fail(Failure::Unreachable);
}

// The number of body bytes that have arrived and can be read at once, after
// waiting for some no longer than the deadline; 0 at the end of the body.
// WinINet writes the count of a query that completes later itself, so the
// count lives in a block of its own, left to WinINet when the download is
// given up before the query completes.
bool KWebFetch::AwaitData(DWORD& ready) {
    for (;;) {
        if (!BoundNextWait(_request)) return false;
        DWORD* count = new DWORD(0);
        const BOOL done = InternetQueryDataAvailable(handle(_request), count, 0, _number);
        if (done) {
            ready = *count;
            delete count;
            return true;
        }
        if (!pending(done)) {
            delete count;
            return Fail(Failure::Unreachable);
        }
        if (!AwaitCompletion()) return Fail(Failure::Unreachable); // the block stays WinINet's
        delete count;
        // Completed, well or not: the next query answers at once.
    }
}

// Reads the body into a zeroed block that doubles whenever fewer than
// kReadSize bytes are left; false on a read error, a body beyond
// kMaxCapacity, one shorter than the reply announced, or the deadline. A
// read asks only for bytes that have arrived (at most kReadSize), and never
// waits: WinINet could otherwise write into the block after the download
// was given up.
bool KWebFetch::ReadBody() {
    _capacity = kInitialCapacity;
    _data = zeroedBlock(_capacity);
    uint32_t size = 0;
    for (;;) {
        DWORD ready = 0;
        if (!AwaitData(ready)) return false;
        if (ready == 0) break;
        INTERNET_BUFFERSA piece = {};
        piece.dwStructSize = sizeof piece;
        piece.lpvBuffer = _data + size;
        piece.dwBufferLength = ready < kReadSize ? ready : kReadSize;
        const BOOL read = InternetReadFileExA(handle(_request), &piece, IRF_NO_WAIT, _number);
        if (pending(read)) _data = nullptr; // taken over after all: the block is WinINet's now
        if (!read) return Fail(Failure::Unreachable);
        const DWORD got = piece.dwBufferLength;
        size += got;
        if (static_cast<uint64_t>(size) + kReadSize >= _capacity) {
            if (_capacity >= kMaxCapacity) return Fail(Failure::TooLarge);
            char* grown = zeroedBlock(_capacity * 2);
            std::memcpy(grown, _data, size);
            delete[] _data;
            _data = grown;
            _capacity *= 2;
        }
    }
    // A connection that closes early ends the body like a whole one does;
    // only the length the reply announced tells the two apart.
    uint64_t announced = 0;
    if (announcedLength(handle(_request), announced) && size < announced)
        return Fail(Failure::Unreachable);
    _size = size;
    _data[size] = 0;
    return true;
}
