// The hall of fame's rules: the local and online lists, ten rows in view,
// changed by a click on the list line or a sideways flick, scrolled by
// vertical flicks with momentum or by holding and dragging; the World/Local
// and Submit buttons with their two-frame waits, their 180-frame messages
// and the 20-second cooldown after a success; the menu button. No online
// row shows that did not come from a whole download. One frame of
// rules returns what that frame draws (HofView); the drawing reads only that.
#pragma once
#include <cstdint>

#include "game/screens/common/pointer.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/saved/hiscores.h"

// The online client as the screen reaches it; tests pass recorders. Each
// talk with the server (the four lists, or a submission) is one round.
struct HofOnline {
    void (*startRound)();
    void (*clear)();
    WebOutcome (*download)(int mode, int diff);
    bool (*submit)();
};

constexpr int32_t kHofMessageFrames = 180;
constexpr uint32_t kHofCooldownMs = 20000;
constexpr uint32_t kHofFlickMs = 250; // a press shorter than this is a flick
constexpr int kHofRowsDrawn = 11;     // ten in view and the one fading in
constexpr float kHofMaxScroll = 90.0f;
// The scroll speed is held within this many rows per frame either way, and
// the friction factor never grows past kHofMaxFriction: every flick ends
// within a few seconds.
constexpr float kHofMaxVelocity = 8.0f;
constexpr float kHofMaxFriction = 0.95f;

extern int32_t g_hofPressX, g_hofPressY;
extern uint32_t g_hofPressTime, g_hofReleaseTime;
extern float g_hofVelocity;        // rows per frame
extern float g_hofFriction;        // speed factor per frame
extern float g_hofFrictionGrowth;  // relative growth of the factor per frame
extern int32_t g_hofDownloadState; // 2 show the wait, 1 show it and download, 0 idle
extern int32_t g_hofSubmitState;   // the same for a submission
extern int32_t g_hofSubmitMessageFrames;
extern int32_t g_hofErrorFrames;
extern uint32_t g_hofOnlineCooldownEnd;
// The online tables hold the four lists of the last round whole, and no
// submission has changed the server's lists since: only then may World show
// them without asking again.
extern bool g_hofOnlineListsWhole;

// One row of the list as drawn: its place (1-100, 0 for none), its y and
// its opacity.
struct HofRow {
    int32_t place;
    float y;
    float alpha;
};

// Lists by number: 0 EASY, 1 NORMAL, 2 HARD, 3 TIMETRIAL.
constexpr int kHofTimeTrialList = 3;

struct HofView {
    bool normal;    // the list view was drawn (steps of the normal view)
    bool localView; // which buttons and headings it drew
    bool allTimeView;
    int list;                // the list named in the list line
    const char* messages[3]; // texts replacing the rows, null-ended
    float messageY[3];
    const HiscoreEntry* rows; // the list drawn when there is no message
    HofRow rowLayout[kHofRowsDrawn];
    const char* waitingText; // the waiting picture, over the rest; null: none
    bool waitingLocal;       // the waiting picture's World (true) or Local cell
};

// The list in view: 3 for the time trial, else the difficulty (0-2).
int hofListInView();
// The next and the previous list: EASY, NORMAL, HARD, TIMETRIAL and round.
void hofNextList();
void hofPreviousList();
// The rows for scroll position p = scroll + drag: first = p truncated,
// f = first - p; row k at y 147 + 27 (k + f), faded above 147 and below 390.
void hofRowLayout(float position, HofRow rows[kHofRowsDrawn]);
// The rows of the list in view, local or online.
const HiscoreEntry* hofRowsInView();

// One frame of the screen's rules, in the screen's order, with the pointer
// as sampled, the game clock now and the online client.
HofView hallOfFameFrame(const PointerInput& in, uint32_t now, const HofOnline& online);
