// Heads-up display drawing from the items sheet.
#include "game/play/hud.h"

#include <cstdio>

#include "game/play/newgame.h"
#include "game/play/pickups.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/text.h"

// Written only while the time-trial clock shows under 0:11, so it holds the latest of those
// seconds.
int32_t g_lastClockSecond = 0;

namespace {

const CellId kLetters[kLetterCount] = {CellId::LetterE, CellId::LetterX, CellId::LetterT,
                                       CellId::LetterR, CellId::LetterA};

constexpr int32_t kFramesPerSecond = 60;
constexpr int32_t kFramesPerMinute = 3600;

} // namespace

// The digits are right-aligned at x, and the marks are placed leftwards from the digits' left
// edge, each one shifting the next. With the x2 mark and the machine gun, offset is 51. The gun is
// drawn at left-121 and offset becomes 110. The targeting mark then goes at left-(98+51), which is
// left-149.
void drawHudScore(int x, int y, int32_t score) {
    formatThousands(score < 0 ? 0 : score, g_textBuffer);
    const int left = x - bigDigitsWidth(g_textBuffer);
    drawBigDigits(g_textBuffer, left, y - 3);
    int offset = 0;
    if (g_scoreMultiplier == 2 || g_scoreMultiplier == 4) {
        blitCellPlain(g_scoreMultiplier == 2 ? CellId::DoubleScoreMark : CellId::QuadScoreMark,
                      left - 51, y - 9);
        offset = 51;
    }
    if (g_machineGunOn) {
        if (offset == 0) offset = 3;
        blitCell(CellId::MachineGunMark, left - (offset + 70), y - 23, -20.0f, 0.5f);
        offset += 59;
    }
    if (g_targetingOn) {
        if (offset > 0) offset -= 12;
        blitCell(CellId::Targeting, left - (offset + 51), y - 25, 0.0f, 0.5f);
    }
}

void drawHudBullets(int x, int y, int32_t bullets) {
    // Outside time trial this draws the bullet icon and count. In time trial it draws the clock
    // from frames at 60 per second, so 7530 frames show 2:05.
    if (g_timeTrial != 1) {
        blitCell(CellId::BulletIcon, x - 23, y - 6);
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
    // Each collected letter is drawn at half size, 20 pixels apart along y 441.
    for (int i = 0; i < kLetterCount; ++i)
        if (g_extraLetters[i]) blitCell(kLetters[i], i * 20, 441, 0.0f, 0.5f);
}

void drawHudCounters() {
    drawHudScore(313, 12, g_score);
    drawHudBullets(28, 12, g_bulletsLeft);
}
