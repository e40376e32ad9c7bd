// Text drawn from the two bitmap fonts of the items sheet: the proportional
// main font at any scale and the big digits of the score and clock; widths
// for centring and right alignment; the thousands separator; URL spaces.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kTextBufferSize = 512;
// Room for any 32-bit value with separators and sign ("-2.147.483.648").
constexpr size_t kThousandsBufferSize = 16;

extern float g_textNextY;    // y of the line below the last text drawn
extern int16_t g_textRightX; // right edge of the last centred or right-aligned text
extern char g_textBuffer[kTextBufferSize];

int textLength(const char* text);
float textWidth(const char* text, float scale);
void drawText(const char* text, float x, float y, float scale);
void drawTextCentred(const char* text, float y, float scale);
void drawTextRight(const char* text, float x, float y, float scale);
void drawTextAlpha(const char* text, float x, float y, float scale, float alpha);

int bigDigitsWidth(const char* text);
void drawBigDigits(const char* text, int x, int y);
void drawBigDigitsCentred(const char* text, int y);

// Writes value with a '.' between groups of three digits (and '-' when
// negative) into out, which holds at least kThousandsBufferSize characters;
// returns the number of characters written.
int formatThousands(int32_t value, char* out);

// Copies in to out with every space as "%20", within capacity characters
// including the terminating zero; an escape that does not fit whole is left
// out. Returns the length written.
size_t urlEncodeSpaces(const char* in, char* out, size_t capacity);

void drawRectOutline(float x1, float y1, float x2, float y2, float r, float g, float b, float a);
