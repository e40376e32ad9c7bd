// The recording online client and the frame driver.
#include "tests/game/screens/halloffame/hof_fixture.h"

#include "game/play/newgame.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/common/screenstate.h"

// Shared by the recording functions and the tests. HofTest::SetUp resets it.
OnlineLog g_onlineLog;

namespace {

void recordRound() {
    g_onlineLog.calls.push_back("round");
}
void recordClear() {
    g_onlineLog.calls.push_back("clear");
}
// Mode and difficulty go into the record, so a test sees which lists were asked for and in what
// order.
WebOutcome recordList(int mode, int diff) {
    g_onlineLog.calls.push_back("list " + std::to_string(mode) + " " + std::to_string(diff));
    return g_onlineLog.listAnswer;
}
// Answers with whatever the test put in g_onlineLog, so each test picks success or failure.
bool recordSubmit() {
    g_onlineLog.calls.push_back("submit");
    return g_onlineLog.submitAnswers;
}

} // namespace

// The functions in HofOnline order: round, clear, list and submit. Each HofTest copies them into
// online_.
const HofOnline kRecordingOnline = {recordRound, recordClear, recordList, recordSubmit};

void HofTest::SetUp() {
    ScreenTest::SetUp();
    g_onlineLog = OnlineLog();
    clearOnlineHiscores();
    g_screen = GameScreen::HallOfFame;
    // 31 frames already on the screen, the same count settle idles, so presses are taken from the
    // first frame.
    g_screenFrames = 31;
    g_hofFromMenu = true;
    g_hofSubmitOk = false;
    g_hofPressed = g_hofReleased = false;
    g_hofScroll = g_hofDragOffset = g_hofVelocity = 0.0f;
    g_hofFriction = 0.95f;
    g_hofFrictionGrowth = 0.012f;
    g_hofDownloadState = g_hofSubmitState = 0;
    g_hofSubmitMessageFrames = g_hofErrorFrames = 0;
    g_hofOnlineCooldownEnd = 0;
    g_hofOnlineListsWhole = false;
    g_localView = g_allTimeView = true;
    g_viewTimeTrial = g_viewDifficulty = -1;
    g_difficulty = Difficulty::Easy;
    g_timeTrial = 0;
}

HofView HofTest::frame(bool down, int x, int y) {
    // The view returned is the one for the time before the clock steps. The step makes each later
    // frame fall kFrameMs later.
    const HofView view = hallOfFameFrame({down, x, y}, g_now, online_);
    g_now += kFrameMs;
    return view;
}

HofView HofTest::idle(int frames, int x, int y) {
    HofView view = {};
    for (int i = 0; i < frames; ++i)
        view = frame(false, x, y);
    return view;
}

HofView HofTest::tap(int x, int y) {
    frame(true, x, y);
    // The press and the release fall in consecutive frames. The release frame's view is returned.
    return frame(false, x, y);
}

HofView HofTest::holdAndDrag(int fromY, int toY, int toX) {
    frame(true, 160, fromY);
    // Jumping the clock past the flick time makes the press count as held rather than as a flick.
    g_now += kHofFlickMs + 50;
    frame(true, toX, toY);
    return frame(true, toX, toY);
}
