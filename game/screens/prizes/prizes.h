// The prizes showcase: the fifteen prize pictures with their press areas, the
// info panel of the last prize pressed (ten seconds from the last frame the
// button was down on it), the introduction while nothing is owned and no
// prize was pressed in this run, the hint panel and the back button.
#pragma once
#include <cstdint>

#include "game/play/sheets.h"
#include "game/screens/common/pointer.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/saved/prizecounters.h"

constexpr int32_t kPrizesInputGuard = 30;
constexpr uint32_t kPrizeInfoMs = 10000;
// The hint shows for a while after each entry once the introduction is gone.
constexpr uint32_t kPrizesHintMs = 5000;

extern uint8_t g_prizeInfo[kPrizeCount]; // the prize whose panel shows (at most one set)
extern uint32_t g_prizeInfoEndTime;
extern uint8_t g_prizesIntro; // 1 until the first press on a prize in this run
extern uint32_t g_prizesHintEndTime;

// One picture of the page, in drawing order.
struct PrizeTile {
    PrizeId id;
    int left, right, top, bottom; // exclusive press area
    CellId owned;                 // the picture when owned
    CellId silhouette;            // the cell drawn dark when not owned
    int ownedX, ownedY, otherX, otherY;
    float ownedZoom, otherZoom;
    int countX, countY;
};
extern const PrizeTile kPrizeTiles[kPrizeCount];

constexpr int32_t kPrizesTimeout = 14400;

// The screen opens: its frame count and time-out start, and the hint is timed
// from now (g_now) when the introduction is gone.
void enterPrizes(GameScreen from);
// One tile's press test (the tiles are tested in drawing order, so the later
// of two overlapping areas wins).
void pressPrizeTile(int tile, const PointerInput& in, uint32_t now);
// The back button acts on the press past the guard.
void prizesBack(const PointerInput& in);
// The introduction shows.
bool showPrizesIntro();
// The tile whose panel shows now; -1 for none.
int shownPrizeInfo(uint32_t now);
bool showPrizesHint(uint32_t now);

// One frame of the prizes showcase (Windows build only).
void runPrizesScreen();
