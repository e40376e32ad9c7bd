// The game's string and shell helpers: case changes in place, counting and
// copying characters, slashes, substring search, opening a web page with the
// shell and testing for a folder (the last two only in the Windows build).
#pragma once
#include <cstdint>

constexpr int kUrlBufferSize = 512;
extern char g_urlBuffer[kUrlBufferSize];

// The first place where part occurs in text, or null.
const char* findString(const char* text, const char* part);
// Lower-cases text in place and returns it.
char* strToLower(char* text);
void strToUpper(char* text);
int32_t strLength(const char* text);
// Copies exactly count characters of source to destination + offset and ends
// the destination after them (it must hold offset + count + 1 characters).
void copyCharsAt(char* destination, const char* source, int offset, int count);
void backslashesToSlashes(char* text);

// Formats the shell's parameters for an address into g_urlBuffer; false
// (and g_urlBuffer untouched) when they do not fit whole.
bool formatWebPageCommand(const char* address);

// Windows build only.
void openWebPage(const char* address);
bool directoryExists(const wchar_t* path);
