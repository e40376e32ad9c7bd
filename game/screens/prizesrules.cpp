// The prizes showcase's rules and layout.
#include "game/screens/prizesrules.h"

#include <cstring>

#include "game/screens/screenstate.h"

// One flag per PrizeId, with at most one set after a press. It stays set after the panel times
// out; only the end time hides it.
uint8_t g_prizeInfo[kPrizeCount] = {};
uint32_t g_prizeInfoEndTime = 0;
// Starts at 1. A tile press clears it, and no code here restores it.
uint8_t g_prizesIntro = 1;
uint32_t g_prizesHintEndTime = 0;

namespace {
// One Cell value used for both of the gold disk's pictures and the silver disk's silhouette, so
// all three stay identical.
constexpr Cell kGoldDiskCell = {346, 1, 400, 55};
} // namespace

// Rows follow the drawing order, not PrizeId order. Each row repeats its picture rectangle for the
// owned and silhouette slots, except the silver disk, which takes the gold disk's cell as its
// silhouette.
const PrizeTile kPrizeTiles[kPrizeCount] = {
    {PrizeId::Dog,
     16,
     110,
     57,
     149,
     false,
     {528, 411, 617, 503},
     {528, 411, 617, 503},
     16,
     57,
     16,
     57,
     0.9f,
     0.9f,
     91,
     134},
    {PrizeId::Penguin,
     18,
     102,
     153,
     242,
     true,
     {324, 58, 408, 147},
     {324, 58, 408, 147},
     18,
     153,
     18,
     153,
     0.9f,
     0.9f,
     87,
     231},
    {PrizeId::Cow,
     220,
     308,
     153,
     239,
     true,
     {77, 57, 171, 143},
     {77, 57, 171, 143},
     220,
     153,
     220,
     153,
     0.92f,
     0.92f,
     288,
     221},
    {PrizeId::GoldTrophy,
     113,
     207,
     178,
     282,
     true,
     {412, 3, 506, 107},
     {412, 3, 506, 107},
     113,
     178,
     113,
     180,
     1.1f,
     1.0f,
     199,
     239},
    {PrizeId::Spaceship,
     28,
     84,
     312,
     475,
     true,
     {7, 57, 64, 220},
     {7, 57, 64, 220},
     28,
     312,
     28,
     312,
     0.9f,
     0.9f,
     88,
     451},
    {PrizeId::SilverDisk,
     26,
     82,
     257,
     311,
     true,
     {288, 1, 342, 55},
     kGoldDiskCell,
     27,
     257,
     27,
     257,
     1.0f,
     1.0f,
     75,
     305},
    {PrizeId::GoldDisk, 239, 293, 257, 311, true, kGoldDiskCell, kGoldDiskCell, 239, 257, 239, 257,
     1.0f, 1.0f, 287, 305},
    {PrizeId::Car,
     90,
     230,
     360,
     443,
     true,
     {181, 62, 318, 145},
     {181, 62, 318, 145},
     90,
     360,
     90,
     360,
     0.73f,
     0.73f,
     185,
     415},
    {PrizeId::Monkey,
     219,
     309,
     57,
     149,
     false,
     {432, 411, 520, 503},
     {432, 411, 520, 503},
     219,
     57,
     219,
     57,
     0.9f,
     0.9f,
     291,
     137},
    {PrizeId::TeddyBear,
     116,
     204,
     69,
     171,
     false,
     {338, 404, 427, 506},
     {338, 404, 427, 506},
     116,
     69,
     116,
     69,
     0.9f,
     0.9f,
     193,
     95},
    {PrizeId::Robot,
     229,
     299,
     341,
     474,
     false,
     {622, 387, 684, 520},
     {622, 387, 684, 520},
     229,
     341,
     229,
     341,
     0.9f,
     0.9f,
     286,
     436},
    {PrizeId::BronzeMedal,
     91,
     144,
     277,
     377,
     false,
     {2, 902, 55, 1002},
     {2, 902, 55, 1002},
     91,
     277,
     91,
     277,
     0.5f,
     0.5f,
     119,
     353},
    {PrizeId::SilverMedal,
     121,
     174,
     277,
     377,
     false,
     {55, 902, 108, 1002},
     {55, 902, 108, 1002},
     121,
     277,
     121,
     277,
     0.5f,
     0.5f,
     149,
     353},
    {PrizeId::GoldMedal,
     151,
     204,
     277,
     377,
     false,
     {108, 902, 161, 1002},
     {108, 902, 161, 1002},
     151,
     277,
     151,
     277,
     0.5f,
     0.5f,
     179,
     353},
    {PrizeId::PlatinumMedal,
     181,
     234,
     277,
     377,
     false,
     {161, 902, 214, 1002},
     {161, 902, 214, 1002},
     181,
     277,
     181,
     277,
     0.5f,
     0.5f,
     209,
     353},
};

// The hint is scheduled only after the intro has been dismissed. Until then a first visit shows
// the intro and no hint. The screen switch is made directly through g_screen.
void enterPrizesScreen(uint32_t now) {
    if (g_prizesIntro == 0) g_prizesHintEndTime = now + kPrizesHintMs;
    g_screen = GameScreen::Prizes;
}

// tile is not range-checked. A press inside two boxes ends with the later row's flag, because each
// hit clears all flags first.
void pressPrizeTile(int tile, const PointerInput& in, uint32_t now) {
    const PrizeTile& t = kPrizeTiles[tile];
    if (!in.down || g_screenFrames <= kPrizesInputGuard) return;
    if (!(in.x > t.left && in.x < t.right && in.y > t.top && in.y < t.bottom)) return;
    std::memset(g_prizeInfo, 0, sizeof g_prizeInfo);
    g_prizeInfo[static_cast<int>(t.id)] = 1;
    g_prizesHintEndTime = 0;
    // For example, now=2000 keeps the panel up until 2000 + kPrizeInfoMs; a later press restarts
    // the timer.
    g_prizeInfoEndTime = now + kPrizeInfoMs;
    g_prizesIntro = 0;
}

// The back box is strict on x (121 to 199) and open below y 430. The menu's choice and frame
// counter are zeroed before the switch, and the key sound plays after it.
void prizesBack(const PointerInput& in, const ScreenAudio& audio) {
    if (!in.down || g_screenFrames <= kPrizesInputGuard) return;
    if (!(in.x > 120 && in.x < 200 && in.y > 430)) return;
    g_menuChoice = 0;
    g_menuFrames = 0;
    g_screen = GameScreen::MainMenu;
    playScreenSample(audio, SoundId::Key);
}

// Any counter of 1 or more hides the intro even while the flag is still set.
bool showPrizesIntro() {
    for (int32_t count : g_prizes)
        if (count >= 1) return false;
    return g_prizesIntro != 0;
}

// Returns a kPrizeTiles row, or -1 once now reaches the end time. The caller maps the row back to
// its PrizeId.
int shownPrizeInfo(uint32_t now) {
    if (!(now < g_prizeInfoEndTime)) return -1;
    for (int i = 0; i < kPrizeCount; ++i)
        if (g_prizeInfo[static_cast<int>(kPrizeTiles[i].id)]) return i;
    return -1;
}

bool showPrizesHint(uint32_t now) {
    return now < g_prizesHintEndTime;
}
