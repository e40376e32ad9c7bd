// The help screens: page turns with the guard, the wait for the release,
// the time-out, the credits' web link and its highlight, the pages' layout
// and pictures, and the home page setting.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/play/cells.h"
#include "game/play/sheets.h"
#include "game/play/text.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/core/strings.h"
#include "game/screens/help/help.h"
#include "tests/game/play/recording_graphic.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

class HelpTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_itemsPicture = &items;
        g_items2Picture = &items2;
        g_creditsLinkTop = g_creditsLinkBottom = 0;
        g_mouseY = 0;
        g_screen = GameScreen::MainMenu;
        enterScreen(GameScreen::Help);
    }
    void TearDown() override {
        g_itemsPicture = g_items2Picture = nullptr;
        ScreenTest::TearDown();
    }
    static bool step(bool down, int y = 200) { return helpStep({down, 160, y}); }
    // Frames with the button up until the next press is past the guard.
    static void waitOutGuard() {
        while (g_screenFrames < kHelpInputGuard)
            step(false);
    }
    // A press at y past the guard and its release; true when the home page
    // is to open.
    static bool click(int y) {
        waitOutGuard();
        step(true, y);
        return step(false, y);
    }
    void drawPage(int page) {
        items.clear();
        items2.clear();
        g_helpPage = page;
        drawHelpPage();
    }
    RecordingGraphic items, items2;
};

bool isGlyph(const Blit& b) {
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const SheetCell& c = kCells[i];
        if (c.group == CellGroup::Font && b.sx1 == c.x1 && b.sy1 == c.y1 && b.sx2 == c.x2 &&
            b.sy2 == c.y2)
            return true;
    }
    return false;
}

const SheetCell& glyph(char ch) {
    for (std::size_t i = 0; i < kCellCount; ++i)
        if (kCells[i].group == CellGroup::Font && kCells[i].ch == ch) return kCells[i];
    ADD_FAILURE() << "no glyph " << ch;
    return kCells[0];
}

TEST_F(HelpTest, FourClicksReachTheCreditsAndAFifthReturnsToTheMenu) {
    g_menuChoice = 5;
    for (int page = 2; page <= 5; ++page) {
        EXPECT_FALSE(click(300));
        EXPECT_EQ(g_helpPage, page);
        EXPECT_EQ(g_screenFrames, 0);
        EXPECT_EQ(g_screen, GameScreen::Help);
    }
    EXPECT_EQ(g_audioLog.samples.size(), 4u);
    drawPage(5); // the link band lies between 257 and 320
    EXPECT_FALSE(click(400));
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>(5, sampleHandle(SoundId::Key)));
}

TEST_F(HelpTest, AClickWithin15FramesOfAPageTurnIsIgnored) {
    for (int turn = 0; turn < 2; ++turn) {
        for (int f = 1; f <= kHelpInputGuard; ++f) {
            step(true);
            EXPECT_FALSE(g_helpHeld) << f;
        }
        EXPECT_EQ(g_helpPage, 1 + turn);
        step(true); // the 16th frame takes it
        EXPECT_TRUE(g_helpHeld);
        step(false);
        EXPECT_EQ(g_helpPage, 2 + turn);
    }
    EXPECT_EQ(g_audioLog.samples.size(), 2u);
}

TEST_F(HelpTest, AHeldButtonFreezesTheScreenAndTheReleaseActsOnceWithThePressY) {
    waitOutGuard();
    step(true, 100);
    const int32_t timeout = g_screenTimeout, frames = g_screenFrames;
    for (int f = 0; f < 20000; ++f) // longer than the time-out
        step(true, 290 + f % 7);
    EXPECT_EQ(g_screenTimeout, timeout);
    EXPECT_EQ(g_screenFrames, frames);
    EXPECT_EQ(g_helpPage, 1);
    EXPECT_EQ(g_screen, GameScreen::Help);
    EXPECT_TRUE(g_audioLog.samples.empty());
    step(false, 300);
    EXPECT_EQ(g_helpPage, 2);
    step(false, 300);
    EXPECT_EQ(g_helpPage, 2);
    EXPECT_EQ(g_audioLog.samples.size(), 1u);

    // On the credits the press's y decides, not the release's.
    g_helpPage = 5;
    drawPage(5);
    drawPage(5);
    waitOutGuard();
    step(true, 400); // below the link
    EXPECT_FALSE(step(true, 290));
    EXPECT_FALSE(step(false, 290));
    EXPECT_EQ(g_screen, GameScreen::MainMenu);

    enterScreen(GameScreen::Help);
    g_helpPage = 5;
    waitOutGuard();
    step(true, 290); // on the link
    EXPECT_FALSE(step(true, 400));
    EXPECT_TRUE(step(false, 400));
    EXPECT_EQ(g_screen, GameScreen::Help);
}

