// Screenshot file names and the search for the next free number.
#include <set>

#include "game/play/screenshot.h"
#include <gtest/gtest.h>

namespace {

// Checks that screenshot names pad their number to three digits and grow wider past that. Also
// checks that the next-number search reuses a gap, skips taken numbers, and returns 0 when every
// number it tries is reported taken. inSet is the search callback and treats numbers present in a
// std::set as taken.
bool inSet(int n, void* user) {
    return static_cast<std::set<int>*>(user)->count(n) > 0;
}

TEST(Screenshot, NamesAndNextFreeNumber) {
    char name[kScreenshotNameSize];
    const struct {
        int n;
        const char* text;
    } names[] = {{1, "ScreenShot001.png"},
                 {42, "ScreenShot042.png"},
                 {1000, "ScreenShot1000.png"},
                 {99999, "ScreenShot99999.png"}};
    for (const auto& c : names) {
        screenshotName(c.n, name, sizeof name);
        EXPECT_STREQ(name, c.text);
    }
    std::set<int> taken = {1, 3};
    EXPECT_EQ(nextScreenshotNumber(inSet, &taken), 2) << "a deleted number is reused";
    taken = {1, 2, 3};
    EXPECT_EQ(nextScreenshotNumber(inSet, &taken), 4);
    EXPECT_EQ(nextScreenshotNumber([](int, void*) { return true; }, nullptr), 0)
        << "the search stops at its bound";
}

} // namespace
