// Benchmark (not a test): one play frame's update and drawing with all 30
// target slots and all 2000 particles live, drawn into recording pictures.
// Prints the median time per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/play/hud.h"
#include "game/play/items.h"
#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/play/trig.h"
#include "game/screens/core/random.h"
#include "tests/game/play/recording_graphic.h"

namespace {

// Times one play frame over a fixed full state: target movement, drawing of each moving kind,
// falling items, particles, score popups and the HUD. fillTables seeds the generator, starts a
// game and fills every target, particle and popup slot. main snapshots those arrays once and
// copies them back before each frame, so no frame starts from what the previous frame left behind.
// The three sheet pictures are recording pictures that are cleared each frame, so drawing costs
// only the recording of blits. Frame times are sorted to report the median, the minimum and the
// 90th percentile.
constexpr int kFrames = 2000;

// A full table: the six moving kinds and the falling items, all on screen.
void fillTables() {
    // Fixed nonzero generator words make the spark bursts and the rest of the set-up draw the same
    // sequence on every run.
    g_randX = 1, g_randY = 2, g_randZ = 3, g_randW = 4, g_randT = 5;
    newGame(Difficulty::Normal);
    for (Target& t : g_targets)
        t.used = 0;
    const TargetKind kinds[] = {TargetKind::Ufo,        TargetKind::Balloon,    TargetKind::Duck,
                                TargetKind::Rabbit,     TargetKind::Tumbleweed, TargetKind::Bat,
                                TargetKind::AmmoBox,    TargetKind::Bomb,       TargetKind::LetterE,
                                TargetKind::DoubleScore};
    for (int i = 0; i < kTargetSlots; ++i) {
        Target& t = g_targets[i];
        t = Target{};
        t.used = 1;
        // Ten kinds are cycled by slot index, so slot 7 gets Bomb and slot 13 gets Rabbit.
        t.kind = kinds[i % 10];
        // Slots are spread apart, so slot 29 sits at (281, 295).
        t.x = 20.0f + 9 * i;
        t.y = 150.0f + 5 * i;
        t.vx = t.kind == TargetKind::Ufo ? 1.5f : -1.2f;
        // Moving kinds drift upward slowly, while the item kinds get a downward vy of 1.8.
        t.vy = isMovingKind(t.kind) ? -0.3f : 1.8f;
        t.spin = 1.0f;
        t.pauseFrames = i % 3;
        t.hopSpeed = 4.0f;
        t.hopHeight = 20.0f;
        t.depth = 0.6f + 0.01f * i;
        t.depthSpeed = 0.005f;
        t.orbitSpeed = 2.0f;
        t.orbitRadius = 20.0f;
        t.wingCountdown = 3;
    }
    clearParticles();
    // The loop ends only once the live count reaches kParticleSlots.
    while (g_particleCount < kParticleSlots)
        emitSparkBurst(160, 240, 250);
    for (int i = 0; i < kPopupSlots; ++i)
        spawnScorePopup(100, 200, 1000);
}

// Moves every target once, then draws the moving kinds one kind at a time, with bats going through
// their own depth-ordered call. It ends with falling items, particles, popups and the HUD.
void playFrame() {
    moveTargets();
    drawTargetsOfKind(TargetKind::Balloon);
    drawTargetsOfKind(TargetKind::Rabbit);
    drawTargetsOfKind(TargetKind::Ufo);
    drawBatsByDepth();
    drawTargetsOfKind(TargetKind::Duck);
    drawTargetsOfKind(TargetKind::Tumbleweed);
    updateFallingItems();
    updateParticles();
    updateScorePopups();
    drawHudScore(313, 12, g_score);
    drawHudBullets(28, 12, g_bulletsLeft);
    drawHudLetters();
}

} // namespace

int main() {
    // The play code draws into whatever the three sheet globals point at, so these recorders
    // capture every frame's drawing.
    RecordingGraphic items, items2, flare;
    g_itemsPicture = &items;
    g_items2Picture = &items2;
    g_flarePicture = &flare;
    fillTrigTables();
    fillTables();
    // The same full state for every timed frame.
    std::vector<Target> targets(g_targets, g_targets + kTargetSlots);
    std::vector<Particle> particles(g_particles, g_particles + kParticleSlots);
    std::vector<ScorePopup> popups(g_scorePopups, g_scorePopups + kPopupSlots);
    // The count is restored along with the array, because updateParticles can retire particles and
    // lower it.
    const int16_t count = g_particleCount;
    std::vector<double> times;
    size_t blits = 0;
    for (int f = 0; f < kFrames; ++f) {
        std::copy(targets.begin(), targets.end(), g_targets);
        std::copy(particles.begin(), particles.end(), g_particles);
        std::copy(popups.begin(), popups.end(), g_scorePopups);
        g_particleCount = count;
        items.clear();
        items2.clear();
        flare.clear();
        // Reserving after clear keeps vector growth out of the timed region for up to 4096 records
        // in items and flare.
        items.blits.reserve(4096);
        flare.blits.reserve(4096);
        const auto start = std::chrono::steady_clock::now();
        playFrame();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // Only the last frame's total survives to be printed.
        blits = items.blits.size() + items2.blits.size() + flare.blits.size();
    }
    // After sorting, index size/2 is the median and size*9/10 is the 90th percentile, so with 2000
    // frames these are elements 1000 and 1800.
    std::sort(times.begin(), times.end());
    printf("play frame: 30 target slots, %d particles live, %zu blits recorded\n", count, blits);
    printf("median %.1f us per frame (min %.1f, 90th percentile %.1f) over %d frames\n",
           times[times.size() / 2], times.front(), times[times.size() * 9 / 10], kFrames);
    return 0;
}
