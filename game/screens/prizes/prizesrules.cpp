// The prizes showcase's rules and layout.
#include "game/screens/prizes/prizes.h"

#include <cstring>

#include "game/screens/common/screentable.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/sound/playsound.h"

// One flag per PrizeId. A tile press clears them all and then sets one, so at most one is set
// after any press. shownPrizeInfo reads it.
uint8_t g_prizeInfo[kPrizeCount] = {};
// The info panel shows while now is below this value. At 0 it never shows, because an unsigned now
// is never below 0.
uint32_t g_prizeInfoEndTime = 0;
// Starts at 1 and is cleared by the first tile press. No code here sets it back, so once dismissed
// the intro stays off for the rest of the run.
uint8_t g_prizesIntro = 1;
// The hint shows while now is below this value. It is set on entering the screen and zeroed by any
// tile press.
uint32_t g_prizesHintEndTime = 0;

// Rows are in drawing order, not PrizeId order: Dog is row 0 but PrizeId 3. Code that needs the id
// reads t.id. When a press falls inside two rows' boxes, the later row wins, because its press
// clears the flag the earlier row set.
const PrizeTile kPrizeTiles[kPrizeCount] = {
    {PrizeId::Dog, 16, 110, 57, 149, CellId::Dog, CellId::Dog, 16, 57, 16, 57, 0.9f, 0.9f, 91, 134},
    {PrizeId::Penguin, 18, 102, 153, 242, CellId::Penguin, CellId::Penguin, 18, 153, 18, 153, 0.9f,
     0.9f, 87, 231},
    {PrizeId::Cow, 220, 308, 153, 239, CellId::Cow, CellId::Cow, 220, 153, 220, 153, 0.92f, 0.92f,
     288, 221},
    {PrizeId::GoldTrophy, 113, 207, 178, 282, CellId::GoldTrophy, CellId::GoldTrophy, 113, 178, 113,
     180, 1.1f, 1.0f, 199, 239},
    {PrizeId::Spaceship, 28, 84, 312, 475, CellId::Spaceship, CellId::Spaceship, 28, 312, 28, 312,
     0.9f, 0.9f, 88, 451},
    // The silver disk's silhouette is the gold disk's picture.
    {PrizeId::SilverDisk, 26, 82, 257, 311, CellId::SilverDisk, CellId::GoldDisk, 27, 257, 27, 257,
     1.0f, 1.0f, 75, 305},
    {PrizeId::GoldDisk, 239, 293, 257, 311, CellId::GoldDisk, CellId::GoldDisk, 239, 257, 239, 257,
     1.0f, 1.0f, 287, 305},
    {PrizeId::Car, 90, 230, 360, 443, CellId::Car, CellId::Car, 90, 360, 90, 360, 0.73f, 0.73f, 185,
     415},
    {PrizeId::Monkey, 219, 309, 57, 149, CellId::Monkey, CellId::Monkey, 219, 57, 219, 57, 0.9f,
     0.9f, 291, 137},
    {PrizeId::TeddyBear, 116, 204, 69, 171, CellId::TeddyBear, CellId::TeddyBear, 116, 69, 116, 69,
     0.9f, 0.9f, 193, 95},
    {PrizeId::Robot, 229, 299, 341, 474, CellId::Robot, CellId::Robot, 229, 341, 229, 341, 0.9f,
     0.9f, 286, 436},
    {PrizeId::BronzeMedal, 91, 144, 277, 377, CellId::BronzeMedal, CellId::BronzeMedal, 91, 277, 91,
     277, 0.5f, 0.5f, 119, 353},
    {PrizeId::SilverMedal, 121, 174, 277, 377, CellId::SilverMedal, CellId::SilverMedal, 121, 277,
     121, 277, 0.5f, 0.5f, 149, 353},
    {PrizeId::GoldMedal, 151, 204, 277, 377, CellId::GoldMedal, CellId::GoldMedal, 151, 277, 151,
     277, 0.5f, 0.5f, 179, 353},
    {PrizeId::PlatinumMedal, 181, 234, 277, 377, CellId::PlatinumMedal, CellId::PlatinumMedal, 181,
     277, 181, 277, 0.5f, 0.5f, 209, 353},
};

// Zeroing g_screenFrames restarts the input guard, so a press still held from the previous screen
// is ignored for kPrizesInputGuard frames. The hint is scheduled only once the intro has been
// dismissed.
void enterPrizes(GameScreen) {
    g_screenTimeout = kPrizesTimeout;
    g_screenFrames = 0;
    if (g_prizesIntro == 0) g_prizesHintEndTime = g_now + kPrizesHintMs;
}

// tile must be a row index from 0 to kPrizeCount-1; it is not checked. The box test is strict, so
// a press exactly on an edge misses.
void pressPrizeTile(int tile, const PointerInput& in, uint32_t now) {
    const PrizeTile& t = kPrizeTiles[tile];
    if (!in.down || g_screenFrames <= kPrizesInputGuard) return;
    if (!(in.x > t.left && in.x < t.right && in.y > t.top && in.y < t.bottom)) return;
    // Clearing every flag first keeps only one panel selected.
    std::memset(g_prizeInfo, 0, sizeof g_prizeInfo);
    g_prizeInfo[static_cast<int>(t.id)] = 1;
    // A press hides the hint at once.
    g_prizesHintEndTime = 0;
    // For example, a press at now=5000 keeps the panel up until 5000 + kPrizeInfoMs.
    g_prizeInfoEndTime = now + kPrizeInfoMs;
    g_prizesIntro = 0;
}

// The box is strict: x from 121 to 199, and any y above 430 with no lower edge. The screen change
// comes before the key sound.
void prizesBack(const PointerInput& in) {
    if (!in.down || g_screenFrames <= kPrizesInputGuard) return;
    if (!(in.x > 120 && in.x < 200 && in.y > 430)) return;
    enterScreen(GameScreen::MainMenu);
    playSound(SoundId::Key);
}

// Owning anything hides the intro for good, whatever the flag says. A counter of 0 or below counts
// as not owned.
bool showPrizesIntro() {
    for (int32_t count : g_prizes)
        if (count >= 1) return false;
    return g_prizesIntro != 0;
}

// Returns a row of kPrizeTiles, not a PrizeId, or -1. It scans rows in table order and returns the
// first row whose prize flag is set.
int shownPrizeInfo(uint32_t now) {
    if (!(now < g_prizeInfoEndTime)) return -1;
    for (int i = 0; i < kPrizeCount; ++i)
        if (g_prizeInfo[static_cast<int>(kPrizeTiles[i].id)]) return i;
    return -1;
}

bool showPrizesHint(uint32_t now) {
    return now < g_prizesHintEndTime;
}
