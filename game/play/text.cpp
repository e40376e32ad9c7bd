// The bitmap fonts of the items sheet and the text helpers around them.
#include "game/play/text.h"

#include <cstdint>
#include <cstring>

#include "game/play/sheets.h"

float g_textNextY = 0.0f;
int16_t g_textRightX = 0;
char g_textBuffer[kTextBufferSize];

namespace {

constexpr float kLineHeight = 19.0f;
constexpr float kCentreX = 160.0f;

struct Glyph {
    char ch;
    Cell cell;
    float advance;
};

const Glyph kMainFont[] = {
    {'0', {335, 94, 346, 108}, 12},  {'1', {351, 94, 356, 108}, 6},
    {'2', {362, 94, 373, 108}, 12},  {'3', {376, 94, 386, 108}, 11},
    {'4', {389, 94, 400, 108}, 12},  {'5', {403, 94, 413, 108}, 11},
    {'6', {417, 94, 427, 108}, 11},  {'7', {430, 94, 441, 108}, 12},
    {'8', {443, 94, 454, 108}, 12},  {'9', {457, 94, 467, 108}, 11},
    {'.', {470, 94, 476, 108}, 6},   {',', {629, 130, 634, 144}, 5},
    {'/', {478, 94, 487, 110}, 10},  {'%', {497, 94, 513, 108}, 17},
    {':', {515, 94, 521, 108}, 7},   {'!', {636, 130, 641, 144}, 5},
    {'?', {644, 130, 652, 144}, 9},  {'-', {655, 130, 662, 144}, 8},
    {'A', {335, 112, 347, 126}, 13}, {'B', {350, 112, 358, 126}, 9},
    {'C', {362, 112, 374, 126}, 13}, {'D', {378, 112, 389, 126}, 12},
    {'E', {392, 112, 400, 126}, 9},  {'F', {404, 112, 411, 126}, 8},
    {'G', {414, 112, 427, 126}, 14}, {'H', {431, 112, 440, 126}, 10},
    {'I', {444, 112, 447, 126}, 4},  {'J', {450, 112, 457, 126}, 8},
    {'K', {460, 112, 469, 126}, 10}, {'L', {473, 112, 480, 126}, 8},
    {'M', {483, 112, 497, 126}, 15}, {'N', {500, 112, 511, 126}, 12},
    {'O', {514, 112, 528, 126}, 15}, {'P', {532, 112, 540, 126}, 9},
    {'Q', {543, 112, 557, 127}, 15}, {'R', {561, 112, 569, 126}, 9},
    {'S', {572, 112, 580, 126}, 9},  {'T', {582, 112, 590, 126}, 9},
    {'U', {593, 112, 602, 126}, 10}, {'V', {605, 112, 617, 126}, 13},
    {'W', {619, 112, 634, 126}, 16}, {'X', {637, 112, 647, 126}, 11},
    {'Y', {650, 112, 659, 126}, 10}, {'Z', {662, 112, 671, 126}, 10},
    {'a', {335, 130, 345, 144}, 11}, {'b', {350, 130, 360, 144}, 11},
    {'c', {362, 130, 372, 144}, 11}, {'d', {375, 130, 385, 144}, 11},
    {'e', {389, 130, 399, 144}, 11}, {'f', {402, 130, 407, 144}, 6},
    {'g', {410, 130, 420, 148}, 11}, {'h', {424, 130, 432, 144}, 9},
    {'i', {435, 130, 438, 144}, 4},  {'j', {440, 130, 444, 148}, 5},
    {'k', {448, 130, 456, 144}, 9},  {'l', {458, 130, 461, 144}, 3.5f},
    {'m', {464, 130, 478, 144}, 15}, {'n', {482, 130, 491, 144}, 10},
    {'o', {494, 130, 504, 144}, 11}, {'p', {508, 130, 518, 148}, 11},
    {'q', {521, 130, 531, 148}, 11}, {'r', {534, 130, 540, 144}, 5},
    {'s', {542, 130, 548, 144}, 7},  {'t', {550, 130, 556, 144}, 7},
    {'u', {559, 130, 567, 144}, 9},  {'v', {571, 130, 580, 144}, 10},
    {'w', {582, 130, 596, 144}, 15}, {'x', {598, 130, 606, 144}, 9},
    {'y', {608, 130, 617, 148}, 10}, {'z', {620, 130, 627, 144}, 8},
    {'@', {671, 130, 684, 144}, 14},
};

constexpr float kSpaceAdvance = 9.0f;

struct BigDigit {
    char ch;
    float left, right;
    int advance;
};

const BigDigit kBigDigits[] = {
    {'0', 219, 239, 21}, {'1', 248, 255, 8},  {'2', 267, 287, 21}, {'3', 291, 311, 21},
    {'4', 315, 336, 22}, {'5', 339, 359, 21}, {'6', 364, 383, 20}, {'7', 389, 407, 19},
    {'8', 411, 431, 21}, {'9', 435, 454, 20}, {'.', 460, 466, 7},  {':', 473, 479, 9},
};
constexpr float kBigTop = 60.0f;
constexpr float kBigBottom = 86.0f;

// Glyph lookup by character: built once from the table.
struct FontIndex {
    const Glyph* main[128] = {};
    const BigDigit* big[128] = {};
    FontIndex() {
        for (const Glyph& g : kMainFont)
            main[static_cast<unsigned char>(g.ch)] = &g;
        for (const BigDigit& d : kBigDigits)
            big[static_cast<unsigned char>(d.ch)] = &d;
    }
};

const FontIndex& fonts() {
    static const FontIndex index;
    return index;
}

const Glyph* glyphOf(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 ? fonts().main[u] : nullptr;
}

const BigDigit* bigDigitOf(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 ? fonts().big[u] : nullptr;
}

float advanceOf(char c) {
    if (c == ' ') return kSpaceAdvance;
    const Glyph* g = glyphOf(c);
    return g ? g->advance : 0.0f;
}

} // namespace

