// The hall of fame's buttons: World and Local, Submit and the menu, with
// the two-frame waits, the 180-frame messages and the 20-second cooldown,
// over a recording online client.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/screens/halloffame/halloffamerules.h"
#include "game/screens/sound/sound.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "tests/game/screens/halloffame/hof_fixture.h"

namespace {

using HofButtons = HofTest;

// Button centres on the bottom bar.
constexpr int kSubmitX = 60, kMenuX = 160, kWorldX = 260, kBarY = 450;

const std::vector<std::string> kFourLists = {"round",    "clear",    "list 0 0",
                                             "list 0 1", "list 0 2", "list 1 0"};

std::string message(const HofView& view, int i) {
    return view.messages[i] ? view.messages[i] : "";
}

TEST_F(HofButtons, WorldWaitsTwoFramesThenDownloadsTheFourLists) {
    const HofView clicked = tap(kWorldX, kBarY);
    ASSERT_NE(clicked.waitingText, nullptr);
    EXPECT_STREQ(clicked.waitingText, "GETTING ONLINE HISCORES...");
    EXPECT_TRUE(clicked.waitingLocal);
    EXPECT_TRUE(g_onlineLog.calls.empty()); // the wait shows before the download
    EXPECT_EQ(g_audioLog.samples.size(), 1u);
    g_hofScroll = 12.0f;
    const uint32_t downloadTime = g_now;
    const HofView waited = idle(1);
    EXPECT_STREQ(waited.waitingText, "GETTING ONLINE HISCORES...");
    EXPECT_FALSE(waited.normal);
    EXPECT_EQ(g_onlineLog.calls, kFourLists);
    EXPECT_FALSE(g_localView);
    EXPECT_FLOAT_EQ(g_hofScroll, 0.0f);
    EXPECT_EQ(g_hofOnlineCooldownEnd, downloadTime + kHofCooldownMs);
    const HofView online = idle(1);
    EXPECT_TRUE(online.normal);
    EXPECT_FALSE(online.localView);
    EXPECT_EQ(online.waitingText, nullptr);
    EXPECT_EQ(online.rows, g_onlineHiscores[0]);
}

TEST_F(HofButtons, AFailedDownloadShowsItsErrorForOneHundredEightyFrames) {
    g_onlineLog.listAnswer = WebOutcome::NoReply;
    tap(kWorldX, kBarY);
    idle(1);
    EXPECT_EQ(g_onlineLog.calls, kFourLists); // all four even when they fail
    EXPECT_TRUE(g_localView);
    EXPECT_EQ(g_hofOnlineCooldownEnd, 0u);
    for (int i = 0; i < kHofMessageFrames; ++i) {
        const HofView view = idle(1);
        ASSERT_EQ(message(view, 0), "ERROR GETTING HISCORES") << i;
        EXPECT_FLOAT_EQ(view.messageY[0], 235.0f);
        EXPECT_EQ(view.messages[1], nullptr);
    }
    EXPECT_EQ(idle(1).messages[0], nullptr);
}

TEST_F(HofButtons, AServerOutOfReachEndsTheRoundAtOnce) {
    // World: the first list finds no server; the other three are not tried.
    g_onlineLog.listAnswer = WebOutcome::Unreachable;
    tap(kWorldX, kBarY);
    idle(1);
    EXPECT_EQ(g_onlineLog.calls, (std::vector<std::string>{"round", "clear", "list 0 0"}));
    EXPECT_TRUE(g_localView);
    EXPECT_EQ(g_hofOnlineCooldownEnd, 0u);
    EXPECT_EQ(message(idle(1), 0), "ERROR GETTING HISCORES");
    // The download after a submission.
    restart();
    g_onlineLog.listAnswer = WebOutcome::Unreachable;
    tap(kSubmitX, kBarY);
    idle(kHofMessageFrames + 1); // submitted, and the message ends with the download
    EXPECT_EQ(g_onlineLog.calls,
              (std::vector<std::string>{"round", "submit", "round", "clear", "list 0 0"}));
    EXPECT_EQ(message(idle(1), 0), "ERROR GETTING HISCORES");
}

TEST_F(HofButtons, ASubmissionShowsItsResultThenDownloads) {
    tap(kSubmitX, kBarY);
    EXPECT_TRUE(g_onlineLog.calls.empty());
    const uint32_t submitTime = g_now;
    const HofView submitting = idle(1);
    EXPECT_STREQ(submitting.waitingText, "SUBMITTING HISCORES...");
    EXPECT_EQ(g_onlineLog.calls, (std::vector<std::string>{"round", "submit"}));
    EXPECT_TRUE(g_hofSubmitOk);
    EXPECT_EQ(g_hofOnlineCooldownEnd, submitTime + kHofCooldownMs);
    for (int i = 0; i < kHofMessageFrames - 1; ++i) {
        const HofView view = idle(1);
        ASSERT_EQ(message(view, 0), "HISCORES SUBMITTED OK") << i;
        EXPECT_EQ(message(view, 1), "PLEASE WAIT...");
        EXPECT_FLOAT_EQ(view.messageY[1], 252.0f);
    }
    EXPECT_EQ(g_onlineLog.calls.size(), 2u); // the round and the submission
    EXPECT_TRUE(g_localView);
    const uint32_t downloadTime = g_now;
    const HofView last = idle(1);
    EXPECT_EQ(message(last, 0), "HISCORES SUBMITTED OK");
    std::vector<std::string> expected = {"round", "submit"};
    expected.insert(expected.end(), kFourLists.begin(), kFourLists.end());
    EXPECT_EQ(g_onlineLog.calls, expected);
    EXPECT_FALSE(g_localView);
    EXPECT_EQ(g_hofOnlineCooldownEnd, downloadTime + kHofCooldownMs);
    EXPECT_EQ(idle(1).rows, g_onlineHiscores[0]);
}

TEST_F(HofButtons, WhenTheDownloadAfterASubmissionFailsOnlyItsErrorShows) {
    g_onlineLog.listAnswer = WebOutcome::NoReply;
    tap(kSubmitX, kBarY);
    idle(1); // submitted
    idle(kHofMessageFrames - 1);
    // The frame in which the submission's message ends downloads, fails and
    // shows the error alone.
    const HofView failed = idle(1);
    EXPECT_EQ(message(failed, 0), "ERROR GETTING HISCORES");
    EXPECT_EQ(failed.messages[1], nullptr);
    for (int i = 1; i < kHofMessageFrames; ++i) {
        const HofView view = idle(1);
        ASSERT_EQ(message(view, 0), "ERROR GETTING HISCORES") << i;
        ASSERT_EQ(view.messages[1], nullptr) << i;
    }
    EXPECT_EQ(idle(1).messages[0], nullptr);
}

// The online tables hold no whole download after the download that follows
// a submission failed: its error shows over the local view, and after it
// the local rows.
TEST_F(HofButtons, WhenTheDownloadAfterASubmissionFailsTheLocalListsShow) {
    for (WebOutcome failure : {WebOutcome::NoReply, WebOutcome::Unreachable}) {
        restart();
        g_onlineLog.listAnswer = failure;
        tap(kSubmitX, kBarY);
        idle(kHofMessageFrames); // submitted, and its message up to the download
        for (int i = 0; i < kHofMessageFrames; ++i) {
            const HofView view = idle(1);
            ASSERT_EQ(message(view, 0), "ERROR GETTING HISCORES") << i;
            ASSERT_TRUE(view.localView) << i;
        }
        const HofView after = idle(1);
        EXPECT_EQ(after.messages[0], nullptr);
        EXPECT_TRUE(after.localView);
        EXPECT_EQ(after.rows, g_hiscores[0]);
        EXPECT_TRUE(g_localView);
    }
}

// World within 20 s of a success shows the online lists without asking
// again only while they hold a whole download; after a round that failed
// or was left before its download, World asks for the lists again.
TEST_F(HofButtons, WorldAfterAFailedOrAbandonedRoundDownloadsAgain) {
    const struct {
        const char* what;
        std::function<void()> before; // leaves the screen in the local view
        std::vector<std::string> calls;
    } cases[] = {
        {"the screen was left during the wait after a submission",
         [this] {
             tap(kSubmitX, kBarY);
             idle(40);
             tap(kMenuX, kBarY);
             enterScreen(GameScreen::HallOfFame);
         },
         {"round", "submit"}},
        {"the period line's download failed after a whole one",
         [this] {
             tap(kWorldX, kBarY);
             idle(60); // downloaded, online view, 50 frames past the click
             g_onlineLog.listAnswer = WebOutcome::NoReply;
             tap(160, 120);
             idle(kHofMessageFrames + 1);
             g_onlineLog.listAnswer = WebOutcome::Reply;
         },
         {"round", "clear", "list 0 0", "list 0 1", "list 0 2", "list 1 0", "round", "clear",
          "list 0 0", "list 0 1", "list 0 2", "list 1 0"}},
        {"the download after a submission failed",
         [this] {
             g_onlineLog.listAnswer = WebOutcome::NoReply;
             tap(kSubmitX, kBarY);
             idle(2 * kHofMessageFrames + 1); // submitted, the download failed, its error
             g_onlineLog.listAnswer = WebOutcome::Reply;
         },
         {"round", "submit", "round", "clear", "list 0 0", "list 0 1", "list 0 2", "list 1 0"}},
    };
    for (const auto& c : cases) {
        restart();
        c.before();
        ASSERT_EQ(g_onlineLog.calls, c.calls) << c.what;
        ASSERT_TRUE(g_localView) << c.what;
        ASSERT_LT(g_now, g_hofOnlineCooldownEnd) << c.what; // still within the 20 s
        settle();
        const HofView clicked = tap(kWorldX, kBarY);
        EXPECT_STREQ(clicked.waitingText, "GETTING ONLINE HISCORES...") << c.what;
        idle(1);
        std::vector<std::string> expected = c.calls;
        expected.insert(expected.end(), kFourLists.begin(), kFourLists.end());
        EXPECT_EQ(g_onlineLog.calls, expected) << c.what;
        const HofView online = idle(1);
        EXPECT_FALSE(online.localView) << c.what;
        EXPECT_EQ(online.rows, g_onlineHiscores[0]) << c.what;
    }
}

TEST_F(HofButtons, ANewMessageReplacesTheOneShowing) {
    g_onlineLog.listAnswer = WebOutcome::NoReply;
    tap(kWorldX, kBarY);
    idle(1); // the download fails: its error shows for 180 frames
    settle();
    ASSERT_EQ(message(idle(1), 0), "ERROR GETTING HISCORES");
    g_onlineLog.listAnswer = WebOutcome::Reply;
    tap(kSubmitX, kBarY); // the cooldown did not start: Submit talks
    idle(1);
    for (int i = 0; i < kHofMessageFrames - 1; ++i) {
        const HofView view = idle(1);
        ASSERT_EQ(message(view, 0), "HISCORES SUBMITTED OK") << i;
        ASSERT_EQ(message(view, 1), "PLEASE WAIT...") << i;
        ASSERT_EQ(view.messages[2], nullptr) << i;
    }
}

TEST_F(HofButtons, LeavingDuringTheSubmissionsMessageAndComingBack) {
    tap(kSubmitX, kBarY);
    idle(1); // submitted
    idle(40);
    ASSERT_EQ(message(idle(1), 0), "HISCORES SUBMITTED OK");
    tap(kMenuX, kBarY);
    ASSERT_EQ(g_screen, GameScreen::MainMenu);
    enterScreen(GameScreen::HallOfFame);
    // Back on the screen: the lists as they are, no message, no talk.
    for (int i = 0; i < kHofMessageFrames + 20; ++i) {
        const HofView view = idle(1);
        ASSERT_TRUE(view.normal) << i;
        ASSERT_EQ(view.messages[0], nullptr) << i << " " << message(view, 0);
        ASSERT_EQ(view.waitingText, nullptr) << i;
    }
    EXPECT_EQ(g_onlineLog.calls, (std::vector<std::string>{"round", "submit"}));
    EXPECT_TRUE(g_localView);
}

TEST_F(HofButtons, EnteringClearsAPendingTalkAndMessages) {
    const GameScreen from[] = {GameScreen::MainMenu, GameScreen::EnterName};
    for (GameScreen screen : from) {
        restart();
        g_hofSubmitState = 1;
        g_hofDownloadState = 2;
        g_hofSubmitMessageFrames = 90;
        g_hofErrorFrames = 12;
        g_hofSubmitOk = true;
        g_screen = screen;
        enterScreen(GameScreen::HallOfFame);
        const HofView view = idle(1);
        EXPECT_TRUE(view.normal);
        EXPECT_EQ(view.messages[0], nullptr);
        EXPECT_EQ(view.waitingText, nullptr);
        idle(kHofMessageFrames);
        EXPECT_TRUE(g_onlineLog.calls.empty()) << static_cast<int>(screen);
    }
}

TEST_F(HofButtons, AFailedSubmissionShowsItsErrorAndDownloadsNothing) {
    g_onlineLog.submitAnswers = false;
    tap(kSubmitX, kBarY);
    idle(1);
    EXPECT_FALSE(g_hofSubmitOk);
    for (int i = 0; i < kHofMessageFrames; ++i)
        ASSERT_EQ(message(idle(1), 0), "ERROR SUBMITTING HISCORES") << i;
    EXPECT_EQ(idle(1).messages[0], nullptr);
    EXPECT_EQ(g_onlineLog.calls, (std::vector<std::string>{"round", "submit"}));
    EXPECT_EQ(g_hofOnlineCooldownEnd, 0u);
    EXPECT_TRUE(g_localView);
}

TEST_F(HofButtons, TheCooldownHoldsOffTheServerForTwentySeconds) {
    tap(kWorldX, kBarY);
    idle(1); // downloaded: online view, cooldown started
    const uint32_t end = g_hofOnlineCooldownEnd;
    settle();
    tap(kSubmitX, kBarY);
    idle(2);
    EXPECT_EQ(g_hofSubmitState, 0);
    settle();
    tap(kWorldX, kBarY); // Local: back to the local lists
    EXPECT_TRUE(g_localView);
    settle();
    tap(kWorldX, kBarY); // World: the online lists again, without a download
    EXPECT_FALSE(g_localView);
    EXPECT_EQ(g_hofDownloadState, 0);
    EXPECT_EQ(g_onlineLog.calls, kFourLists);
    // At the cooldown's end exactly nothing changes yet; a moment after it
    // Submit asks the server again.
    settle();
    g_now = end - kFrameMs;
    tap(kSubmitX, kBarY);
    EXPECT_EQ(g_hofSubmitState, 0);
    settle();
    g_now = end;
    tap(kSubmitX, kBarY);
    EXPECT_EQ(g_hofSubmitState, 1);
    // Local after the cooldown only switches the view.
    idle(200);
    g_localView = false;
    g_now = g_hofOnlineCooldownEnd + 1;
    settle();
    tap(kWorldX, kBarY);
    EXPECT_TRUE(g_localView);
    EXPECT_EQ(g_hofDownloadState, 0);
}

TEST_F(HofButtons, ThePeriodLineDownloadsTheOtherPeriodEvenInTheCooldown) {
    g_localView = false;
    g_hofOnlineCooldownEnd = g_now + kHofCooldownMs;
    idle(20); // 51 frames on the screen
    tap(160, 120);
    EXPECT_FALSE(g_allTimeView);
    EXPECT_EQ(g_hofDownloadState, 1);
    idle(1);
    EXPECT_EQ(g_onlineLog.calls, kFourLists);
    const HofView view = idle(1);
    EXPECT_FALSE(view.allTimeView);
    EXPECT_FALSE(view.localView);
    // Not within 50 frames of the last click, and not in the local view.
    tap(160, 120);
    EXPECT_FALSE(g_allTimeView);
    g_localView = true;
    idle(60);
    tap(160, 120);
    EXPECT_FALSE(g_allTimeView);
}

TEST_F(HofButtons, TheMenuButtonReturnsToTheMenu) {
    const struct {
        bool fromMenu;
        uint32_t gameSong;
        std::vector<std::string> songs;
    } cases[] = {
        {true, 0, {}},
        {false, 33, {"stop 33", "play \\data\\song01"}},
        {false, 0, {"play \\data\\song01"}},
    };
    for (const auto& c : cases) {
        restart();
        g_hofFromMenu = c.fromMenu;
        g_gameMusic = c.gameSong;
        g_menuChoice = 4;
        g_menuFrames = 99;
        tap(kMenuX, kBarY);
        EXPECT_EQ(g_screen, GameScreen::MainMenu);
        EXPECT_EQ(g_menuChoice, 0);
        EXPECT_EQ(g_menuFrames, 0);
        EXPECT_EQ(g_gameMusic, 0u);
        EXPECT_EQ(g_audioLog.songs, c.songs);
        EXPECT_EQ(g_audioLog.samples, std::vector<uint32_t>{sampleHandle(SoundId::Key)});
    }
}

TEST_F(HofButtons, AButtonNeedsThePressAndTheReleaseOnIt) {
    frame(true, kSubmitX, kBarY);
    frame(false, kWorldX, kBarY); // slid from Submit to World
    idle(2);
    EXPECT_EQ(g_hofSubmitState + g_hofDownloadState, 0);
    settle();
    frame(true, kSubmitX, 420); // above the bar
    frame(false, kSubmitX, kBarY);
    idle(2);
    EXPECT_EQ(g_hofSubmitState, 0);
}

TEST_F(HofButtons, AReleaseThatIsNeitherClickNorFlickIsDropped) {
    // A long press on the rows, released there; then the pointer merely
    // crosses the Submit button without a press.
    frame(true, 160, 300);
    g_now += 400;
    frame(true, 160, 300);
    frame(false, 160, 300);
    EXPECT_FALSE(g_hofReleased);
    frame(false, kSubmitX, kBarY);
    frame(false, kSubmitX, kBarY);
    EXPECT_EQ(g_hofSubmitState, 0);
    // Released on the bar, pressed on the rows: no button either.
    frame(true, kSubmitX, 300);
    g_now += 400;
    frame(false, kSubmitX, kBarY);
    idle(3, kSubmitX, kBarY);
    EXPECT_EQ(g_hofSubmitState, 0);
    EXPECT_TRUE(g_onlineLog.calls.empty());
}

TEST_F(HofButtons, NoClickIsTakenDuringAWait) {
    tap(kWorldX, kBarY);
    // The release of a press made during the wait is not kept for later.
    frame(true, kSubmitX, kBarY);
    frame(false, kSubmitX, kBarY);
    idle(3);
    EXPECT_EQ(g_hofSubmitState, 0);
    EXPECT_EQ(g_onlineLog.calls, kFourLists);
}

} // namespace
