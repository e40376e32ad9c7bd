// The hall of fame's rows, flicks, drags and list changes, with scripted
// pointer input and the game clock.
#include <gtest/gtest.h>

#include "game/play/newgame.h"
#include "game/screens/halloffame/halloffamerules.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "tests/game/screens/halloffame/hof_fixture.h"

namespace {

using HofScroll = HofTest;

struct Expected {
    int k;
    int place;
    float y;
    float alpha;
};

TEST_F(HofScroll, RowsAtAScrollPosition) {
    const struct {
        float scroll;
        std::vector<Expected> rows;
    } cases[] = {
        {0.0f, {{0, 1, 147, 1}, {5, 6, 282, 1}, {9, 10, 390, 1}, {10, 11, 417, 0}}},
        {2.5f,
         {{0, 3, 133.5f, 0.5f}, {1, 4, 160.5f, 1}, {9, 12, 376.5f, 1}, {10, 13, 403.5f, 0.5f}}},
        {90.0f, {{0, 91, 147, 1}, {9, 100, 390, 1}, {10, 0, 417, 0}}},
        {93.0f, {{0, 94, 147, 1}, {6, 100, 309, 1}, {7, 0, 336, 1}}},
    };
    for (const auto& c : cases) {
        HofRow rows[kHofRowsDrawn];
        hofRowLayout(c.scroll, rows);
        for (const Expected& e : c.rows) {
            EXPECT_EQ(rows[e.k].place, e.place) << c.scroll << " row " << e.k;
            EXPECT_FLOAT_EQ(rows[e.k].y, e.y) << c.scroll << " row " << e.k;
            EXPECT_FLOAT_EQ(rows[e.k].alpha, e.alpha) << c.scroll << " row " << e.k;
        }
    }
}

TEST_F(HofScroll, AFrameDrawsTheRowsOfTheListInView) {
    g_difficulty = Difficulty::Hard;
    g_hofScroll = 2.5f;
    const HofView view = idle(1);
    EXPECT_TRUE(view.normal);
    EXPECT_EQ(view.list, 2);
    EXPECT_EQ(view.rows, g_hiscores[2]);
    EXPECT_EQ(view.messages[0], nullptr);
    EXPECT_EQ(view.rowLayout[0].place, 3);
    EXPECT_FLOAT_EQ(view.rowLayout[0].y, 133.5f);
    g_localView = false;
    g_timeTrial = 1;
    EXPECT_EQ(idle(1).rows, g_onlineTimeHiscores);
}

TEST_F(HofScroll, AQuickUpwardFlickAddsFourRowsAFrameAndStopsAtTheEnd) {
    g_hofScroll = 80.0f;
    frame(true, 160, 400);
    g_now += 100;
    frame(false, 160, 200); // 200 px up in 111 ms: counted as 160
    // The release frame already moved by the new speed and slowed it.
    EXPECT_FLOAT_EQ(g_hofScroll, 84.0f);
    EXPECT_FLOAT_EQ(g_hofVelocity, 4.0f * 0.85f);
    idle(300);
    EXPECT_FLOAT_EQ(g_hofScroll, kHofMaxScroll);
    EXPECT_EQ(g_hofVelocity, 0.0f);
    const HofView view = idle(1);
    EXPECT_EQ(view.rowLayout[0].place, 91);
    EXPECT_EQ(view.rowLayout[10].place, 0);
}

TEST_F(HofScroll, AFlickDownStopsAtTheTop) {
    g_hofScroll = 3.0f;
    frame(true, 160, 200);
    frame(false, 160, 260); // 60 px down: 1.5 rows a frame
    EXPECT_FLOAT_EQ(g_hofScroll, 1.5f);
    idle(100);
    EXPECT_FLOAT_EQ(g_hofScroll, 0.0f);
}

// Every flick ends within a few seconds, however many come and however
// fast: the list comes to rest (no speed left) within 3 s of the last
// input, and stays where it rests.
TEST_F(HofScroll, EveryFlickSequenceComesToRest) {
    // Steps: a flick of dy pixels (up when positive) made in one frame, a
    // hold and drag of dy pixels, or idle frames.
    enum Kind { Flick, Drag, Idle };
    struct Step {
        Kind kind;
        int amount; // pixels for a flick or a drag, frames for idle
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"one quick flick", {{Flick, 160}}},
        {"two flicks 10 frames apart", {{Flick, 160}, {Idle, 10}, {Flick, 160}}},
        {"five quick flicks",
         {{Flick, 160}, {Flick, 160}, {Flick, 160}, {Flick, 160}, {Flick, 160}}},
        {"five quick flicks down",
         {{Flick, -200}, {Flick, -200}, {Flick, -200}, {Flick, -200}, {Flick, -200}}},
        {"flicks up and down", {{Flick, 160}, {Flick, -160}, {Idle, 3}, {Flick, 160}}},
        {"flicks around a drag",
         {{Flick, 160}, {Flick, 160}, {Drag, -60}, {Flick, 160}, {Idle, 2}, {Flick, 160}}},
        {"a drag while a flick still runs", {{Flick, 160}, {Idle, 10}, {Flick, 160}, {Drag, 40}}},
    };
    const int kRestFrames = 3000 / static_cast<int>(kFrameMs);
    for (const auto& c : cases) {
        restart();
        g_hofScroll = 45.0f;
        for (const Step& step : c.steps) {
            if (step.kind == Flick) {
                frame(true, 160, 300);
                frame(false, 160, 300 - step.amount);
            } else if (step.kind == Drag) {
                holdAndDrag(300, 300 - step.amount);
                frame(false, 160, 300 - step.amount);
            } else {
                idle(step.amount);
            }
        }
        idle(kRestFrames);
        EXPECT_EQ(g_hofVelocity, 0.0f) << c.what;
        const float rest = g_hofScroll;
        idle(100);
        EXPECT_EQ(g_hofScroll, rest) << c.what;
        EXPECT_GE(g_hofScroll, 0.0f) << c.what;
        EXPECT_LE(g_hofScroll, kHofMaxScroll) << c.what;
    }
}

