// Portable string helpers of the game.
#include "game/screens/core/strings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Written only by formatWebPageCommand, and only when the whole command fits.
char g_urlBuffer[kUrlBufferSize];

const char* findString(const char* text, const char* part) {
    return std::strstr(text, part);
}

char* strToLower(char* text) {
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i)
        text[i] = char(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

void strToUpper(char* text) {
    for (; *text; ++text)
        *text = char(std::toupper(static_cast<unsigned char>(*text)));
}

int32_t strLength(const char* text) {
    return int32_t(std::strlen(text));
}

void copyCharsAt(char* destination, const char* source, int offset, int count) {
    // Copies count bytes without looking for a terminator in source, so source must hold at least
    // count characters.
    std::memcpy(destination + offset, source, size_t(count));
    destination[offset + count] = '\0';
}

void backslashesToSlashes(char* text) {
    for (; *text; ++text)
        if (*text == '\\') *text = '/';
}

bool formatWebPageCommand(const char* address) {
    char command[kUrlBufferSize];
    // snprintf returns the length the whole command needs. With the 28-character prefix, a
    // 490-character address gives 518, which is at least 512 and is refused.
    int length = std::snprintf(command, sizeof command, "url.dll,FileProtocolHandler %s", address);
    // A cut address would open some other page: refuse it instead.
    if (length < 0 || length >= kUrlBufferSize) return false;
    // The terminator is copied too, and only after the check, so a refused address leaves
    // g_urlBuffer as it was.
    std::memcpy(g_urlBuffer, command, size_t(length) + 1);
    return true;
}
