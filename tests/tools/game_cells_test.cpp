// The cells the game draws from are the cells the generator paints: the
// game's own text, HUD, target, item, particle, label, statistics and menu
// light drawing runs into recording pictures, and every source rectangle it
// uses must be a cell of the generator's layout on the same sheet (a bat may
// be cut off at the bottom).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/play/hud.h"
#include "game/play/items.h"
#include "game/play/menulights.h"
#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/pickups.h"
#include "game/play/random.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/stats.h"
#include "game/play/targets.h"
#include "game/play/text.h"
#include "game/play/trig.h"
#include "game/screens/options.h"
#include "tests/game/play/recording_graphic.h"
#include "tools/datagen/layout.h"

using LayoutCell = datagen::Cell;
using datagen::Group;
using datagen::kCellCount;
using datagen::kCells;
using datagen::Sheet;

namespace {

class GameCells : public ::testing::Test {
  protected:
    // Recorders that stand in for the three sheets, keeping every blit drawn to them.
    RecordingGraphic items, items2, flare;

    // Runs the game's real drawing code against the three recording pictures. Every source
    // rectangle the game uses is matched against the generator's layout table kCells for the same
    // sheet. SetUp points the game's global sheet pictures at the recorders and seeds a fixed
    // random state before newGame. TearDown unhooks them. The draw calls fill the recorders, and
    // checkBlits then turns what they hold into the set of layout cell ids used. The tests then
    // check that set against the cells they expect.
    void SetUp() override {
        g_itemsPicture = &items;
        g_items2Picture = &items2;
        g_flarePicture = &flare;
        g_options.sound = 0;
        // The trig tables are filled before newGame or any drawing reads them.
        fillTrigTables();
        // Fixed seeds make each run draw the same sequence.
        g_randX = 1, g_randY = 2, g_randZ = 3, g_randW = 4, g_randT = 5;
        newGame(Difficulty::Normal);
    }
    // The globals are cleared so nothing keeps pointing at recorders that are destroyed with the
    // fixture.
    void TearDown() override { g_itemsPicture = g_items2Picture = g_flarePicture = nullptr; }

    // The layout cell a recorded blit draws from, or null. A blit may end
    // above its cell's bottom: the bats are cropped at the ground.
    static const LayoutCell* cellOf(Sheet sheet, const Blit& b) {
        // x edges and the top must match exactly. The bottom may be anywhere in (y1, y2], which
        // allows a crop but not an empty blit.
        for (std::size_t i = 0; i < kCellCount; ++i) {
            const LayoutCell& c = kCells[i];
            if (c.sheet == sheet && b.sx1 == c.x1 && b.sy1 == c.y1 && b.sx2 == c.x2 &&
                b.sy2 <= c.y2 && b.sy2 > c.y1)
                return &c;
        }
        return nullptr;
    }

    // Checks every blit recorded so far; returns the ids of the cells used.
    std::set<int> checkBlits() {
        std::set<int> used;
        const struct {
            RecordingGraphic& picture;
            Sheet sheet;
        } pictures[] = {{items, Sheet::Items}, {items2, Sheet::Items2}, {flare, Sheet::Flare}};
        for (auto& p : pictures)
            for (const Blit& b : p.picture.blits) {
                // Lines have no source rectangle, so they are skipped.
                if (b.kind == Blit::Line) continue;
                const LayoutCell* c = cellOf(p.sheet, b);
                // The EXPECT does the checking, so callers may ignore the returned set.
                EXPECT_NE(c, nullptr) << "sheet " << int(p.sheet) << " (" << b.sx1 << "," << b.sy1
                                      << ")-(" << b.sx2 << "," << b.sy2 << ")";
                if (c) used.insert(c->id);
            }
        return used;
    }

    // Every moving kind in every look, and every falling item, on screen.
    static void placeEveryKind() {
        const struct {
            TargetKind kind;
            int variant;
            float vx;
        } placed[] = {{TargetKind::Ufo, 0, 1},         {TargetKind::Balloon, 0, 0},
                      {TargetKind::Balloon, 1, 0},     {TargetKind::Balloon, 2, 0},
                      {TargetKind::Duck, 0, -1},       {TargetKind::Duck, 1, -1},
                      {TargetKind::Rabbit, 0, -1},     {TargetKind::Rabbit, 0, 1},
                      {TargetKind::Tumbleweed, 0, -1}, {TargetKind::Bat, 0, 0},
                      {TargetKind::AmmoBox, 0, 0},     {TargetKind::DoubleScore, 0, 0},
                      {TargetKind::QuadScore, 0, 0},   {TargetKind::MachineGun, 0, 0},
                      {TargetKind::Targeting, 0, 0},   {TargetKind::Bomb, 0, 0},
                      {TargetKind::ExtraTime, 0, 0},   {TargetKind::LetterE, 0, 0},
                      {TargetKind::LetterX, 0, 0},     {TargetKind::LetterT, 0, 0},
                      {TargetKind::LetterR, 0, 0},     {TargetKind::LetterA, 0, 0}};
        // Every slot is reset first, so only the 22 placed targets are live.
        for (Target& t : g_targets)
            t = Target{};
        int slot = 0;
        for (auto& p : placed) {
            Target& t = g_targets[slot];
            t.used = 1;
            t.kind = p.kind;
            t.variant = p.variant;
            // Targets are spread 8 pixels apart: slot 0 sits at x 40 and slot 21 at x 208.
            t.x = 40.0f + 8 * slot;
            t.y = p.kind == TargetKind::Bat ? 60.0f : 200.0f; // bats fly above the ground
            t.vx = p.vx;
            // Of the moving kinds only balloons rise. The rest get no vertical speed, while items
            // fall at 0.5.
            t.vy = isMovingKind(p.kind) ? (p.kind == TargetKind::Balloon ? -0.2f : 0.0f) : 0.5f;
            t.hopSpeed = 3.0f;
            t.hopHeight = 20.0f;
            t.depth = 0.4f;
            t.depthSpeed = 0.01f;
            t.wingCountdown = 2;
            ++slot;
        }
    }
};

TEST_F(GameCells, MainFontGlyphsAreTheLayoutsGlyphs) {
    int glyphs = 0;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const LayoutCell& c = kCells[i];
        if (c.group != Group::Font) continue;
        ++glyphs;
        const std::string text(1, c.ch);
        items.clear();
        // A one-character string must come out as a single blit whose rectangle is that glyph's
        // cell.
        drawText(text.c_str(), 0, 0, 1.0f);
        ASSERT_EQ(items.blits.size(), 1u) << c.ch;
        const Blit& b = items.blits[0];
        EXPECT_TRUE(b.sx1 == c.x1 && b.sy1 == c.y1 && b.sx2 == c.x2 && b.sy2 == c.y2) << c.ch;
        EXPECT_EQ(textWidth(text.c_str(), 1.0f), c.advance) << c.ch;
    }
    // The layout holds this many font cells, so a glyph added to or dropped from either side shows
    // up here.
    EXPECT_EQ(glyphs, 71);
}

