// Heads-up display drawing from the items sheet.
#include "game/play/hud.h"

#include <cstdio>

#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/text.h"

int32_t g_lastClockSecond = 0;

namespace {

const Cell kDoubleMark = {598, 73, 650, 110};
const Cell kQuadMark = {650, 73, 702, 110};
const Cell kMachineGunMark = {519, 296, 616, 363};
const Cell kTargetingMark = {932, 807, 1004, 879};
const Cell kBulletIcon = {495, 5, 518, 39};
const Cell kLetters[kLetterCount] = {
    {13, 321, 53, 360},   {56, 321, 96, 360},   {99, 321, 139, 360},
    {142, 321, 182, 360}, {186, 321, 226, 360},
};

constexpr int32_t kFramesPerSecond = 60;
constexpr int32_t kFramesPerMinute = 3600;

void drawMultiplierMark(const Cell& c, int x, int y) {
    if (g_itemsPicture) g_itemsPicture->BlitAlphaRect(c.x1, c.y1, c.x2, c.y2, x, y, false, false);
}

} // namespace

void drawHudScore(int x, int y, int32_t score) {
    formatThousands(score < 0 ? 0 : score, g_textBuffer);
    const int left = x - bigDigitsWidth(g_textBuffer);
    drawBigDigits(g_textBuffer, left, y - 3);
    int offset = 0;
    if (g_scoreMultiplier == 2 || g_scoreMultiplier == 4) {
        drawMultiplierMark(g_scoreMultiplier == 2 ? kDoubleMark : kQuadMark, left - 51, y - 9);
        offset = 51;
    }
    if (g_machineGunOn) {
        if (offset == 0) offset = 3;
        blitCell(g_itemsPicture, kMachineGunMark, left - (offset + 70), y - 23, -20.0f, 0.5f);
        offset += 59;
    }
    if (g_targetingOn) {
        if (offset > 0) offset -= 12;
        blitCell(g_itemsPicture, kTargetingMark, left - (offset + 51), y - 25, 0.0f, 0.5f);
    }
}

void drawHudBullets(int x, int y, int32_t bullets) {
    if (g_timeTrial != 1) {
        blitCell(g_itemsPicture, kBulletIcon, x - 23, y - 6);
        snprintf(g_textBuffer, kTextBufferSize, "%d", bullets);
        drawBigDigits(g_textBuffer, x, y - 3);
        return;
    }
    const int32_t minutes = g_timeTrialFrames / kFramesPerMinute;
    const int32_t seconds = (g_timeTrialFrames / kFramesPerSecond) % 60;
    snprintf(g_textBuffer, kTextBufferSize, "%d:%02d", minutes, seconds);
    drawBigDigits(g_textBuffer, x - 22, y - 3);
    if (minutes < 1 && seconds < 11) g_lastClockSecond = seconds;
}

void drawHudLetters() {
    for (int i = 0; i < kLetterCount; ++i)
        if (g_extraLetters[i]) blitCell(g_itemsPicture, kLetters[i], i * 20, 441, 0.0f, 0.5f);
}
