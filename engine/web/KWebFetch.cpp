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

void setTimeouts(HINTERNET h) {
    DWORD ms = KWebFetch::kTimeoutMs;
    InternetSetOptionA(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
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
    if (InternetAttemptConnect(0) != ERROR_SUCCESS) return nullptr;
    DWORD flags = 0;
    if (!InternetGetConnectedState(&flags, 0)) return nullptr;
    return Fetch(url, direct);
}

const char* KWebFetch::Fetch(const char* url, bool direct) {
    CloseHandles();
    FreeData();
    const DWORD access =
        direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    _internet = InternetOpenA(kUserAgent, access, nullptr, nullptr, 0);
    if (!_internet) return nullptr;
    setTimeouts(handle(_internet));

    char address[kMaxUrlLength + 1];
    DWORD length = sizeof address;
    if (!InternetCanonicalizeUrlA(url, address, &length, ICU_BROWSER_MODE)) {
        std::strncpy(address, url, kMaxUrlLength);
        address[kMaxUrlLength] = 0;
    }
    // An error page is no reply: it must not be taken for the text asked for.
    if (!OpenRequest(address) || !statusIsSuccess(handle(_request)) || !ReadBody()) {
        FreeData();
        CloseHandles();
        return nullptr;
    }
    CloseHandles();
    return _data;
}

// Sends the GET of an http or https address, never answered from the cache.
// The timeouts are set on the connection as well as on the internet handle:
// not every WinINet hands the internet handle's send and receive timeouts
// down to the requests it opens, and a server that never answers must not
// hold the caller for longer than they allow.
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
    if (!InternetCrackUrlA(address, 0, 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return false;
    // The path and the query ("?..."), each at most kMaxUrlLength long.
    std::strcat(target, extra);

    _connection = InternetConnectA(handle(_internet), host, parts.nPort, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, 0);
    if (!_connection) return false;
    setTimeouts(handle(_connection));
    DWORD flags = INTERNET_FLAG_RELOAD;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    _request = HttpOpenRequestA(handle(_connection), "GET", target[0] ? target : "/", nullptr,
                                nullptr, nullptr, flags, 0);
    if (!_request) return false;
    return HttpSendRequestA(handle(_request), nullptr, 0, nullptr, 0) != FALSE;
}

// Reads the body in pieces of kReadSize into a zeroed block that doubles
// whenever fewer than kReadSize bytes are left; false on a read error or a
// body beyond kMaxCapacity.
bool KWebFetch::ReadBody() {
    _capacity = kInitialCapacity;
    _data = zeroedBlock(_capacity);
    uint32_t size = 0;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(handle(_request), _data + size, kReadSize, &got)) return false;
        if (got == 0) break;
        size += got;
        if (static_cast<uint64_t>(size) + kReadSize >= _capacity) {
            if (_capacity >= kMaxCapacity) return false;
            char* grown = zeroedBlock(_capacity * 2);
            std::memcpy(grown, _data, size);
            delete[] _data;
            _data = grown;
            _capacity *= 2;
        }
    }
    _size = size;
    _data[size] = 0;
    return true;
}