TEST_F(HofScroll, EnteringTheScreenStopsTheList) {
    const GameScreen from[] = {GameScreen::MainMenu, GameScreen::EnterName};
    for (GameScreen screen : from) {
        restart();
        g_hofScroll = 40.0f;
        frame(true, 160, 300);
        frame(false, 160, 140); // a flick, then away at once
        ASSERT_NE(g_hofVelocity, 0.0f);
        g_screen = screen;
        g_hiscorePlace = 1;
        enterScreen(GameScreen::HallOfFame);
        EXPECT_EQ(g_hofVelocity, 0.0f);
        idle(5);
        EXPECT_FLOAT_EQ(g_hofScroll, 0.0f) << static_cast<int>(screen);
    }
}

TEST_F(HofScroll, HoldingThenDraggingMovesTheListAndItStays) {
    g_hofScroll = 10.0f;
    const HofView view = holdAndDrag(300, 200); // 100 px up: 5 rows
    EXPECT_FLOAT_EQ(g_hofDragOffset, 5.0f);
    EXPECT_EQ(view.rowLayout[0].place, 16);
    frame(false, 160, 200);
    EXPECT_FLOAT_EQ(g_hofScroll, 15.0f);
    EXPECT_FLOAT_EQ(g_hofDragOffset, 0.0f);
    idle(20);
    EXPECT_FLOAT_EQ(g_hofScroll, 15.0f);
    // Sideways by 100 px or more the drag is not followed.
    holdAndDrag(300, 200, 60);
    EXPECT_FLOAT_EQ(g_hofDragOffset, 0.0f);
}

TEST_F(HofScroll, DragsPastTheEndsSettle) {
    g_hofScroll = 88.0f;
    const HofView below = holdAndDrag(300, 200);
    EXPECT_EQ(below.rowLayout[0].place, 94);
    EXPECT_EQ(below.rowLayout[7].place, 0); // fewer than ten rows
    frame(false, 160, 200);
    EXPECT_FLOAT_EQ(g_hofScroll, kHofMaxScroll);

    g_hofScroll = 0.0f;
    const HofView above = holdAndDrag(200, 300); // 100 px down at the top
    EXPECT_EQ(above.rowLayout[0].place, 1);
    EXPECT_FLOAT_EQ(above.rowLayout[0].y, 147.0f);
    frame(false, 160, 300);
    idle(1);
    EXPECT_FLOAT_EQ(g_hofScroll, 0.0f);
}

