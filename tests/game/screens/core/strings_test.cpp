// The string helpers as one table of cases, and the web-page command's limit.
#include "game/screens/core/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each input is copied into a writable 64-byte buffer because the helpers change the text in
// place. The op column picks the helper.
TEST(Strings, CaseTable) {
    struct Case {
        const char* op;
        const char* input;
        const char* expected;
    } cases[] = {
        {"lower", "Data\\Songs\\GameSong1.OGG", "data\\songs\\gamesong1.ogg"},
        {"lower", "", ""},
        {"lower", "12-_.!", "12-_.!"},
        {"upper", "ufo Hit 9", "UFO HIT 9"},
        {"upper", "", ""},
        {"slashes", "a\\b\\\\c", "a/b//c"},
        {"slashes", "", ""},
        {"slashes", "no-backslash/", "no-backslash/"},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.input);
        if (std::string(c.op) == "lower") {
            // strToLower also returns its argument, which the pointer comparison checks.
            EXPECT_EQ(strToLower(text), text);
        } else if (std::string(c.op) == "upper") {
            strToUpper(text);
        } else {
            // Any other op falls through to backslashesToSlashes. A doubled backslash becomes two
            // slashes.
            backslashesToSlashes(text);
        }
        EXPECT_STREQ(text, c.expected) << c.op << " " << c.input;
    }
}

TEST(Strings, LengthSearchAndCopy) {
    EXPECT_EQ(strLength(""), 0);
    EXPECT_EQ(strLength("song01"), 6);
    const char* text = "c:\\music\\track.mp3";
    // findString returns a pointer into the text at the match, here 14 characters in. It returns
    // nullptr when there is no match, and the text itself for an empty pattern.
    EXPECT_EQ(findString(text, ".mp3"), text + 14);
    EXPECT_EQ(findString(text, ".ogg"), nullptr);
    EXPECT_EQ(findString(text, ""), text);

    char destination[16] = "abcdefgh";
    copyCharsAt(destination, "XYZ", 3, 2); // no terminator looked for in the source
    // Two characters are written at offset 3 and the string ends after them, so "fgh" is cut off.
    EXPECT_STREQ(destination, "abcXY");
    copyCharsAt(destination, "QR", 0, 0);
    // A count of zero at offset 0 writes only the end of the string, which leaves it empty.
    EXPECT_STREQ(destination, "");
}

TEST(Strings, WebPageCommandIsFormattedOrRefusedWhole) {
    ASSERT_TRUE(formatWebPageCommand("https://example.org/?a=1"));
    EXPECT_STREQ(g_urlBuffer, "url.dll,FileProtocolHandler https://example.org/?a=1");
    // 28 characters of prefix: 483 of address fit, 484 do not.
    std::string fits(483, 'a'), tooLong(484, 'b');
    EXPECT_TRUE(formatWebPageCommand(fits.c_str()));
    // 28 prefix characters plus 483 of address make 511. One more character of address is refused.
    EXPECT_EQ(std::strlen(g_urlBuffer), 511u);
    EXPECT_FALSE(formatWebPageCommand(tooLong.c_str()));
    // A refused command leaves the buffer as the previous call wrote it.
    EXPECT_EQ(std::string(g_urlBuffer).substr(28), fits); // untouched
}

} // namespace