TEST_F(GameCells, BigDigitsAreTheLayoutsDigits) {
    for (std::size_t i = 0; i < kCellCount; ++i) {
        const LayoutCell& c = kCells[i];
        if (c.group != Group::Bigdigit) continue;
        const std::string text(1, c.ch);
        items.clear();
        drawBigDigits(text.c_str(), 0, 0);
        ASSERT_EQ(items.blits.size(), 1u) << c.ch;
        const Blit& b = items.blits[0];
        EXPECT_TRUE(b.sx1 == c.x1 && b.sy1 == c.y1 && b.sx2 == c.x2 && b.sy2 == c.y2) << c.ch;
    }
}

TEST_F(GameCells, PlayDrawsOnlyFromPaintedCells) {
    placeEveryKind();
    // The multiplier is 2 for the first 61 frames and 4 after frame 60.
    g_scoreMultiplier = 2;
    g_machineGunOn = g_targetingOn = true;
    for (bool& letter : g_extraLetters)
        letter = true;
    // The loop runs 120 frames of moving and drawing, so targets, items, particles and popups pass
    // through many states.
    for (int frame = 0; frame < 120; ++frame) {
        moveTargets();
        for (TargetKind kind : {TargetKind::Balloon, TargetKind::Rabbit, TargetKind::Ufo,
                                TargetKind::Duck, TargetKind::Tumbleweed})
            drawTargetsOfKind(kind);
        drawBatsByDepth();
        updateFallingItems();
        updateParticles();
        updateScorePopups();
        drawHudScore(313, 12, 123456);
        drawHudBullets(28, 12, 40);
        drawHudLetters();
        if (frame == 60) g_scoreMultiplier = 4;
    }
    drawHitCloud(100, 100, 1.9f);
    std::set<int> used = checkBlits();
    // Each listed id must turn up at least once during play.
    for (int id : {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,  42,  43,  44,  45,
                   46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 184, 185, 187, 188, 189})
        EXPECT_TRUE(used.count(id)) << "cell " << id << " never drawn";
}

TEST_F(GameCells, ParticlesAndLabelsDrawFromPaintedCells) {
    clearParticles();
    emitSparkBurst(100, 100, 40);
    emitUfoHit(100, 100);
    emitBalloonHit(100, 100, 1);
    emitDuckHit(100, 100);
    emitRabbitHit(100, 100);
    emitTumbleweedHit(100, 100);
    emitBatHit(100, 100);
    emitBombBlast(100, 100);
    emitAmmoPickup(100, 100);
    emitItemPickup(100, 100);
    emitLetterPickup(100, 100, 2);
    updateParticles();
    const int values[] = {50,  75,   125,  250,  500,  750,  1000, 1250,  1500,  2000,  777,
                          888, 2500, 3000, 4000, 5000, 6000, 8000, 10000, 12000, 12001, 24000};
    for (int value : values) {
        // All popup slots are freed before each spawn, so every value gets a slot.
        for (ScorePopup& p : g_scorePopups)
            p.used = 0;
        spawnScorePopup(150, 200, value);
        updateScorePopups();
    }
    std::set<int> used = checkBlits();
    int labels = 0;
    for (int id : used)
        labels += id >= 56 && id <= 77;
    EXPECT_EQ(labels, 22);
    for (int id : {190, 191, 192, 193, 194, 196, 197}) // flare cell 5 is never used
        EXPECT_TRUE(used.count(id)) << "flare cell " << id - 190 << " never drawn";
}

TEST_F(GameCells, StatisticsAndMenuLightsDrawFromPaintedCells) {
    g_wonBronzeMedal = g_wonSilverMedal = g_wonGoldMedal = g_wonPlatinumMedal = true;
    g_wonSilverDisk = g_wonGoldDisk = g_wonGoldTrophy = true;
    for (int prize = 0; prize <= 7; ++prize) {
        // Each prize value from 0 to 7 draws the end statistics once.
        g_gamePrize = static_cast<PercentPrize>(prize);
        drawEndStats();
    }
    for (int pattern = 0; pattern < 8; ++pattern) {
        g_menuEffect = pattern;
        drawMenuEffects();
    }
    // Only the EXPECTs inside checkBlits matter here; its returned set is not needed.
    checkBlits();
    EXPECT_FALSE(items.blits.empty());
    EXPECT_FALSE(flare.blits.empty());
}

} // namespace
