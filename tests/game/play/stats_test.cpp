// End-of-game statistics: the hit percentage, the line layout and the
// award pictures.
#include <map>
#include <string>

#include "game/play/stats.h"
#include "game/play/text.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Each test starts with no prize or award won and with the UFO, balloon and duck kinds shown;
// TearDown clears the awards and the time-trial flag again, so no later test inherits them.
class StatsTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        resetAwards();
        g_showUfo = g_showBalloon = g_showDuck = true;
    }
    void TearDown() override {
        resetAwards();
        g_timeTrial = 0;
        PlayTest::TearDown();
    }
    // SetUp and TearDown both call this, so the prize and all seven award flags are cleared before
    // and after every test.
    static void resetAwards() {
        g_gamePrize = PercentPrize::None;
        g_wonBronzeMedal = g_wonSilverMedal = g_wonGoldMedal = g_wonPlatinumMedal = false;
        g_wonSilverDisk = g_wonGoldDisk = g_wonGoldTrophy = false;
    }
    // The y of each text line, in drawing order (glyph blits of the items sheet).
    std::vector<float> lineYs() const {
        std::vector<float> ys;
        // Text glyphs are told apart from award pictures by their source rows (94 to 148 of the
        // items sheet). Glyphs on one line share a dy, so a y is recorded only when it differs
        // from the last one kept.
        for (const Blit& b : items.blits)
            if (b.sy1 >= 94 && b.sy2 <= 148 && (ys.empty() || ys.back() != b.dy))
                ys.push_back(b.dy);
        return ys;
    }
    // These are the blits that lineYs skips: items-sheet blits outside the glyph rows, then every
    // blit of the second sheet. First-sheet pictures therefore always come first, which
    // AwardPictures relies on.
    std::vector<Blit> awardBlits() const {
        std::vector<Blit> out;
        for (const Blit& b : items.blits)
            if (!(b.sy1 >= 94 && b.sy2 <= 148)) out.push_back(b);
        for (const Blit& b : items2.blits)
            out.push_back(b);
        return out;
    }
    // Items-sheet blits at each destination y.
    std::map<float, int> blitsPerLine() const {
        // Counts every items-sheet blit at a y, pictures included, so a line's count equals its
        // glyph count only while no picture shares that y.
        std::map<float, int> lines;
        for (const Blit& b : items.blits)
            ++lines[b.dy];
        return lines;
    }
    // The glyphs a text line draws: one per character but spaces.
    static int glyphCount(const std::string& text) {
        // A space draws no blit, so "BULLSEYE : 58 %" has 15 characters and 3 spaces and gives 12,
        // the length of firstLine below.
        int n = 0;
        for (char ch : text)
            n += ch != ' ';
        return n;
    }
};

// Each case expects the floor of 100 × weighted / bullets. For example, 33.3 of 50 is 66.6, so it
// expects 66, and 7.25 of 60 is 12.08, so it expects 12. Zero bullets expects 0, and 61 of 60
// expects 101, so the result is not capped at 100.
TEST_F(StatsTest, HitPercentIsTheExactFloor) {
    struct Case {
        float weighted;
        int32_t bullets, percent;
    };
    const Case cases[] = {{40, 50, 80},    {33.3f, 50, 66}, {29, 50, 58}, {0, 50, 0},
                          {7.25f, 60, 12}, {50, 50, 100},   {3, 0, 0},    {61, 60, 101}};
    for (const Case& c : cases) {
        g_bullseyeScore = c.weighted;
        g_bulletsTotal = c.bullets;
        EXPECT_EQ(hitPercent(), c.percent) << c.weighted << "/" << c.bullets;
    }
}

TEST_F(StatsTest, LineLayouts) {
    struct Case {
        int32_t timeTrial, superUfo, superRabbit, superBat;
        bool prize;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, {165, 210, 255, 300, 345, 390}},
        {1, 0, 0, 0, false, {165, 210, 255, 300, 345}},
        {0, 1, 0, 0, false, {155, 195, 235, 275, 315, 355, 395}},
        {0, 1, 1, 1, false, {130, 160, 190, 220, 250, 280, 310, 340, 370}},
        {0, 0, 0, 0, true, {130, 160, 190, 220, 250, 280}},
        {0, 1, 0, 0, true, {130, 155, 180, 205, 230, 255, 280}},
    };
    for (const Case& c : cases) {
        // Both sheets are cleared so that lineYs sees only this case's drawing.
        items.clear();
        items2.clear();
        g_timeTrial = c.timeTrial;
        g_superUfoBonuses = c.superUfo;
        g_superRabbitBonuses = c.superRabbit;
        g_superBatBonuses = c.superBat;
        // The layout cases only need some prize set; Dog is the one used.
        g_gamePrize = c.prize ? PercentPrize::Dog : PercentPrize::None;
        drawEndStats();
        EXPECT_EQ(lineYs(), c.ys);
    }
}

