// Mesh file text: the whole file read into memory, and the bounded number
// reading both ASCII readers share. A number's text is copied into a
// buffer of kNumberTextSize bytes at most; integers saturate instead of
// overflowing. Positions are offsets into the text and never pass its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KMeshText {

// Largest mesh text read whole.
const uint64_t kMaxTextBytes = 64u * 1024 * 1024;
// Longest number text looked at; characters past it are skipped.
const size_t kNumberTextSize = 64;

const size_t npos = std::string::npos;

// The whole file (opened "rb"); false when it cannot be opened or read, or
// is larger than kMaxTextBytes.
bool ReadFile(const char* fileName, std::string& text);

// Decimal integer at the start of text[at..end): an optional sign, then
// digits up to the first other character (none: 0), saturated to int64.
int64_t ParseInteger(const std::string& text, size_t at, size_t end);

// Floating-point number at the start of text[at..end) as strtod reads it
// from a bounded copy; `used` gets the characters read (0: no number).
double ParseFloat(const std::string& text, size_t at, size_t end, size_t* used);

// Keeps a count in 0..UINT32_MAX (negative counts are 0).
uint32_t ToCount(int64_t value);

// A double as a float; values past the float range become infinities.
float ToFloat(double value);

} // namespace KMeshText
