// The bitmap fonts of the items sheet and the text helpers around them.
#include "game/play/text.h"

#include <cstdint>
#include <cstring>

#include "game/play/sheets.h"

// drawText sets g_textNextY to the line below. The centred and right-aligned draws set
// g_textRightX to the right edge.
float g_textNextY = 0.0f;
int16_t g_textRightX = 0;
char g_textBuffer[kTextBufferSize];

namespace {

constexpr float kLineHeight = 19.0f;
constexpr float kCentreX = 160.0f;
constexpr float kSpaceAdvance = 9.0f;

// Glyph lookup by character, built once from the sheet table's two fonts.
struct FontIndex {
    // Both tables are indexed by 7-bit character. A later cell with the same character replaces an
    // earlier one, and characters without a glyph stay null.
    const SheetCell* main[128] = {};
    const SheetCell* big[128] = {};
    FontIndex() {
        for (std::size_t i = 0; i < kCellCount; ++i) {
            const SheetCell& c = kCells[i];
            const unsigned char u = static_cast<unsigned char>(c.ch);
            if (c.group == CellGroup::Font) main[u] = &c;
            if (c.group == CellGroup::BigDigit) big[u] = &c;
        }
    }
};

const FontIndex& fonts() {
    // The index is built on the first call and reused after that.
    static const FontIndex index;
    return index;
}

const SheetCell* glyphOf(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Characters 128 and above have no glyph.
    return u < 128 ? fonts().main[u] : nullptr;
}

const SheetCell* bigDigitOf(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 ? fonts().big[u] : nullptr;
}

// A big digit's advance is a whole number of pixels.
int bigAdvance(const SheetCell& d) {
    return static_cast<int>(d.advance);
}

float advanceOf(char c) {
    // A space advances 9 without a glyph; any other character without one advances 0.
    if (c == ' ') return kSpaceAdvance;
    const SheetCell* g = glyphOf(c);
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
        // Characters without a glyph draw nothing, though x still moves by their advance.
        if (const SheetCell* g = glyphOf(*p))
            blitCell(g_itemsPicture, cellRect(*g), toDest(x), toDest(y), 0.0f, scale);
        x += advanceOf(*p) * scale;
    }
    // At scale 2 the next line is 38 below.
    g_textNextY = y + kLineHeight * scale;
}

void drawTextCentred(const char* text, float y, float scale) {
    const float w = textWidth(text, scale);
    const float left = kCentreX - w / 2.0f;
    drawText(text, left, y, scale);
    // The right edge is truncated to int16. A width of 100 gives left 110 and right 210.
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
        if (const SheetCell* d = bigDigitOf(*p)) w += bigAdvance(*d) - 1;
    return w;
}

void drawBigDigits(const char* text, int x, int y) {
    for (const char* p = text; *p; ++p) {
        const SheetCell* d = bigDigitOf(*p);
        if (!d) continue;
        blitCell(g_itemsPicture, cellRect(*d), x, y);
        x += bigAdvance(*d);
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
        // A '.' goes before every third digit from the right. -1234567 gives "-1.234.567" and
        // returns 10; out must hold that plus the terminator.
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
        // The loop stops at the first character that would not fit before the terminator, so a %20
        // is never split. "a b c" in capacity 5 gives "a%20" and returns 4.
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
    // The four lines run top, right, bottom, left; nothing is drawn without the items picture.
    if (!g_itemsPicture) return;
    g_itemsPicture->DrawLine(x1, y1, x2, y1, r, g, b, a);
    g_itemsPicture->DrawLine(x2, y1, x2, y2, r, g, b, a);
    g_itemsPicture->DrawLine(x1, y2, x2, y2, r, g, b, a);
    g_itemsPicture->DrawLine(x1, y1, x1, y2, r, g, b, a);
}