TEST_F(HofScroll, SidewaysFlicksChangeTheList) {
    const struct {
        int difficulty, timeTrial;
        int fromX, toX;
        int list;
    } cases[] = {
        {Difficulty::Normal, 0, 250, 100, 2}, // 150 px to the left: the next list
        {Difficulty::Easy, 0, 60, 200, 3},    // to the right: the previous one
        {Difficulty::Hard, 0, 250, 100, 3},
        {Difficulty::Normal, 1, 250, 100, 0},
        {Difficulty::Normal, 1, 60, 200, 2},
        {Difficulty::Normal, 0, 250, 125, 1}, // 125 px: no change
    };
    for (const auto& c : cases) {
        restart();
        g_difficulty = c.difficulty;
        g_timeTrial = c.timeTrial;
        g_hofScroll = 7.0f;
        frame(true, c.fromX, 300);
        frame(false, c.toX, 330);
        EXPECT_EQ(hofListInView(), c.list) << c.fromX << "->" << c.toX;
        const bool changed = c.fromX - c.toX > 130 || c.toX - c.fromX > 130;
        EXPECT_EQ(g_audioLog.samples.size(), changed ? 1u : 0u);
        if (changed) {
            EXPECT_EQ(g_viewDifficulty, g_difficulty);
            EXPECT_EQ(g_viewTimeTrial, g_timeTrial);
            EXPECT_FLOAT_EQ(g_hofScroll, 0.0f);
            EXPECT_EQ(g_screenFrames, 1);
        }
    }
}

TEST_F(HofScroll, TheListLineShowsTheNextList) {
    const int order[] = {1, 2, 3, 0, 1};
    for (int expected : order) {
        tap(160, 95);
        EXPECT_EQ(hofListInView(), expected);
        EXPECT_EQ(g_viewTimeTrial, g_timeTrial);
        settle();
    }
    EXPECT_EQ(g_audioLog.samples.size(), 5u);
    // In the online view the line is higher; y 82 and 122 lie outside.
    g_localView = false;
    tap(160, 70);
    EXPECT_EQ(hofListInView(), 2);
    settle();
    tap(160, 108);
    EXPECT_EQ(hofListInView(), 2);
}

TEST_F(HofScroll, ThePreviousListGoesRound) {
    const int order[] = {3, 2, 1, 0, 3};
    for (int expected : order) {
        hofPreviousList();
        EXPECT_EQ(hofListInView(), expected);
    }
    EXPECT_EQ(g_difficulty, 1); // the time trial is played on NORMAL
}

TEST_F(HofScroll, PressesWaitThirtyFramesAndClicksTen) {
    g_screenFrames = 0;
    tap(160, 95);
    EXPECT_FALSE(g_hofPressed);
    EXPECT_EQ(hofListInView(), 0);
    idle(29);
    tap(160, 95); // frames 31 and 32: the press registers, the click acts
    EXPECT_EQ(hofListInView(), 1);
}

TEST_F(HofScroll, TheViewListIsAppliedEachFrame) {
    g_viewDifficulty = Difficulty::Hard;
    g_viewTimeTrial = 0;
    g_difficulty = Difficulty::Easy;
    EXPECT_EQ(idle(1).list, 2);
    g_viewTimeTrial = 1;
    EXPECT_EQ(idle(1).list, 3);
}

TEST_F(HofScroll, AfterTheNameEntryTheNewRowShowsNearTheTop) {
    const struct {
        int32_t place;
        float scroll;
        int firstPlace;
    } cases[] = {{1, 0, 1}, {2, 0, 1}, {50, 45, 46}, {99, 90, 91}};
    for (const auto& c : cases) {
        restart();
        g_screen = GameScreen::EnterName;
        g_hiscorePlace = c.place;
        g_nameEntry[0] = 0;
        g_nameLength = 0;
        g_nameGridKey = kKeyDone;
        nameEntryInput({false, 0, 0}); // done on an empty name
        ASSERT_EQ(g_screen, GameScreen::HallOfFame);
        EXPECT_FLOAT_EQ(g_hofScroll, c.scroll) << c.place;
        EXPECT_FALSE(g_hofFromMenu);
        EXPECT_EQ(idle(1).rowLayout[0].place, c.firstPlace) << c.place;
    }
}

} // namespace