// With the UFO, balloon and duck hidden, the last three triple lines name the bat, rabbit and
// tumbleweed instead.
TEST_F(StatsTest, LinesNameTheKindsShownAndAreCentred) {
    g_showUfo = false;
    g_showBalloon = false;
    g_showDuck = false;
    g_tumbleweedTriples = 4;
    g_bullseyeScore = 29;
    g_bulletsTotal = 50;
    drawEndStats();
    // g_textBuffer holds the last line formatted, which is the tumbleweed count set above.
    EXPECT_STREQ(g_textBuffer, "TUMBLEWEED TRIPLES : 4");
    // "BULLSEYE : 58 %" is 9+10+8+8+9+9+10+9 + 9+7+9 + 11+12 + 9+17 = 146
    // pixels wide: it starts at 160 - 73 = 87, each glyph at the pen's place.
    const float firstLine[] = {87, 96, 106, 114, 122, 131, 140, 150, 168, 184, 195, 216};
    // The assertion stops the test before the loop below can read past the blits drawn. The
    // bullseye line is drawn first, so its glyphs are blits 0 to 11.
    ASSERT_GE(items.blits.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(items.blits[i].dx, firstLine[i]) << i;
        EXPECT_EQ(items.blits[i].dy, 165.0f) << i;
    }
    // Glyphs per line: the texts of the kinds not shown.
    std::map<float, int> glyphs = blitsPerLine();
    // 29 of 50 gives 58 %, which is the percent drawn on the first line.
    EXPECT_EQ(glyphs[165], glyphCount("BULLSEYE : 58 %"));
    EXPECT_EQ(glyphs[300], glyphCount("BAT TRIPLES : 0"));
    EXPECT_EQ(glyphs[345], glyphCount("RABBIT TRIPLES : 0"));
    EXPECT_EQ(glyphs[390], glyphCount("TUMBLEWEED TRIPLES : 4"));
}

TEST_F(StatsTest, StatisticsOfAPlayedGame) {
    // The next draw picks the shown kinds for the new game, which are the UFO, the balloon and the
    // duck.
    nextDrawIs(3); // UFO, balloon, duck
    newGame(Difficulty::Easy);
    clearTable();
    g_hitScale = 1.0f;
    // UFO, balloon, duck bullseyes: a combo; then a UFO ring 2 and a miss;
    // then three UFO bullseyes: a triple; an x2 picked up.
    const struct {
        TargetKind kind;
        int d;
    } shots[] = {{TargetKind::Ufo, 0},  {TargetKind::Balloon, 0}, {TargetKind::Duck, 0},
                 {TargetKind::Ufo, 12}, {TargetKind::None, 0},    {TargetKind::Ufo, 0},
                 {TargetKind::Ufo, 0},  {TargetKind::Ufo, 0}};
    // The offsets place each kind so that a shot at (150, 240) lands on its bullseye. Rows are
    // indexed by the kindIndex of the three kinds shot, and a d of 12 moves the shot right into
    // ring 2.
    static const float off[3][2] = {{57, 37}, {35, 48}, {42, 67}};
    for (const auto& s : shots) {
        if (s.kind == TargetKind::None) {
            // A shot low at the left edge, where no target stands, counts as the miss.
            shootAt(5, 470);
            continue;
        }
        const int k = kindIndex(s.kind);
        // Every shot reuses slot 0, so only the target just placed can be hit.
        place(0, s.kind, 150 - off[k][0], 240 - off[k][1]);
        shootAt(150 + s.d, 240);
    }
    // Shooting the x2 pickup takes the game's last shot, after the triple.
    place(0, TargetKind::DoubleScore, 100, 200);
    shootAt(125, 217);
    // The bullet total is set by hand, so the percent is 7.75 × 100 / 50 = 15.5, floored to 15.
    g_bulletsTotal = 50;
    EXPECT_EQ(g_bullseyeScore, 7.75f);
    EXPECT_EQ(hitPercent(), 15);
    // The ring-2 hit and the miss break the first run of 3, and the three UFO bullseyes make
    // another 3, so the best row is 3.
    EXPECT_EQ(g_bestBullseyeRow, 3);
    EXPECT_EQ(g_tripleCombos, 1);
    EXPECT_EQ(g_ufoTriples, 1);
    // Only the items sheet is cleared because its blits are what lineYs and blitsPerLine read.
    items.clear();
    drawEndStats();
    // With no prize, no super bonus and no time trial, the default six-line layout applies.
    EXPECT_EQ(lineYs(), (std::vector<float>{165, 210, 255, 300, 345, 390}));
    std::map<float, int> glyphs = blitsPerLine();
    EXPECT_EQ(glyphs[165], glyphCount("BULLSEYE : 15 %"));
    EXPECT_EQ(glyphs[210], glyphCount("BULLSEYES IN ROW : 3"));
    EXPECT_EQ(glyphs[255], glyphCount("TRIPLE COMBOS : 1"));
    EXPECT_EQ(glyphs[300], glyphCount("UFO TRIPLES : 1"));
    EXPECT_EQ(glyphs[345], glyphCount("BALLOON TRIPLES : 0"));
    EXPECT_STREQ(g_textBuffer, "DUCK TRIPLES : 0");
}

