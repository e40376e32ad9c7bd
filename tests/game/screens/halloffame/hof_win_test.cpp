// The hall of fame with the real online client (KWebFetch under Wine)
// against the test score server: what the screen shows when the server
// answers, fails with an error page, refuses the connection, keeps the
// client waiting or trickles its reply, and that no press of World or
// Submit holds the window longer than one download's deadline.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/web/KWebFetch.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/halloffame/halloffame.h"
#include "tests/engine/web/score_server_control.h"
#include "tests/game/screens/halloffame/hof_fixture.h"

namespace {

constexpr int kSubmitX = 60, kWorldX = 260, kBarY = 450;

class HofServer : public HofTest {
  protected:
    void SetUp() override {
        if (!score_server::available()) GTEST_SKIP() << "no test score server";
        HofTest::SetUp();
        online_ = {clearOnlineHiscores, downloadHiscores, submitHiscores};
        ASSERT_TRUE(score_server::order("/reset"));
        setScoreServerBase(score_server::address("/hof/").c_str());
        setHiscoreName(g_hiscores[0][0], "ANNA B");
        g_hiscores[0][0].score = 15000;
    }
    void TearDown() override {
        setScoreServerBase(nullptr);
        HofTest::TearDown();
    }
    // A button pressed, then the waiting frame and the frame that talks to
    // the server; returns the first frame after it and how long the talk
    // took.
    HofView press(int x, DWORD& took) {
        tap(x, kBarY);
        const DWORD start = GetTickCount();
        idle(1);
        took = GetTickCount() - start;
        return idle(1);
    }
    static std::string first(const HofView& view) {
        return view.messages[0] ? view.messages[0] : "";
    }
};

TEST_F(HofServer, WorldShowsTheServersRows) {
    ASSERT_TRUE(score_server::setBody(0, 0, 0, "ANNA#15000#3#BO#9000#1#@"));
    ASSERT_TRUE(score_server::order("/behave?kind=delay&ms=300"));
    DWORD took = 0;
    const HofView view = press(kWorldX, took);
    EXPECT_FALSE(view.localView);
    EXPECT_EQ(first(view), "");
    EXPECT_EQ(view.rows, g_onlineHiscores[0]);
    EXPECT_STREQ(view.rows[1].name, "BO");
    EXPECT_EQ(view.rows[1].score, 9000);
    EXPECT_EQ(score_server::requestLines().size(), 4u);
}

TEST_F(HofServer, ServersWithoutAReplyGiveTheErrorTexts) {
    const char* behaviours[] = {"kind=status&code=404", "kind=status&code=500", "kind=refuse"};
    for (const char* behaviour : behaviours) {
        restart();
        ASSERT_TRUE(score_server::order(std::string("/behave?") + behaviour));
        DWORD took = 0;
        const HofView world = press(kWorldX, took);
        EXPECT_EQ(first(world), "ERROR GETTING HISCORES") << behaviour;
        EXPECT_TRUE(world.localView) << behaviour;
        EXPECT_LT(took, 5000u) << behaviour;
        idle(kHofMessageFrames);
        settle();
        const HofView submit = press(kSubmitX, took);
        EXPECT_EQ(first(submit), "ERROR SUBMITTING HISCORES") << behaviour;
        EXPECT_LT(took, 5000u) << behaviour;
    }
}

TEST_F(HofServer, AServerThatKeepsSilentIsGivenUpAfterTheTimeout) {
    ASSERT_TRUE(score_server::order("/behave?kind=silent"));
    DWORD took = 0;
    const HofView submit = press(kSubmitX, took);
    EXPECT_EQ(first(submit), "ERROR SUBMITTING HISCORES");
    // Only the withdrawal was waited for.
    EXPECT_GE(took, KWebFetch::kDeadlineMs - 500);
    EXPECT_LT(took, KWebFetch::kDeadlineMs + 5000);
    EXPECT_EQ(score_server::requestLines().size(), 1u);
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// A server that answers too slowly is one the screen cannot reach: the
// press waits out one download's deadline, not one per request, shows its
// error in the next frame and sends nothing more.
TEST_F(HofServer, SlowServersHoldAPressForOneDeadline) {
    const char* behaviours[] = {
        "kind=headers",                   // the headers, then nothing
        "kind=trickle&ms=500",            // a byte every 500 ms without end
        "kind=trickle&ms=250&from=start", // the headers trickle too
    };
    for (const char* behaviour : behaviours) {
        restart();
        ASSERT_TRUE(score_server::order("/reset"));
        ASSERT_TRUE(score_server::order(std::string("/behave?") + behaviour));
        DWORD took = 0;
        const HofView world = press(kWorldX, took);
        EXPECT_EQ(first(world), "ERROR GETTING HISCORES") << behaviour;
        EXPECT_TRUE(world.localView) << behaviour;
        EXPECT_GE(took, KWebFetch::kDeadlineMs - 500) << behaviour;
        EXPECT_LT(took, KWebFetch::kDeadlineMs + 3000) << behaviour;
        EXPECT_EQ(score_server::requestLines().size(), 1u) << behaviour;

        ASSERT_TRUE(score_server::order("/reset"));
        ASSERT_TRUE(score_server::order(std::string("/behave?") + behaviour));
        idle(kHofMessageFrames);
        settle();
        const HofView submit = press(kSubmitX, took);
        EXPECT_EQ(first(submit), "ERROR SUBMITTING HISCORES") << behaviour;
        EXPECT_GE(took, KWebFetch::kDeadlineMs - 500) << behaviour;
        EXPECT_LT(took, KWebFetch::kDeadlineMs + 3000) << behaviour;
        EXPECT_EQ(score_server::requestLines().size(), 1u) << behaviour; // the withdrawal
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

} // namespace
