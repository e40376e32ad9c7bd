// The hall of fame's picture: background and title, the buttons, the
// headings, the rows or the messages, the waiting picture, the menu button
// and the sight, as one frame of the rules left them.
#include <cstdio>

#include "game/play/sheets.h"
#include "game/play/text.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/halloffame/halloffamerules.h"
#include "game/screens/online/onlinehiscores.h"

namespace {

constexpr float kButtonZoom = 0.7f;
constexpr int kButtonsY = 431;
constexpr float kDimmed = 0.5f;

const HofOnline kOnlineClient = {startOnlineRound, clearOnlineHiscores, downloadHiscores,
                                 submitHiscores};

struct ListName {
    const char* text;
    float x;
};
const ListName kListNames[4] = {{"EASY", 24}, {"NORMAL", 77}, {"HARD", 160}, {"TIMETRIAL", 220}};

void drawBackground() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::HallOfFameTitle, 68, 10);
}

// Submit, and World in the local view or Local in the online view.
void drawButtons(bool localView, float alpha) {
    blitCell(CellId::SubmitButton, 10, kButtonsY, 0.0f, kButtonZoom, alpha);
    if (localView)
        blitCell(CellId::WorldButton, 216, kButtonsY, 0.0f, kButtonZoom, alpha);
    else
        blitCell(CellId::LocalButton, 228, kButtonsY, 0.0f, kButtonZoom, alpha);
}

void drawHeadings(const HofView& view) {
    const float y = view.localView ? 95.0f : 88.0f;
    if (!view.localView) drawTextCentred("ONLINE HALL OF FAME", 65, 1.0f);
    for (int i = 0; i < 4; ++i)
        drawTextAlpha(kListNames[i].text, kListNames[i].x, y, 1.0f, i == view.list ? 1.0f : 0.4f);
    if (!view.localView)
        drawTextCentred(view.allTimeView ? "SHOWING ALL TIME HISCORES"
                                         : "SHOWING THIS MONTHS HISCORES",
                        y + 27, 1.0f);
}

void drawRows(const HofView& view) {
    char text[kTextBufferSize];
    for (const HofRow& row : view.rowLayout) {
        setBlitColor(g_itemsPicture, 1, 1, 1, row.alpha);
        if (row.place == 0) continue;
        const HiscoreEntry& entry = view.rows[row.place - 1];
        std::snprintf(text, sizeof text, "%d\n", row.place);
        drawTextRight(text, 28, row.y, 0.87f);
        drawText(hiscoreName(entry).c_str(), 35, row.y, 1.0f);
        formatThousands(entry.score, text);
        drawTextRight(text, 300, row.y, 1.0f);
    }
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
}

void drawNormalView(const HofView& view) {
    drawButtons(view.localView, 1.0f);
    drawHeadings(view);
    if (!view.messages[0]) {
        drawRows(view);
        return;
    }
    for (int i = 0; i < 3 && view.messages[i]; ++i)
        drawTextCentred(view.messages[i], view.messageY[i], 1.0f);
}

// Drawn over the rest while the screen waits for the server: no list line,
// rows or messages, the buttons dimmed.
void drawWaitingPicture(const HofView& view) {
    drawBackground();
    blitCell(CellId::SubmitButton, 10, kButtonsY, 0.0f, kButtonZoom, kDimmed);
    drawTextCentred(view.waitingText, 235, 1.0f);
    if (view.waitingLocal)
        blitCell(CellId::WorldButton, 216, kButtonsY, 0.0f, kButtonZoom, kDimmed);
    else
        blitCell(CellId::LocalButton, 228, kButtonsY, 0.0f, kButtonZoom, kDimmed);
    drawMenuButton(430, kDimmed);
}

} // namespace

void runHallOfFameScreen() {
    const HofView view = hallOfFameFrame(readPointer(), g_now, kOnlineClient);
    drawBackground();
    if (view.normal) drawNormalView(view);
    if (view.waitingText) drawWaitingPicture(view);
    drawMenuButton();
    drawSight();
}