int textLength(const char* text) {
    return static_cast<int>(strlen(text));
}

float textWidth(const char* text, float scale) {
    float w = 0.0f;
    for (const char* p = text; *p; ++p)
        w += advanceOf(*p) * scale;
    return w;
}

void drawText(const char* text, float x, float y, float scale) {
    for (const char* p = text; *p; ++p) {
        if (const Glyph* g = glyphOf(*p))
            blitCell(g_itemsPicture, g->cell, toDest(x), toDest(y), 0.0f, scale);
        x += advanceOf(*p) * scale;
    }
    g_textNextY = y + kLineHeight * scale;
}

void drawTextCentred(const char* text, float y, float scale) {
    const float w = textWidth(text, scale);
    const float left = kCentreX - w / 2.0f;
    drawText(text, left, y, scale);
    g_textRightX = static_cast<int16_t>(static_cast<int32_t>(left + w));
}

void drawTextRight(const char* text, float x, float y, float scale) {
    drawText(text, x - textWidth(text, scale), y, scale);
    g_textRightX = static_cast<int16_t>(static_cast<int32_t>(x));
}

void drawTextAlpha(const char* text, float x, float y, float scale, float alpha) {
    setBlitColor(g_itemsPicture, 1.0f, 1.0f, 1.0f, alpha);
    drawText(text, x, y, scale);
    setBlitColor(g_itemsPicture, 1.0f, 1.0f, 1.0f, 1.0f);
}

int bigDigitsWidth(const char* text) {
    int w = 0;
    for (const char* p = text; *p; ++p)
        if (const BigDigit* d = bigDigitOf(*p)) w += d->advance - 1;
    return w;
}

void drawBigDigits(const char* text, int x, int y) {
    for (const char* p = text; *p; ++p) {
        const BigDigit* d = bigDigitOf(*p);
        if (!d) continue;
        blitCell(g_itemsPicture, Cell{d->left, kBigTop, d->right, kBigBottom}, x, y);
        x += d->advance;
    }
}

void drawBigDigitsCentred(const char* text, int y) {
    drawBigDigits(text, 160 - bigDigitsWidth(text) / 2, y);
}

int formatThousands(int32_t value, char* out) {
    char reversed[kThousandsBufferSize];
    int n = 0;
    // The magnitude in 64 bits: INT32_MIN has no 32-bit negation.
    uint64_t rest = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                              : static_cast<uint64_t>(value);
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed[n++] = '.';
        reversed[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
        ++digits;
    } while (rest > 0);
    if (value < 0) reversed[n++] = '-';
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    out[n] = '\0';
    return n;
}

size_t urlEncodeSpaces(const char* in, char* out, size_t capacity) {
    if (capacity == 0) return 0;
    size_t n = 0;
    for (const char* p = in; *p; ++p) {
        const size_t need = *p == ' ' ? 3 : 1;
        if (n + need > capacity - 1) break;
        if (*p == ' ') {
            out[n++] = '%';
            out[n++] = '2';
            out[n++] = '0';
        } else {
            out[n++] = *p;
        }
    }
    out[n] = '\0';
    return n;
}

void drawRectOutline(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
    if (!g_itemsPicture) return;
    g_itemsPicture->DrawLine(x1, y1, x2, y1, r, g, b, a);
    g_itemsPicture->DrawLine(x2, y1, x2, y2, r, g, b, a);
    g_itemsPicture->DrawLine(x1, y2, x2, y2, r, g, b, a);
    g_itemsPicture->DrawLine(x1, y1, x1, y2, r, g, b, a);
}