TEST_F(HelpTest, WithoutAClickTheMenuReturnsAfter14401Frames) {
    g_menuChoice = 5;
    for (int f = 0; f < 14400; ++f)
        step(false);
    EXPECT_EQ(g_screen, GameScreen::Help);
    EXPECT_EQ(g_screenTimeout, 0);
    step(false);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_EQ(g_menuChoice, 0);
    EXPECT_EQ(g_menuFrames, 0);
    EXPECT_TRUE(g_audioLog.samples.empty());
}

TEST_F(HelpTest, APressInTheFrameTheTimeOutEndsIsLeftToTheMenu) {
    g_screenTimeout = 0;
    g_screenFrames = 40;
    step(true);
    EXPECT_EQ(g_screen, GameScreen::MainMenu);
    EXPECT_FALSE(g_helpHeld);
    g_helpHeld = true;
    enterScreen(GameScreen::Help); // a fresh entry waits for nothing
    EXPECT_FALSE(g_helpHeld);
    EXPECT_EQ(g_helpPage, 1);
    EXPECT_EQ(g_screenTimeout, kHelpTimeout);
}

TEST_F(HelpTest, TheLinkBandOpensTheHomePageAndStaysOnTheCredits) {
    g_helpPage = 5;
    drawPage(5);
    // "CREDITS" at 70 ends at 89; the captions (scale 0.8) and names follow
    // at +15, +3, +20, +3, the thanks at +20 ends at 237.4: the band starts
    // 20 below (257) and ends where "for more fun games and info!" ends.
    EXPECT_EQ(g_creditsLinkTop, 257);
    EXPECT_EQ(g_creditsLinkBottom, 320);
    const struct {
        int y;
        bool opens;
    } cases[] = {{258, true}, {290, true}, {319, true}, {257, false}, {320, false}};
    for (const auto& c : cases) {
        enterScreen(GameScreen::Help);
        g_helpPage = 5;
        g_audioLog.samples.clear();
        g_screenFrames = 20;
        EXPECT_EQ(click(c.y), c.opens) << c.y;
        EXPECT_EQ(g_screen, c.opens ? GameScreen::Help : GameScreen::MainMenu) << c.y;
        EXPECT_EQ(g_helpPage, 5);
        EXPECT_EQ(g_audioLog.samples.size(), 1u) << c.y;
    }
    // The shell is handed the address after its prefix.
    ASSERT_TRUE(formatWebPageCommand(kHomePage));
    EXPECT_EQ(std::string(g_urlBuffer), "url.dll,FileProtocolHandler " + std::string(kHomePage));
}

TEST_F(HelpTest, TheAddressIsYellowOnlyWhileTheMouseIsOnTheLinkAndNotInTheFirstFrame) {
    g_mouseY = 290;
    // y of the address: 276.4 + 3, truncated.
    auto addressColours = [&]() {
        std::set<std::vector<float>> address, rest;
        for (const Blit& b : items.blits)
            (b.dy == 279 ? address : rest).insert({b.r, b.g, b.b, b.a});
        EXPECT_EQ(rest, (std::set<std::vector<float>>{{1, 1, 1, 1}}));
        EXPECT_EQ(address.size(), 1u);
        return address.empty() ? std::vector<float>{} : *address.begin();
    };
    const std::vector<float> white{1, 1, 1, 1}, yellow{1, 1, 0, 1};
    drawPage(5);
    EXPECT_EQ(addressColours(), white); // the band's bottom was not set yet
    drawPage(5);
    EXPECT_EQ(addressColours(), yellow);
    for (int y : {257, 320, 100, 400}) {
        g_mouseY = y;
        drawPage(5);
        EXPECT_EQ(addressColours(), white) << y;
    }
    // The address is drawn as it stands, every character from the font.
    int glyphs = 0;
    for (const char* p = kHomePage; *p; ++p) {
        glyph(*p);
        ++glyphs;
    }
    g_mouseY = 290;
    drawPage(5);
    int drawn = 0;
    for (const Blit& b : items.blits)
        drawn += b.dy == 279 && isGlyph(b);
    EXPECT_EQ(drawn, glyphs);
}

TEST_F(HelpTest, PagesStackTheirLinesAsLaidOut) {
    const auto lineYs = [&](int page) {
        drawPage(page);
        std::set<float> ys;
        for (const Blit& b : items.blits)
            if (isGlyph(b)) ys.insert(b.dy);
        return ys;
    };
    // 19 pixels a line; gaps of 15 and 10 where a paragraph starts.
    std::set<float> howToPlay{70, 455};
    for (int i = 0; i < 13; ++i)
        howToPlay.insert(104 + 19 * i);
    howToPlay.insert({361, 380, 399});
    EXPECT_EQ(lineYs(1), howToPlay);
    EXPECT_EQ(lineYs(2), (std::set<float>{70, 144, 178, 217, 256, 295, 314, 353, 392, 426, 455}));
    EXPECT_EQ(lineYs(3), (std::set<float>{70, 99, 118, 137, 156, 175, 194, 213, 242, 261, 290, 309,
                                          328, 347, 366, 385, 404, 455}));
    EXPECT_EQ(lineYs(4),
              (std::set<float>{70, 99, 118, 137, 156, 194, 213, 232, 251, 289, 308, 455}));
}

