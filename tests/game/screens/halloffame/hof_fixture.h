// The hall of fame driven frame by frame with scripted pointer input and
// the game clock: a recording online client (or the real one), the
// recording audio of the screens around the play, and a fresh screen state.
#pragma once
#include <string>
#include <vector>

#include "game/screens/core/gameclock.h"
#include "game/screens/halloffame/halloffamerules.h"
#include "tests/game/screens/common/screen_fixture.h"

struct OnlineLog {
    std::vector<std::string> calls; // "round", "clear", "list M D", "submit"
    WebOutcome listAnswer = WebOutcome::Reply;
    bool submitAnswers = true;
};
extern OnlineLog g_onlineLog;
extern const HofOnline kRecordingOnline;

constexpr uint32_t kFrameMs = 11;

class HofTest : public ScreenTest {
  protected:
    void SetUp() override;
    // One frame with the pointer as given; the clock moves on by a frame.
    HofView frame(bool down, int x, int y);
    // Frames with the button up at (x, y).
    HofView idle(int frames, int x = 160, int y = 300);
    // A press and its release at once at (x, y): a click, and a flick that
    // moves nothing.
    HofView tap(int x, int y);
    // A press at (160, fromY) held past a flick's time, then dragged to
    // (toX, toY) and held there for two frames: the second one's view shows
    // the drag. The button stays down.
    HofView holdAndDrag(int fromY, int toY, int toX = 160);
    // The frames the screen ignores presses for after entry or a click.
    void settle() { idle(31); }
    HofOnline online_ = kRecordingOnline;
};
