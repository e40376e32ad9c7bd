// The hall of fame with the real online client (KWebFetch under Wine)
// against the test score server: what the screen shows when the server
// answers, fails with an error page, refuses the connection, keeps the
// client waiting, trickles its reply, cuts it short or sends the client
// round in a redirect loop; that no press of World or Submit holds the
// window longer than one round's deadline; and that no online rows show
// but those of a whole download, whether its end is told by a length, by
// the final chunk or by the close of the connection, and whole only with
// the list's '@'.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/web/KWebFetch.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/common/screentable.h"
#include "game/screens/halloffame/halloffame.h"
#include "tests/engine/web/score_server_control.h"
#include "tests/game/screens/halloffame/hof_fixture.h"

namespace {

constexpr int kSubmitX = 60, kWorldX = 260, kBarY = 450;
constexpr DWORD kRoundMs = kOnlineRoundMs;

class HofServer : public HofTest {
  protected:
    void SetUp() override {
        if (!score_server::available()) GTEST_SKIP() << "no test score server";
        HofTest::SetUp();
        online_ = {startOnlineRound, clearOnlineHiscores, downloadHiscores, submitHiscores};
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

// World shows the lists at once; Submit once its message has lasted. Both
// however the reply's end is told: by its length, by the final chunk or by
// the close of an HTTP/1.0 connection.
TEST_F(HofServer, TheServersRowsShowAfterWorldAndAfterSubmit) {
    const struct {
        int x;
        const char* behaviour;
        size_t heard; // the four lists, after Submit the withdrawal and one submission first
    } cases[] = {
        {kWorldX, "kind=delay&ms=300", 4}, {kWorldX, "kind=chunked", 4},
        {kWorldX, "kind=nolength", 4},     {kSubmitX, "kind=ok", 6},
        {kSubmitX, "kind=chunked", 6},     {kSubmitX, "kind=nolength", 6},
    };
    for (const auto& c : cases) {
        restart();
        ASSERT_TRUE(score_server::setBody(0, 0, 0, "ANNA#15000#3#BO#9000#1#@"));
        ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
        DWORD took = 0;
        HofView view = press(c.x, took);
        if (c.x == kSubmitX) {
            ASSERT_EQ(first(view), "HISCORES SUBMITTED OK") << c.behaviour;
            idle(kHofMessageFrames - 1); // the last of them downloads
            view = idle(1);
        }
        EXPECT_FALSE(view.localView) << c.behaviour;
        EXPECT_EQ(first(view), "") << c.behaviour;
        EXPECT_EQ(view.rows, g_onlineHiscores[0]) << c.behaviour;
        EXPECT_STREQ(view.rows[1].name, "BO") << c.behaviour;
        EXPECT_EQ(view.rows[1].score, 9000) << c.behaviour;
        EXPECT_EQ(score_server::requestLines().size(), c.heard) << c.behaviour;
    }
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

// A server that answers too slowly is one the screen cannot reach: a press
// waits out one deadline for the whole round of requests, not one per
// request, shows its error in the next frame and sends nothing more. One
// test per server, so that the rounds of several are waited out side by side.
struct SlowServer {
    const char* behaviour;
    size_t heard; // requests the server hears at most, for World and for Submit
};
const SlowServer kSlowServers[] = {
    {"kind=headers", 1},                   // the headers, then nothing
    {"kind=trickle&ms=500", 1},            // a byte every 500 ms without end
    {"kind=trickle&ms=250&from=start", 1}, // the headers trickle too
    // Every reply whole after 9 s: the first list (or the withdrawal)
    // comes, the next request is given up with the round.
    {"kind=delay&ms=9000", 2},
};

class HofSlowServer : public HofServer, public testing::WithParamInterface<SlowServer> {};

TEST_P(HofSlowServer, HoldsAPressForOneDeadline) {
    const SlowServer& c = GetParam();
    restart();
    ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
    DWORD took = 0;
    const HofView world = press(kWorldX, took);
    EXPECT_EQ(first(world), "ERROR GETTING HISCORES") << c.behaviour;
    EXPECT_TRUE(world.localView) << c.behaviour;
    EXPECT_GE(took, kRoundMs - 500) << c.behaviour;
    EXPECT_LT(took, kRoundMs + 3000) << c.behaviour;
    size_t heard = score_server::requestLines().size();
    EXPECT_GE(heard, 1u) << c.behaviour;
    EXPECT_LE(heard, c.heard) << c.behaviour;

    restart(); // a World that came through would have started the cooldown
    ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
    const HofView submit = press(kSubmitX, took);
    EXPECT_EQ(first(submit), "ERROR SUBMITTING HISCORES") << c.behaviour;
    EXPECT_FALSE(g_hofSubmitOk) << c.behaviour;
    EXPECT_GE(took, kRoundMs - 500) << c.behaviour;
    EXPECT_LT(took, kRoundMs + 3000) << c.behaviour;
    heard = score_server::requestLines().size(); // the withdrawal first
    EXPECT_GE(heard, 1u) << c.behaviour;
    EXPECT_LE(heard, c.heard) << c.behaviour;
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

INSTANTIATE_TEST_SUITE_P(Servers, HofSlowServer, testing::ValuesIn(kSlowServers));

// A server that sends every request back to the address asked for: World
// and Submit show their errors at once, and once they have, the server
// hears nothing more.
TEST_F(HofServer, ARedirectLoopEndsWithTheRound) {
    const struct {
        int x;
        const char* error;
    } presses[] = {{kWorldX, "ERROR GETTING HISCORES"}, {kSubmitX, "ERROR SUBMITTING HISCORES"}};
    for (const auto& p : presses) {
        restart();
        ASSERT_TRUE(score_server::order("/behave?kind=redirect"));
        DWORD took = 0;
        const HofView view = press(p.x, took);
        EXPECT_EQ(first(view), p.error);
        EXPECT_LT(took, kRoundMs + 3000);
        const size_t heard = score_server::requestLines().size();
        EXPECT_LE(heard, 4u) << p.error; // at most one per list
        Sleep(3000);
        EXPECT_EQ(score_server::requestLines().size(), heard) << p.error;
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// A list of 214 records and its '@', 2997 bytes.
std::string longList() {
    std::string text;
    for (int i = 0; i < 214; ++i)
        text += "WORLD#50000#3#";
    return text + "@";
}

// A reply whose connection closes before the length its headers gave, or
// before the list's '@' where no length tells (chunked, HTTP/1.0), or a
// reply with no list: World shows its error and no row of it, keeps
// nothing for the cooldown and asks again when pressed again; a
// submission answered short of its length is not reported done.
TEST_F(HofServer, AReplyCutShortIsAnError) {
    const std::string all = std::to_string(longList().size() - 1); // every record, no '@'
    const struct {
        std::string behaviour;
        std::string body;
    } cases[] = {
        {"kind=cut&bytes=1000", longList()},
        {"kind=chunkcut&bytes=1000", longList()},  // within a chunk announced whole
        {"kind=chunked&bytes=" + all, longList()}, // no '@' and no final chunk
        {"kind=nolength&bytes=1000", longList()},  // HTTP/1.0 without a length
        {"kind=ok", ""},                           // an empty 200
        {"kind=status&code=204", longList()},
    };
    for (const auto& c : cases) {
        restart();
        ASSERT_TRUE(score_server::setBody(0, 0, 0, c.body));
        ASSERT_TRUE(score_server::order("/behave?" + c.behaviour));
        DWORD took = 0;
        const HofView world = press(kWorldX, took);
        EXPECT_EQ(first(world), "ERROR GETTING HISCORES") << c.behaviour;
        EXPECT_TRUE(world.localView) << c.behaviour;
        EXPECT_LT(took, 5000u) << c.behaviour;
        EXPECT_STREQ(g_onlineHiscores[0][0].name, "") << c.behaviour;
        EXPECT_EQ(g_onlineHiscores[0][0].score, 0) << c.behaviour;
        idle(kHofMessageFrames);
        const HofView after = idle(1);
        EXPECT_TRUE(after.localView) << c.behaviour;
        EXPECT_EQ(after.rows, g_hiscores[0]) << c.behaviour;
        // Within 20 s of the first: World asks the server again.
        const size_t heard = score_server::requestLines().size();
        const HofView again = press(kWorldX, took);
        EXPECT_EQ(first(again), "ERROR GETTING HISCORES") << c.behaviour;
        EXPECT_TRUE(again.localView) << c.behaviour;
        EXPECT_GT(score_server::requestLines().size(), heard) << c.behaviour;
    }

    restart();
    ASSERT_TRUE(score_server::order("/behave?kind=cut&bytes=1")); // "O" of "OK"
    DWORD took = 0;
    const HofView submit = press(kSubmitX, took);
    EXPECT_EQ(first(submit), "ERROR SUBMITTING HISCORES");
    EXPECT_FALSE(g_hofSubmitOk);
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// The submission succeeds, then the download of the lists that follows its
// message fails: the error shows over the local view within one round's
// deadline, and after it the local rows, never an online list that did not
// come whole.
TEST_F(HofServer, AFailedDownloadAfterASubmissionLeavesTheLocalView) {
    const std::string all = std::to_string(longList().size() - 1); // every record, no '@'
    const struct {
        std::string failure;
        std::string body; // of the first list
        size_t heard;     // at most: the withdrawal, the submission and the lists asked for
    } cases[] = {
        {"kind=status&code=404", longList(), 6}, // all four lists fail
        {"kind=cut&bytes=1000", longList(), 3},  // out of reach at the first: no more are asked for
        {"kind=delay&ms=9000", longList(),
         4}, // the first comes, the second is given up with the round
        // The first list cut before its '@' where no length tells: the
        // other lists are still asked for.
        {"kind=chunkcut&bytes=1000", longList(), 6},
        {"kind=chunked&bytes=" + all, longList(), 6},
        {"kind=nolength&bytes=1000", longList(), 6},
        {"kind=ok", "", 6}, // an empty 200
    };
    for (const auto& c : cases) {
        const char* failure = c.failure.c_str();
        restart();
        ASSERT_TRUE(score_server::setBody(0, 0, 0, c.body));
        DWORD took = 0;
        const HofView submitted = press(kSubmitX, took);
        ASSERT_EQ(first(submitted), "HISCORES SUBMITTED OK") << failure;
        ASSERT_TRUE(score_server::order(std::string("/behave?") + failure));
        idle(kHofMessageFrames - 2);
        const DWORD start = GetTickCount();
        int errorOverLocal = 0;
        for (int i = 0; i < kHofMessageFrames; ++i) {
            const HofView view = idle(1);
            if (i == 0) took = GetTickCount() - start; // the frame that downloads
            errorOverLocal += first(view) == "ERROR GETTING HISCORES" && view.localView;
        }
        EXPECT_EQ(errorOverLocal, kHofMessageFrames) << failure;
        EXPECT_LT(took, kRoundMs + 3000) << failure;
        const HofView after = idle(1);
        EXPECT_EQ(first(after), "") << failure;
        EXPECT_TRUE(after.localView) << failure;
        ASSERT_NE(after.rows, nullptr) << failure;
        EXPECT_EQ(after.rows, g_hiscores[0]) << failure;
        EXPECT_STREQ(after.rows[0].name, "ANNA B") << failure;
        EXPECT_EQ(after.rows[0].score, 15000) << failure;
        const size_t heard = score_server::requestLines().size();
        EXPECT_GE(heard, 3u) << failure;
        EXPECT_LE(heard, c.heard) << failure;
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// Leaving while "PLEASE WAIT..." shows ends the submission's round before
// its download: back on the screen, World downloads the lists.
TEST_F(HofServer, WorldAfterLeavingDuringTheWaitDownloads) {
    ASSERT_TRUE(score_server::setBody(0, 0, 0, "WORLD#50000#3#@"));
    DWORD took = 0;
    const HofView submitted = press(kSubmitX, took);
    ASSERT_EQ(first(submitted), "HISCORES SUBMITTED OK");
    idle(40);
    tap(160, kBarY);
    ASSERT_EQ(g_screen, GameScreen::MainMenu);
    enterScreen(GameScreen::HallOfFame);
    settle();
    ASSERT_TRUE(score_server::order("/reset"));
    ASSERT_TRUE(score_server::setBody(0, 0, 0, "WORLD#50000#3#@"));
    const HofView clicked = tap(kWorldX, kBarY);
    EXPECT_STREQ(clicked.waitingText, "GETTING ONLINE HISCORES...");
    idle(1);
    const HofView view = idle(1);
    EXPECT_EQ(score_server::requestLines().size(), 4u);
    EXPECT_FALSE(view.localView);
    ASSERT_EQ(view.rows, g_onlineHiscores[0]);
    EXPECT_STREQ(view.rows[0].name, "WORLD");
    EXPECT_EQ(view.rows[0].score, 50000);
}

} // namespace
