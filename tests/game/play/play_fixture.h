// Shared set-up of the play tests: recording pictures in the three sheet
// slots, a chosen generator state, and helpers to place targets.
#pragma once
#include <gtest/gtest.h>

#include "game/play/newgame.h"
#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/play/shot.h"
#include "game/play/targets.h"
#include "game/screens/core/random.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/sound.h"
#include "tests/game/play/recording_graphic.h"

// Generator words: all zero makes every draw its lower bound.
inline void zeroRandom() {
    g_randX = g_randY = g_randZ = g_randW = g_randT = 0;
}

// The next raw draw will be v (the xorshift of W inverted); later draws
// follow from there.
inline void nextDrawIs(uint32_t v) {
    zeroRandom();
    g_randW = v ^ (v >> 19);
}

// A blit matches a cell and a destination.
inline bool isCell(const Blit& b, float x1, float y1, float x2, float y2) {
    return b.sx1 == x1 && b.sy1 == y1 && b.sx2 == x2 && b.sy2 == y2;
}

class PlayTest : public ::testing::Test {
  protected:
    RecordingGraphic items, items2, flare;

    void SetUp() override {
        g_itemsPicture = &items;
        g_items2Picture = &items2;
        g_flarePicture = &flare;
        zeroRandom();
        newGame(Difficulty::Easy);
        clearTable();
        items.clear();
        items2.clear();
        flare.clear();
        g_options.sound = 0;
        g_soundsThisPeriod = 0;
    }

    // Samples started since the last call: the sound layer counts every
    // start, loaded or not, against its per-period limit.
    static int samplesStarted() {
        const int n = g_soundsThisPeriod;
        g_soundsThisPeriod = 0;
        return n;
    }
    void TearDown() override { g_itemsPicture = g_items2Picture = g_flarePicture = nullptr; }

    static void clearTable() {
        for (Target& t : g_targets)
            t = Target{};
        for (ScorePopup& p : g_scorePopups)
            p.used = 0;
        clearParticles();
    }

    // Places a target of a kind in a slot with its top left at (x, y).
    static Target& place(int slot, TargetKind kind, float x, float y) {
        Target& t = g_targets[slot];
        t = Target{};
        t.used = 1;
        t.kind = kind;
        t.x = x;
        t.y = y;
        return t;
    }

    static int usedPopups() {
        int n = 0;
        for (const ScorePopup& p : g_scorePopups)
            n += p.used ? 1 : 0;
        return n;
    }
};
