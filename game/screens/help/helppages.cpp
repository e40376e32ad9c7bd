// The help pages' texts and pictures and the credits with the web link.
#include "game/play/sheets.h"
#include "game/play/text.h"
#include "game/screens/common/backbutton.h"
#include "game/screens/help/help.h"

namespace {

// Every help page's heading and the credits' heading are drawn at this y; the first line of text
// is then placed by its gap below the heading.
constexpr float kHeadingY = 70.0f;
// An x of 0 means centred, because nextLine compares x with this value, so no line can be drawn
// left-aligned at x 0.
constexpr float kCentred = 0.0f;

// One line of text: drawn gap pixels below the end of the line before, at
// scale 1, centred or left-aligned at x.
struct HelpLine {
    // Pixels added to g_textNextY, the end of the line drawn before; a gap of 0 puts a line right
    // under the last one.
    float gap;
    const char* text;
    float x = kCentred;
};

// The texts are drawn as they stand: trailing blanks widen a centred line
// and so shift it left.
const HelpLine kHowToPlay[] = {
    {15, "Try to shoot the moving targets"},
    {0, "with your mouse. You can get"},
    {0, "more points the closer you hit"},
    {0, "the center of the targets. If"},
    {0, "targets leave the screen you will"},
    {0, "lose points! There are also score"},
    {0, "combos for you to find, they"},
    {0, "will give you big bonus scores."},
    {0, "Hit x2 and x4 for higher scores"},
    {0, "and the ammo boxes for more"},
    {0, "bullets. Also try the Timetrial"},
    {0, "game to get as many points as"},
    {0, "possible in 2 minutes!"},
    {10, "If you get lots of bullseyes and"},
    {0, "high scores you can collect the"},
    {0, "cool prizes and shiny medals !!"},
};

// The item lines are left-aligned at this x so they stand to the right of their pictures, which
// lie between x -5 and 68 in kItemPictures.
constexpr float kItemsX = 110.0f;
const HelpLine kItems[] = {
    {55, "Targets you can hit to get points"},
    {15, "Score multipliers", kItemsX},
    {20, "Extra bullets", kItemsX},
    {20, "Improved targeting", kItemsX},
    {20, "Bomb to blast away", kItemsX},
    {0, "all moving targets", kItemsX},
    {20, "Extra time in timetrial", kItemsX},
    {20, "Machinegun in timetrial", kItemsX},
    {15, "Spell EXTRA for bullets", kItemsX},
};

const HelpLine kControls[] = {
    {10, "Use mouse sight to try and"},
    {0, "hit the center of the moving"},
    {0, "targets. Select Easy, Normal or"},
    {0, "Hard for different speeds and"},
    {0, "difficulties. Double click on"},
    {0, "small menu button to get back"},
    {0, "to the main menu.            "},
    {10, "Click on Prizes to see what"},
    {0, "prizes you have won so far."},
    {10, "Hit Hall Of Fame to see the top"},
    {0, "hiscores. Use Submit to send"},
    {0, "your top scores to the Online Hall"},
    {0, "of Fame. Click World to download"},
    {0, "World Hall Of Fame scores and"},
    {0, "click local to go back to your"},
    {0, "local top hiscore lists.     "},
    {0, ""},
    {0, ""},
};

const HelpLine kHallOfFameControls[] = {
    {10, "Click the top line to change what"},
    {0, "hiscore list is in view. It will"},
    {0, "cycle thru the Easy, Normal, Hard"},
    {0, "and Timetrial hiscore lists."},
    {0, ""},
    {0, "You can now view the top 100"},
    {0, "scores in each hiscore list."},
    {0, "Use the mouse to flick/move"},
    {0, "up or down the hiscore lists."},
    {0, ""},
    {0, "Use sideways flicks to change"},
    {0, "what hiscore list to view."},
    {0, ""},
    {0, ""},
    {0, ""},
    {0, ""},
};

// The fields are passed to blitCell in this order; angle is given in the same units as the -30 and
// -10 tilts below.
struct HelpPicture {
    CellId cell;
    int x, y;
    float angle, zoom, alpha;
};

// The items page's pictures: the targets above the first line, then each
// item beside its line.
const HelpPicture kItemPictures[] = {
    {CellId::Duck0, -5, 70, 0, 0.4f, 1},
    {CellId::Balloon0, 48, 70, 0, 0.4f, 1},
    {CellId::Ufo, 75, 80, -30, 0.4f, 1},
    {CellId::RabbitLeft, 138, 75, 0, 0.5f, 1},
    {CellId::BatFrameB, 165, 87, 0, 0.5f, 1},
    {CellId::LightDisc, 215, 97, 0, 0.4f, 0.5f},
    {CellId::Tumbleweed, 252, 89, 0, 0.45f, 1},
    {CellId::LightDisc, 262, 99, 0, 0.45f, 0.6f},
    {CellId::DoubleScore, 10, 168, 0, 0.8f, 1},
    {CellId::QuadScore, 50, 168, 0, 0.8f, 1},
    {CellId::AmmoBox, 25, 200, 0, 0.75f, 1},
    {CellId::Targeting, 15, 229, 0, 0.75f, 1},
    {CellId::Bomb, 25, 278, 0, 0.65f, 1},
    {CellId::ExtraTime, 25, 325, 0, 0.75f, 1},
    {CellId::MachineGunMark, 5, 365, -10, 0.9f, 1},
    {CellId::LetterE, 0, 413, 0, 0.5f, 1},
    {CellId::LetterX, 17, 413, 0, 0.5f, 1},
    {CellId::LetterT, 34, 413, 0, 0.5f, 1},
    {CellId::LetterR, 51, 413, 0, 0.5f, 1},
    {CellId::LetterA, 68, 413, 0, 0.5f, 1},
};

// count is the number of entries in lines; drawPage draws exactly that many.
struct HelpPage {
    const char* heading;
    const HelpLine* lines;
    int count;
};

// N is taken from the array's own size, so a page's count always matches its line table when lines
// are added or removed.
template <int N> constexpr HelpPage page(const char* heading, const HelpLine (&lines)[N]) {
    return {heading, lines, N};
}

// Pages 1 to 4; the credits are drawn on their own.
const HelpPage kPages[] = {
    page("HOW TO PLAY", kHowToPlay),
    page("ITEMS", kItems),
    page("CONTROLS", kControls),
    page("CONTROLS", kHallOfFameControls),
};

// The credited names and the line after them.
constexpr const char* kMakersCredit = "The Quellwick team";
constexpr const char* kTestersCredit = "Friends of the Quellwick team";
constexpr const char* kThanksLine = "Thanks for playing!";
constexpr float kCaptionScale = 0.8f;

// Each line's y comes from g_textNextY as the previous text left it, so the lines must be drawn in
// order and the first line of a page measures its gap from the heading.
void nextLine(const char* text, float gap, float scale = 1.0f, float x = kCentred) {
    const float y = g_textNextY + gap;
    if (x == kCentred)
        drawTextCentred(text, y, scale);
    else
        drawText(text, x, y, scale);
}

void drawPage(const HelpPage& p) {
    drawTextCentred(p.heading, kHeadingY, 1.0f);
    for (int i = 0; i < p.count; ++i)
        nextLine(p.lines[i].text, p.lines[i].gap, 1.0f, p.lines[i].x);
    // "MORE..." ends at x 320 near the bottom of the page; it is drawn after the lines, so it does
    // not move them.
    drawTextRight("MORE... ", 320, 455, 1.0f);
}

// The address shows in yellow while the mouse lies inside the band; the
// band's bottom is the one the previous frame left, so the very first
// credits frame shows it white.
void drawCredits() {
    drawTextCentred("CREDITS", kHeadingY, 1.0f);
    nextLine("Programming, Graphics, Sounds, Design", 15, kCaptionScale);
    nextLine(kMakersCredit, 3);
    nextLine("Help and Testing", 20, kCaptionScale);
    nextLine(kTestersCredit, 3);
    nextLine(kThanksLine, 20);
    // The band starts 20 pixels below the end of the thanks line, which is where the next line
    // begins, because that line also has a gap of 20.
    g_creditsLinkTop = static_cast<int32_t>(g_textNextY + 20);
    nextLine("Visit or click below", 20);
    // The top has just been set in this frame, but the bottom still comes from the last frame's
    // g_creditsLinkBottom.
    const bool lit = g_mouseY > g_creditsLinkTop && g_mouseY < g_creditsLinkBottom;
    // With blue at 0 and red and green at 1, the address is drawn in yellow.
    setBlitColor(g_itemsPicture, 1, 1, lit ? 0.0f : 1.0f, 1);
    nextLine(kHomePage, 3);
    // White is restored here so the line after the address and the version line are not drawn
    // yellow.
    setBlitColor(g_itemsPicture, 1, 1, 1, 1);
    nextLine("for more fun games and info!", 3);
    // The band ends under "for more fun games and info!", so a release anywhere from "Visit or
    // click below" down to this line opens the home page in helpStep.
    g_creditsLinkBottom = static_cast<int32_t>(g_textNextY);
    // The version line is drawn after the band is closed, so a click on it returns to the menu.
    nextLine("Quellwick v1.5", 20);
    drawMenuButton();
}

} // namespace

// The credits are checked before the range test; any page number outside 1 to 5 draws nothing.
void drawHelpPage() {
    if (g_helpPage == kHelpPages) {
        drawCredits();
        return;
    }
    if (g_helpPage < 1 || g_helpPage > kHelpPages) return;
    drawPage(kPages[g_helpPage - 1]);
    // Only the items page has pictures, and they are drawn over its text.
    if (g_helpPage == 2)
        for (const HelpPicture& p : kItemPictures)
            blitCell(p.cell, p.x, p.y, p.angle, p.zoom, p.alpha);
}
