// Orders to the test score server over a plain Winsock connection.
#include "tests/engine/web/score_server_control.h"

#include <winsock2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace score_server {
namespace {

// Returns the port from an environment variable, or 0 when it is unset or not a number.
int portFrom(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? std::atoi(text) : 0;
}

// Winsock is started once, on first use, and that result is returned to every later call; it is
// never cleaned up.
bool startWinsock() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// One GET on the control port; the body of a 200 answer, or false.
bool controlGet(const std::string& pathAndQuery, std::string& body) {
    // Only loopback is used; with no control port set, or Winsock not started, the order fails
    // without a connection.
    const int port = portFrom("QW_TEST_SCORE_CONTROL");
    if (port == 0 || !startWinsock()) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        // An HTTP/1.0 request has the server close the connection after answering, and that close
        // ends the recv loop.
        const std::string request = "GET " + pathAndQuery + " HTTP/1.0\r\n\r\n";
        send(s, request.data(), static_cast<int>(request.size()), 0);
        char buffer[4096];
        int got;
        while ((got = recv(s, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, got);
    }
    closesocket(s);
    const size_t split = reply.find("\r\n\r\n");
    // Anything but a 200 status line, or a reply with no blank line after the headers, is a
    // failure; a failed connect leaves reply empty and fails here too.
    if (reply.compare(0, 12, "HTTP/1.0 200") != 0 || split == std::string::npos) return false;
    body = reply.substr(split + 4);
    return true;
}

} // namespace

// Both the service port and the control port must be set.
bool available() {
    return portFrom("QW_TEST_SCORE_PORT") != 0 && portFrom("QW_TEST_SCORE_CONTROL") != 0;
}

std::string address(const char* path) {
    char text[64];
    // An unset service port gives port 0 in the address.
    std::snprintf(text, sizeof text, "http://127.0.0.1:%d", portFrom("QW_TEST_SCORE_PORT"));
    return text + std::string(path);
}

bool order(const std::string& pathAndQuery) {
    std::string body;
    return controlGet(pathAndQuery, body);
}

// Every byte that is not a letter or digit becomes '%' and two uppercase hex digits, e.g. '#' (35)
// becomes "%23".
std::string encode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool setBody(int mode, int diff, int time, const std::string& text) {
    char query[96];
    // The 96-byte buffer holds only the prefix and three numbers; the encoded text is appended
    // afterwards, so its length is not bounded by it.
    std::snprintf(query, sizeof query, "/body?mode=%d&diff=%d&time=%d&text=", mode, diff, time);
    return order(query + encode(text));
}

std::vector<std::string> log() {
    std::string body;
    std::vector<std::string> lines;
    if (!controlGet("/log", body)) return lines;
    size_t start = 0;
    // Only lines ended by '\n' are taken; a last line without one is dropped.
    for (size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(body.substr(start, end - start));
    return lines;
}

std::vector<std::string> requestLines() {
    std::vector<std::string> lines = log();
    for (std::string& line : lines)
        line = line.substr(0, line.find('\t'));
    return lines;
}

} // namespace score_server
