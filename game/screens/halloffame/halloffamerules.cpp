// The hall of fame's rules for one frame.
#include "game/screens/halloffame/halloffamerules.h"

#include <cmath>
#include <cstdlib>

#include "game/play/newgame.h"
#include "game/screens/common/screentable.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/online/onlinehiscores.h"
#include "game/screens/sound/playsound.h"

int32_t g_hofPressX = 0, g_hofPressY = 0;
uint32_t g_hofPressTime = 0, g_hofReleaseTime = 0;
float g_hofVelocity = 0.0f;
float g_hofFriction = 0.95f;
float g_hofFrictionGrowth = 0.012f;
int32_t g_hofDownloadState = 0;
int32_t g_hofSubmitState = 0;
int32_t g_hofSubmitMessageFrames = 0;
int32_t g_hofErrorFrames = 0;
uint32_t g_hofOnlineCooldownEnd = 0;
bool g_hofOnlineListsWhole = false;

namespace {

constexpr int32_t kPressGuard = 30; // frames before a press registers
constexpr int32_t kClickGuard = 10; // frames before a click acts
constexpr int32_t kPeriodGuard = 50;
constexpr float kRowTop = 147.0f;
constexpr float kRowBottom = 390.0f;
constexpr float kRowStep = 27.0f;
constexpr int32_t kFlickAcross = 130; // sideways flick to change the list
constexpr int32_t kFlickSlack = 100;  // the other direction must stay below this
constexpr float kFlickReach = 160.0f; // a vertical flick counts this far at most
constexpr float kFlickRowsPerPixel = 1.0f / 40.0f;
constexpr float kDragRowsPerPixel = 1.0f / 20.0f;
constexpr float kStillVelocity = 0.0033f;
// Boxes a press and its release must both lie in (edges outside): the list
// line (its top by view, any x), the period line of the online view, and
// the bottom bar's three buttons below kButtonsTop.
constexpr int32_t kListLineTopLocal = 82;
constexpr int32_t kListLineTopOnline = 68;
constexpr int32_t kListLineHeight = 40;
constexpr int32_t kPeriodLineTop = 108;
constexpr int32_t kPeriodLineBottom = 138;
constexpr int32_t kButtonsTop = 433;
constexpr int32_t kMenuButtonLeft = 120;
constexpr int32_t kMenuButtonRight = 209;
constexpr float kMessageY = 235.0f;
constexpr float kSecondMessageY = 252.0f;

bool between(int32_t v, int32_t low, int32_t high) {
    return v > low && v < high;
}

// Both the press and the pointer now lie strictly between low and high.
bool bothBetween(int32_t pressed, int32_t now, int32_t low, int32_t high) {
    return between(pressed, low, high) && between(now, low, high);
}

void clickHandled() {
    g_hofReleased = false;
    g_screenFrames = 0;
}

void rememberList() {
    g_viewDifficulty = g_difficulty;
    g_viewTimeTrial = g_timeTrial;
}

// Empties the online tables and asks for the four lists in one round, every
// one after a list the server did not give, none after one it could not be
// reached for (or once the round's time is out). True when all four came.
bool downloadAll(const HofOnline& online) {
    static const int kLists[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    online.startRound();
    online.clear();
    bool all = true;
    for (const auto& list : kLists) {
        const WebOutcome got = online.download(list[0], list[1]);
        all = all && got == WebOutcome::Reply;
        if (got == WebOutcome::Unreachable) break;
    }
    g_hofOnlineListsWhole = all;
    return all;
}

// One message at a time: a new one replaces the one showing.
void showDownloadError() {
    g_hofSubmitMessageFrames = 0;
    g_hofErrorFrames = kHofMessageFrames;
}

void showSubmissionResult() {
    g_hofErrorFrames = 0;
    g_hofSubmitMessageFrames = kHofMessageFrames;
}

void startCooldown(uint32_t now) {
    g_hofOnlineCooldownEnd = now + kHofCooldownMs;
}

void trackPointer(const PointerInput& in, uint32_t now) {
    if (in.down && g_screenFrames > kPressGuard) {
        if (!g_hofPressed) {
            g_hofPressX = in.x;
            g_hofPressY = in.y;
            g_hofPressTime = now;
        }
        g_hofPressed = true;
    }
    if (!in.down && g_hofPressed) {
        g_hofScroll += g_hofDragOffset;
        g_hofDragOffset = 0.0f;
        g_hofPressed = false;
        g_hofReleased = true;
        g_hofReleaseTime = now;
    }
}

void addMessage(HofView& view, int& n, const char* text, float y) {
    view.messages[n] = text;
    view.messageY[n++] = y;
}

// Downloads the four lists: the online view from the top and the cooldown
// when all came, else the error. True when all came.
bool downloadAndShow(uint32_t now, const HofOnline& online) {
    if (!downloadAll(online)) {
        showDownloadError();
        return false;
    }
    g_hofScroll = 0.0f;
    startCooldown(now);
    return true;
}

// The message that replaces the rows while it lasts, else the rows.
void messagesOrRows(HofView& view, uint32_t now, const HofOnline& online) {
    int n = 0;
    const bool submission = g_hofSubmitMessageFrames > 0;
    if (submission) {
        --g_hofSubmitMessageFrames;
        // After a successful submission, the frame in which its message
        // ends downloads the online lists and shows them; when they do not
        // all come, the local ones stay in view, as after World.
        if (g_hofSubmitOk && g_hofSubmitMessageFrames == 0)
            g_localView = !downloadAndShow(now, online);
    }
    // A download that failed in this frame shows its error in place of the
    // submission's message at once.
    if (g_hofErrorFrames > 0) {
        --g_hofErrorFrames;
        addMessage(view, n, "ERROR GETTING HISCORES", kMessageY);
    } else if (submission && !g_hofSubmitOk) {
        addMessage(view, n, "ERROR SUBMITTING HISCORES", kMessageY);
    } else if (submission) {
        addMessage(view, n, "HISCORES SUBMITTED OK", kMessageY);
        addMessage(view, n, "PLEASE WAIT...", kSecondMessageY);
    }
    if (n > 0) return;
    if (g_hofScroll + g_hofDragOffset < 0.0f) g_hofDragOffset = 0.0f;
    view.rows = hofRowsInView();
    hofRowLayout(g_hofScroll + g_hofDragOffset, view.rowLayout);
}

void bottomButtons(const PointerInput& in, uint32_t now) {
    if (g_hofPressY <= kButtonsTop || in.y <= kButtonsTop || g_screenFrames <= kClickGuard) return;
    const bool menu = bothBetween(g_hofPressX, in.x, kMenuButtonLeft, kMenuButtonRight);
    const bool submit = bothBetween(g_hofPressX, in.x, 0, kMenuButtonLeft);
    const bool world = bothBetween(g_hofPressX, in.x, kMenuButtonRight, kWindowWidth);
    if (!menu && !submit && !world) return;
    g_menuChoice = 0;
    g_menuFrames = 0;
    playSound(SoundId::Key);
    clickHandled();
    const bool cooled = now > g_hofOnlineCooldownEnd;
    if (menu) {
        stopGameSong();
        if (!g_hofFromMenu) startMenuSong();
        enterScreen(GameScreen::MainMenu);
    } else if (submit) {
        if (cooled) g_hofSubmitState = 2;
    } else if (!g_localView) {
        g_localView = true; // Local
    } else if (cooled || !g_hofOnlineListsWhole) {
        g_hofDownloadState = 2; // World: the view changes when the lists come
    } else {
        g_localView = false; // World within the cooldown: the lists kept
    }
}

void clicks(const PointerInput& in, uint32_t now) {
    const int32_t top = g_localView ? kListLineTopLocal : kListLineTopOnline;
    if (bothBetween(g_hofPressY, in.y, top, top + kListLineHeight) &&
        g_screenFrames > kClickGuard) {
        g_hofScroll = 0.0f;
        playSound(SoundId::Key);
        hofNextList();
        clickHandled();
    } else if (!g_localView && bothBetween(g_hofPressY, in.y, kPeriodLineTop, kPeriodLineBottom) &&
               g_screenFrames > kPeriodGuard) {
        g_allTimeView = !g_allTimeView;
        playSound(SoundId::Key);
        g_hofDownloadState = 2;
        clickHandled();
    }
    rememberList();
    if (g_hofReleased) bottomButtons(in, now);
}

void flick(const PointerInput& in) {
    g_hofReleased = false;
    const int32_t dx = g_hofPressX - in.x;
    const int32_t dy = g_hofPressY - in.y;
    if (std::abs(dy) < kFlickSlack && g_screenFrames > kClickGuard &&
        (dx > kFlickAcross || dx < -kFlickAcross)) {
        if (dx > 0)
            hofNextList();
        else
            hofPreviousList();
        g_screenFrames = 0;
        g_hofScroll = 0.0f;
        rememberList();
        playSound(SoundId::Key);
    }
    if (std::abs(dx) < kFlickSlack) {
        const float reach = std::fmax(-kFlickReach, std::fmin(kFlickReach, static_cast<float>(dy)));
        g_hofVelocity =
            std::fmax(-kHofMaxVelocity,
                      std::fmin(kHofMaxVelocity, g_hofVelocity + reach * kFlickRowsPerPixel));
        g_hofFriction = 0.85f;
        g_hofFrictionGrowth = 0.0025f;
    }
}

// The speed slows by the friction factor, which itself creeps up by a
// growth that fades, but only as far as kHofMaxFriction: were it let near 1,
// a fast list would hardly slow down any more and crawl on for hours.
void momentum() {
    g_hofDragOffset = 0.0f;
    g_hofScroll = std::fmax(0.0f, std::fmin(kHofMaxScroll, g_hofScroll + g_hofVelocity));
    if (!(std::fabs(g_hofVelocity) > kStillVelocity)) {
        g_hofVelocity = 0.0f;
        return;
    }
    g_hofVelocity *= g_hofFriction;
    g_hofFriction = std::fmin(kHofMaxFriction, g_hofFriction * (1.0f + g_hofFrictionGrowth));
    g_hofFrictionGrowth *= 0.99f;
}

void flicksAndScroll(const PointerInput& in, uint32_t now) {
    if (g_hofReleased && g_hofReleaseTime - g_hofPressTime < kHofFlickMs) flick(in);
    if (!g_hofPressed || now - g_hofPressTime <= kHofFlickMs) {
        momentum();
        return;
    }
    g_hofVelocity = 0.0f;
    if (std::abs(g_hofPressX - in.x) < kFlickSlack)
        g_hofDragOffset = static_cast<float>(g_hofPressY - in.y) * kDragRowsPerPixel;
}

void normalView(HofView& view, const PointerInput& in, uint32_t now, const HofOnline& online) {
    view.normal = true;
    view.localView = g_localView;
    if (g_viewTimeTrial != -1) g_timeTrial = g_viewTimeTrial;
    if (g_viewDifficulty != -1) g_difficulty = g_viewDifficulty;
    view.list = hofListInView();
    view.allTimeView = g_allTimeView;
    messagesOrRows(view, now, online);
    if (g_hofReleased) clicks(in, now);
    flicksAndScroll(in, now);
}

// The two-frame wait of a talk with the server: in a frame of state 2 or
// more the waiting picture shows and the state counts down; in the frame of
// state 1 it shows again (the frame before is on screen while the talk
// blocks), the state ends and the caller talks: true.
bool waitOrTalk(int32_t& state, HofView& view, const char* text) {
    if (state <= 0) return false;
    view.waitingText = text;
    view.waitingLocal = g_localView;
    if (state >= 2) {
        --state;
        return false;
    }
    state = 0;
    return true;
}

void downloadStep(HofView& view, uint32_t now, const HofOnline& online) {
    if (!waitOrTalk(g_hofDownloadState, view, "GETTING ONLINE HISCORES...")) return;
    g_localView = !downloadAndShow(now, online);
}

void submitStep(HofView& view, uint32_t now, const HofOnline& online) {
    if (!waitOrTalk(g_hofSubmitState, view, "SUBMITTING HISCORES...")) return;
    // Whatever comes of it, the server's lists may have changed.
    g_hofOnlineListsWhole = false;
    online.startRound();
    g_hofSubmitOk = online.submit();
    if (g_hofSubmitOk) startCooldown(now);
    showSubmissionResult();
}

} // namespace

int hofListInView() {
    if (g_timeTrial == 1) return kHofTimeTrialList;
    return clampDifficulty(g_difficulty);
}

void hofNextList() {
    const int list = hofListInView();
    g_timeTrial = list == 2 ? 1 : 0;
    g_difficulty = list == 2 ? 1 : list == kHofTimeTrialList ? 0 : list + 1;
}

void hofPreviousList() {
    const int list = hofListInView();
    g_timeTrial = list == 0 ? 1 : 0;
    g_difficulty = list == 0 ? 1 : list == kHofTimeTrialList ? 2 : list - 1;
}

void hofRowLayout(float position, HofRow rows[kHofRowsDrawn]) {
    const int first = static_cast<int>(position);
    const float f = static_cast<float>(first) - position;
    for (int k = 0; k < kHofRowsDrawn; ++k) {
        HofRow& row = rows[k];
        row.y = kRowTop + kRowStep * static_cast<float>(k) + kRowStep * f;
        row.alpha = row.y < kRowTop ? f + 1.0f : row.y > kRowBottom ? -f : 1.0f;
        const int place = first + k + 1;
        row.place = place >= 1 && place <= kHiscoreRows ? place : 0;
    }
}

const HiscoreEntry* hofRowsInView() {
    const int list = hofListInView();
    if (g_localView) return list == kHofTimeTrialList ? g_timeHiscores : g_hiscores[list];
    return list == kHofTimeTrialList ? g_onlineTimeHiscores : g_onlineHiscores[list];
}

HofView hallOfFameFrame(const PointerInput& in, uint32_t now, const HofOnline& online) {
    HofView view = {};
    trackPointer(in, now);
    if (g_hofSubmitState == 0 && g_hofDownloadState == 0) normalView(view, in, now, online);
    downloadStep(view, now, online);
    submitStep(view, now, online);
    // A release that was neither a click nor a flick is dropped here: left
    // pending it would press whatever button the pointer later crosses.
    g_hofReleased = false;
    g_screenFrames += 1;
    return view;
}