// Each Pic gives the sheet (second means items2), the source corner, the destination and the zoom
// of one award picture drawn for that mix of prize and awards.
TEST_F(StatsTest, AwardPictures) {
    struct Pic {
        bool second;
        float x1, y1;
        float dx, dy, zoom;
    };
    struct Case {
        PercentPrize prize;
        bool bronze, silver, gold, platinum, silverDisk, goldDisk, trophy;
        std::vector<Pic> pics;
    };
    // Y is 395 with a prize or medal only (step 30, six lines).
    const Case cases[] = {
        {PercentPrize::TeddyBear, 0, 0, 0, 0, 0, 0, 0, {{false, 338, 404, 113, 344, 1.5f}}},
        {PercentPrize::Cow, 0, 0, 0, 0, 0, 0, 0, {{true, 77, 57, 133, 348, 1.3f}}},
        {PercentPrize::None, 1, 0, 0, 0, 0, 0, 0, {{false, 2, 902, 134, 345, 1.5f}}},
        {PercentPrize::Car,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         {{true, 181, 61, 27, 354, 1.1f}, {false, 108, 902, 199, 345, 1.5f}}},
        {PercentPrize::None,
         1,
         0,
         0,
         1,
         0,
         0,
         0,
         {{false, 2, 902, 124, 345, 1}, {false, 161, 902, 144, 345, 1}}},
        {PercentPrize::Robot, 1, 1, 1, 1, 1, 1, 1, {{true, 412, 3, 113, 345, 1.5f}}},
        {PercentPrize::None,
         0,
         0,
         0,
         0,
         1,
         1,
         0,
         {{true, 288, 1, 133, 368, 1.5f}, {true, 346, 1, 133, 368, 1.5f}}},
        {PercentPrize::Spaceship,
         0,
         0,
         0,
         0,
         0,
         1,
         0,
         {{true, 7, 58, 66, 314, 1.1f}, {true, 346, 1, 198, 368, 1.5f}}},
    };
    for (const Case& c : cases) {
        items.clear();
        items2.clear();
        g_gamePrize = c.prize;
        g_wonBronzeMedal = c.bronze;
        g_wonSilverMedal = c.silver;
        g_wonGoldMedal = c.gold;
        g_wonPlatinumMedal = c.platinum;
        g_wonSilverDisk = c.silverDisk;
        g_wonGoldDisk = c.goldDisk;
        g_wonGoldTrophy = c.trophy;
        drawEndStats();
        std::vector<Blit> got = awardBlits();
        // The assertion makes the per-index checks below stay within both lists.
        ASSERT_EQ(got.size(), c.pics.size()) << int(c.prize);
        // Pictures of the first sheet are listed first in `got`.
        std::vector<Pic> want = c.pics;
        // A stable sort keeps the order within each sheet. For example, the Car case lists the
        // second-sheet car before the gold medal, and the sort puts the medal first, matching
        // awardBlits.
        std::stable_sort(want.begin(), want.end(),
                         [](const Pic& a, const Pic& b) { return !a.second && b.second; });
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].sx1, want[i].x1) << int(c.prize) << " " << i;
            EXPECT_EQ(got[i].sy1, want[i].y1) << int(c.prize) << " " << i;
            EXPECT_EQ(got[i].dx, want[i].dx) << int(c.prize) << " " << i;
            EXPECT_EQ(got[i].dy, want[i].dy) << int(c.prize) << " " << i;
            EXPECT_EQ(got[i].zoom, want[i].zoom) << int(c.prize) << " " << i;
        }
    }
}

} // namespace
