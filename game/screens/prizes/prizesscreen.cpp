// The prizes showcase: the fifteen pictures (owned in colour with their
// count, the others as dark silhouettes), the introduction, the info panel
// of the last prize pressed, the hint and the back button.
#include <cstdio>

#include "game/play/sheets.h"
#include "game/play/text.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/common/backdrop.h"
#include "game/screens/common/sight.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/prizes/prizes.h"

namespace {

// The backdrop's y, zoom and alpha, plus up to four text lines with their y. Rows with three lines
// leave lines[3] null, and drawPanel stops there.
struct InfoPanel {
    int backdropY;
    float zoom, alpha;
    const char* lines[4];
    int lineY[4];
};

// By PrizeId.
const InfoPanel kPanels[kPrizeCount] = {
    {270,
     4,
     0.6f,
     {"R O B O T", "Get a hit percentage between", "85% and 90% to get this prize"},
     {250, 272, 294}},
    {200,
     4,
     0.6f,
     {"T E D D Y   B E A R", "Get a hit percentage between", "70% and 85% to get this prize"},
     {180, 202, 224}},
    {180,
     4,
     0.6f,
     {"M O N K E Y", "Get a hit percentage between", "60% and 65% to get this prize"},
     {160, 182, 204}},
    {180,
     4,
     0.6f,
     {"D O G", "Get a hit percentage between", "50% and 55% to get this prize"},
     {160, 182, 204}},
    {390,
     4,
     0.6f,
     {"B R O N Z E   M E D A L", "You must get over 100.000 points",
      "when playing timetrial for this one"},
     {370, 392, 414}},
    {390,
     4,
     0.6f,
     {"S I L V E R   M E D A L", "You must get 10 bullseye", "in a row for this medal"},
     {370, 392, 414}},
    {400,
     5.2f,
     0.75f,
     {"G O L D   M E D A L", "You must get 2 normal combos, and",
      "2 UFO triples, 2 Balloon triples", "and 2 Duck triples for this one"},
     {370, 392, 414, 436}},
    {390,
     4,
     0.7f,
     {"P L A T I N U M   M E D A L", "You must get 3 Super UFO Triples",
      "combos in one game for this one"},
     {370, 392, 414}},
    {270,
     4,
     0.6f,
     {"C O W", "Get a hit percentage between", "55% and 60% to get this prize"},
     {250, 272, 294}},
    {270,
     4,
     0.6f,
     {"P E N G U I N", "Get a hit percentage between", "65% and 70% to get this prize"},
     {250, 272, 294}},
    {300,
     4,
     0.6f,
     {"C A R", "Get a hit percentage greater then", "or equal to 95% to get this prize"},
     {280, 302, 324}},
    {270,
     4,
     0.6f,
     {"S P A C E S H I P", "Get a hit percentage between", "90% and 95% to get this prize"},
     {250, 272, 294}},
    {350,
     4,
     0.6f,
     {"S I L V E R   D I S K", "You must have a silver medal", "and get 20 bullseye in row"},
     {330, 352, 374}},
    {350,
     4,
     0.6f,
     {"G O L D   D I S K", "You must have a silver disk", "and get 40 bullseye in row"},
     {330, 352, 374}},
    {320,
     4,
     0.6f,
     {"GOLD TROPHY", "Get all the other prizes", "to get this final prize"},
     {300, 322, 344}},
};

// Paired by index with kIntroY. drawOverlays loops a fixed 8 times, so both arrays must keep eight
// entries.
const char* const kIntroLines[] = {
    "THIS IS WHERE YOU COLLECT", "PRIZES AND MEDALS",     "TRY GETTING GOOD SCORES",
    "HIGH BULLSEYE PERCENTAGES", "AND MANY BONUS COMBOS", "TO WIN PRIZES AND MEDALS",
    "YOU CURRENTLY HAVE",        "NO PRIZES OR MEDALS",
};
const int kIntroY[] = {150, 170, 210, 230, 250, 270, 330, 350};

// The tint is set on the sheet of the owned cell and then used for either picture. An unowned
// prize is drawn black: the trophy at alpha 0.15, the others at 0.5.
void drawTile(const PrizeTile& t) {
    KGraphic* sheet = sheetPicture(cellOf(t.owned).sheet);
    const int32_t count = prizeCounter(t.id);
    if (count < 1) {
        setBlitColor(sheet, 0, 0, 0, t.id == PrizeId::GoldTrophy ? 0.15f : 0.5f);
        blitCell(t.silhouette, t.otherX, t.otherY, 0.0f, t.otherZoom);
        return;
    }
    setBlitColor(sheet, 1, 1, 1, 1);
    blitCell(t.owned, t.ownedX, t.ownedY, 0.0f, t.ownedZoom);
    // The count is shown only above 1. A count of 3 prints "3" at the row's count position; a
    // single copy shows the picture alone.
    if (count > 1) {
        std::snprintf(g_textBuffer, kTextBufferSize, "%d\n", count);
        setBlitColor(g_itemsPicture, 1, 1, 1, 1);
        drawText(g_textBuffer, static_cast<float>(t.countX), static_cast<float>(t.countY), 0.7f);
    }
}

// The backdrop is always at x 100. Lines are drawn until count is reached or a null entry is met,
// whichever comes first.
void drawPanel(int backdropY, float zoom, float alpha, const char* const* lines, const int* ys,
               int count) {
    blitCell(CellId::InfoPanel, 100, backdropY, 0.0f, zoom, alpha);
    for (int i = 0; i < count && lines[i]; ++i)
        drawTextCentred(lines[i], static_cast<float>(ys[i]), 1.0f);
}

// Later draws cover earlier ones: intro, menu button, info panel, then hint. A tile press zeroes
// the hint's end time, so the panel and hint do not normally show together.
void drawOverlays() {
    if (showPrizesIntro())
        for (int i = 0; i < 8; ++i)
            drawTextCentred(kIntroLines[i], static_cast<float>(kIntroY[i]), 1.0f);
    drawMenuButton();
    const int shown = shownPrizeInfo(g_now);
    if (shown >= 0) {
        // shown is a table row, while kPanels is indexed by PrizeId. Row 0 maps to Dog, id 3, so
        // kPanels[3] holds the dog text.
        const InfoPanel& p = kPanels[static_cast<int>(kPrizeTiles[shown].id)];
        drawPanel(p.backdropY, p.zoom, p.alpha, p.lines, p.lineY, 4);
    }
    if (showPrizesHint(g_now)) {
        const char* const hint[] = {"Tap on prizes to get more", "info on how to get a prize"};
        const int hintY[] = {270, 292};
        drawPanel(278, 3.2f, 1.0f, hint, hintY, 2);
    }
}

} // namespace

// Each frame reads the pointer once and shares it between every tile press and the back button.
// Each tile is pressed before it is drawn, and the frame counter rises only after all input is
// checked.
void runPrizesScreen() {
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    drawBackdrop();
    blitCell(CellId::MenuPrizes, 111, 20);
    const PointerInput in = readPointer();
    for (int i = 0; i < kPrizeCount; ++i) {
        pressPrizeTile(i, in, g_now);
        drawTile(kPrizeTiles[i]);
    }
    prizesBack(in);
    g_screenFrames += 1;
    // drawTile leaves black or translucent tints on the sheets, so both are reset before the
    // overlays.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    setBlitColor(g_items2Picture, 1, 1, 1, 1);
    drawOverlays();
    drawSight();
}