TEST_F(HelpTest, TrailingBlanksShiftACentredLineLeft) {
    drawPage(3);
    float left = 1e9f;
    for (const Blit& b : items.blits)
        if (b.dy == 213 && isGlyph(b)) left = std::fmin(left, b.dx);
    // Twelve blanks of 9 pixels widen "to the main menu." by 108.
    float visible = 0;
    for (const char* p = "to the main menu."; *p; ++p)
        visible += *p == ' ' ? 9 : glyph(*p).advance;
    EXPECT_EQ(left, std::trunc(160 - (visible + 108) / 2));
    // "MORE... " ends a blank's width short of the right edge.
    float right = 0;
    for (const Blit& b : items.blits)
        if (b.dy == 455) right = std::fmax(right, b.dx + glyph('.').advance);
    EXPECT_EQ(right, 320 - 9);
}

TEST_F(HelpTest, TheItemsPageShowsEachPictureBesideItsLine) {
    drawPage(2);
    struct Picture {
        bool second; // items2
        float x1, y1, x2, y2, dx, dy, angle, zoom, alpha;
    };
    const std::vector<Picture> expected = {
        {false, 0, 115, 92, 218, -5, 70, 0, 0.4f, 1},
        {false, 0, 220, 72, 319, 48, 70, 0, 0.4f, 1},
        {false, 206, 122, 323, 206, 75, 80, -30, 0.4f, 1},
        {true, 417, 227, 512, 312, 138, 75, 0, 0.5f, 1},
        {false, 872, 717, 1018, 785, 165, 87, 0, 0.5f, 1},
        {true, 408, 359, 458, 409, 215, 97, 0, 0.4f, 0.5f},
        {true, 324, 350, 392, 413, 252, 89, 0, 0.45f, 1},
        {true, 408, 359, 458, 409, 262, 99, 0, 0.45f, 0.6f},
        {false, 604, 75, 644, 107, 10, 168, 0, 0.8f, 1},
        {false, 655, 75, 695, 107, 50, 168, 0, 0.8f, 1},
        {false, 702, 73, 751, 129, 25, 200, 0, 0.75f, 1},
        {false, 932, 807, 1004, 879, 15, 229, 0, 0.75f, 1},
        {false, 940, 884, 997, 949, 25, 278, 0, 0.65f, 1},
        {false, 944, 954, 999, 1016, 25, 325, 0, 0.75f, 1},
        {false, 519, 296, 616, 363, 5, 365, -10, 0.9f, 1},
        {false, 13, 321, 53, 360, 0, 413, 0, 0.5f, 1},
        {false, 56, 321, 96, 360, 17, 413, 0, 0.5f, 1},
        {false, 99, 321, 139, 360, 34, 413, 0, 0.5f, 1},
        {false, 142, 321, 182, 360, 51, 413, 0, 0.5f, 1},
        {false, 186, 321, 226, 360, 68, 413, 0, 0.5f, 1},
    };
    using Row = std::array<float, 9>;
    const auto row = [](const Blit& b) {
        return Row{b.sx1, b.sy1, b.sx2, b.sy2, b.dx, b.dy, b.angle, b.zoom, b.alpha};
    };
    std::vector<Row> drawnFirst, drawnSecond, first, second;
    for (const Blit& b : items.blits)
        if (!isGlyph(b)) drawnFirst.push_back(row(b));
    for (const Blit& b : items2.blits)
        drawnSecond.push_back(row(b));
    // Each sheet in drawing order; the table above interleaves them.
    for (const Picture& p : expected)
        (p.second ? second : first)
            .push_back({p.x1, p.y1, p.x2, p.y2, p.dx, p.dy, p.angle, p.zoom, p.alpha});
    EXPECT_EQ(drawnFirst, first);
    EXPECT_EQ(drawnSecond, second);
    // Every picture comes after the page's text, "MORE... " included.
    ASSERT_FALSE(items.blits.empty());
    bool picturesStarted = false;
    for (const Blit& b : items.blits) {
        picturesStarted |= !isGlyph(b);
        EXPECT_FALSE(picturesStarted && isGlyph(b));
    }
}

TEST_F(HelpTest, TheCreditsNameTheTeamAndEndWithTheMenuButton) {
    drawPage(5);
    const Blit& last = items.blits.back();
    EXPECT_EQ(
        std::vector<float>({last.sx1, last.sy1, last.sx2, last.sy2, last.dx, last.dy, last.zoom}),
        std::vector<float>({937, 104, 1018, 157, 120, 430, 0.7f}));
    // The address fits between the window's edges.
    float left = 1e9f, right = -1e9f;
    for (const Blit& b : items.blits)
        if (b.dy == 279) {
            left = std::fmin(left, b.dx);
            right = std::fmax(right, b.dx + (b.sx2 - b.sx1));
        }
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 320);
}

} // namespace
