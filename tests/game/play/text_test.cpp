// Text: widths, drawing positions, centring, right alignment, big digits,
// the thousands separator and URL spaces.
#include <climits>
#include <cstring>
#include <string>

#include "game/play/text.h"
#include "tests/game/play/play_fixture.h"

namespace {

class TextTest : public PlayTest {};

// Scale multiplies every advance: "l" is 3.5 wide, so 7 at scale 2, and "100%" at 0.5 is 23.5.
// Spaces count and '#' adds nothing. textLength counts characters, not pixels.
TEST_F(TextTest, Widths) {
    struct Case {
        const char* text;
        float scale;
        float width;
    };
    const Case cases[] = {{"AI", 1.0f, 17},  {"l", 2.0f, 7},      {"", 1.0f, 0},
                          {"a b", 1.0f, 31}, {"#", 1.0f, 0},      {"100%", 0.5f, 23.5f},
                          {"Wg@", 1.0f, 41}, {"Quellwick", 1, 81}};
    for (const Case& c : cases)
        EXPECT_EQ(textWidth(c.text, c.scale), c.width) << c.text;
    EXPECT_EQ(textLength("Quellwick"), 9);
    EXPECT_EQ(textLength(""), 0);
}

TEST_F(TextTest, DrawTextPlacesGlyphsAndSkipsUnknownOnes) {
    // The pen keeps its fractional x while each blit is truncated. '#' draws nothing and does not
    // move the pen. g_textNextY is y plus 19 × scale: 20.5 + 19 = 39.5, and 100 + 38 = 138 at
    // scale 2, even for empty text.
    drawText("A#l 1", 10.9f, 20.5f, 1.0f);
    ASSERT_EQ(items.blits.size(), 3u);
    EXPECT_TRUE(isCell(items.blits[0], 335, 112, 347, 126));
    EXPECT_EQ(items.blits[0].dx, 10.0f);
    EXPECT_EQ(items.blits[0].dy, 20.0f);
    EXPECT_TRUE(isCell(items.blits[1], 458, 130, 461, 144));
    EXPECT_EQ(items.blits[1].dx, 23.0f) << "'#' moves nothing: 10.9 + 13";
    EXPECT_TRUE(isCell(items.blits[2], 351, 94, 356, 108));
    EXPECT_EQ(items.blits[2].dx, 36.0f) << "23.9 + 3.5 + 9";
    EXPECT_EQ(g_textNextY, 39.5f);
    items.clear();
    drawText("", 0, 100, 2.0f);
    EXPECT_TRUE(items.blits.empty());
    EXPECT_EQ(g_textNextY, 138.0f);
    drawText("AB", 0, 0, 2.0f);
    EXPECT_EQ(items.blits[0].zoom, 2.0f);
    EXPECT_EQ(items.blits[1].dx, 26.0f);
}

TEST_F(TextTest, CentredAndRightAligned) {
    // The start is 160 minus half the width, truncated, and g_textRightX is the truncated right
    // end: 98.5 + 123 = 221.5 gives 221.
    drawTextCentred("MMMMM0000", 50, 1.0f); // 5 * 15 + 4 * 12 = 123
    EXPECT_EQ(items.blits[0].dx, 98.0f);    // 160 - 61.5 = 98.5
    EXPECT_EQ(g_textRightX, 221);
    items.clear();
    drawTextCentred("00000TTTTI", 50, 1.0f); // 100 pixels wide
    EXPECT_EQ(items.blits[0].dx, 110.0f);
    EXPECT_EQ(g_textRightX, 210);
    items.clear();
    // Right alignment starts at x minus the width, 282.7, which draws at 282.
    drawTextRight("12", 300.7f, 10, 1.0f);
    EXPECT_EQ(items.blits[0].dx, 282.0f); // 300.7 - 18
    EXPECT_EQ(items.blits[1].dx, 288.0f);
    EXPECT_EQ(g_textRightX, 300);
}

TEST_F(TextTest, AlphaTextRestoresTheColour) {
    // After drawing with a given alpha, the last colour set is opaque white again.
    drawTextAlpha("A", 0, 0, 1.0f, 0.25f);
    ASSERT_EQ(items.blits.size(), 1u);
    EXPECT_EQ(items.blits[0].a, 0.25f);
    EXPECT_EQ(items.colours.back(), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(TextTest, BigDigits) {
    // In "1.234:5x" the 'x' adds no width, so seven terms cover eight characters. The width of
    // "10" is 27, though drawing it moves the pen 29, and centring uses 27 halved as an integer,
    // 13: 160 - 13 = 147.
    EXPECT_EQ(bigDigitsWidth("10"), 27);
    EXPECT_EQ(bigDigitsWidth("1.234:5x"), 7 + 6 + 20 + 20 + 21 + 8 + 20);
    drawBigDigits("10:", 5, 9);
    ASSERT_EQ(items.blits.size(), 3u);
    EXPECT_TRUE(isCell(items.blits[0], 248, 60, 255, 86));
    EXPECT_EQ(items.blits[1].dx, 13.0f);
    EXPECT_TRUE(isCell(items.blits[1], 219, 60, 239, 86));
    EXPECT_EQ(items.blits[2].dx, 34.0f) << "the pen moved 29 over \"10\"";
    EXPECT_TRUE(isCell(items.blits[2], 473, 60, 479, 86));
    items.clear();
    drawBigDigitsCentred("10", 100);
    EXPECT_EQ(items.blits[0].dx, 147.0f); // 160 - 27 / 2
}

TEST_F(TextTest, ThousandsSeparators) {
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {999, "999"},
        {1000, "1.000"},
        {1234567, "1.234.567"},
        {999999999, "999.999.999"},
        {1000000000, "1.000.000.000"},
        {1410065408, "1.410.065.408"},
        {INT32_MAX, "2.147.483.647"},
        {-5, "-5"},
        {-1000, "-1.000"},
        {INT32_MIN, "-2.147.483.648"},
    };
    for (const Case& c : cases) {
        char out[kThousandsBufferSize];
        // The buffer is pre-filled so that the string check also proves a terminator was written.
        // The return value is the text's length, and INT32_MIN is formatted without overflow.
        memset(out, 'x', sizeof out);
        const int n = formatThousands(c.value, out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(n, static_cast<int>(strlen(c.text)));
    }
}

// The capacity includes the terminator, and a "%20" is written only if it fits whole. With a
// capacity of 1 only the terminator fits, and the return value is the length written.
TEST_F(TextTest, UrlSpaces) {
    struct Case {
        const char* in;
        size_t capacity;
        const char* out;
    };
    const Case cases[] = {
        {"", 16, ""},          {"a b", 16, "a%20b"}, {"  ", 16, "%20%20"},
        {"ab cd", 5, "ab"}, // "%20" does not fit whole in the 4 characters left
        {"ab cd", 6, "ab%20"}, {"abcdef", 4, "abc"}, {"x", 1, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        memset(out, 'z', sizeof out);
        const size_t n = urlEncodeSpaces(c.in, out, c.capacity);
        EXPECT_STREQ(out, c.out) << c.in << " " << c.capacity;
        EXPECT_EQ(n, strlen(c.out));
    }
}

TEST_F(TextTest, RectangleOutline) {
    // The outline is four line blits: top, right, bottom, then left, each carrying the given
    // colour and alpha.
    drawRectOutline(1, 2, 30, 40, 0.5f, 0.25f, 1, 0.75f);
    ASSERT_EQ(items.blits.size(), 4u);
    const float lines[4][4] = {{1, 2, 30, 2}, {30, 2, 30, 40}, {1, 40, 30, 40}, {1, 2, 1, 40}};
    for (int i = 0; i < 4; ++i) {
        const Blit& b = items.blits[i];
        EXPECT_EQ(b.kind, Blit::Line);
        EXPECT_TRUE(isCell(b, lines[i][0], lines[i][1], lines[i][2], lines[i][3]));
        EXPECT_EQ(b.g, 0.25f);
        EXPECT_EQ(b.a, 0.75f);
    }
}

} // namespace
