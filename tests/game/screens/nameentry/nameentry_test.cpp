// The name grid's keys, editing, cancelling by sliding off, and done with an
// empty and a non-empty name.
#include <gtest/gtest.h>

#include <cstring>

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/nameentry/nameentry.h"
#include "game/screens/saved/hiscores.h"
#include "tests/game/screens/common/screen_fixture.h"

namespace {

// The fixture is past the 31-frame guard, with no key held and no flash. The name is prefilled
// from g_lastName, and a Normal score of 4321 is waiting at place 0.
class NameEntryTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_screen = GameScreen::EnterName;
        g_menuFrames = 31;
        g_nameGridKey = -1;
        g_keyFlash = 0;
        prefillName();
        g_hiscorePlace = 0;
        g_difficulty = Difficulty::Normal;
        g_score = 4321;
    }
    // A press and release at window point (x, y).
    void tap(int x, int y) {
        nameEntryInput({true, x, y});
        ++g_menuFrames;
        nameEntryInput({false, x, y});
        ++g_menuFrames;
    }
    // A tap on the centre of key k.
    void key(int k) { tap(static_cast<int>(Alfa_X[k] - 384), static_cast<int>(Alfa_Y[k] - 544)); }
};

// Letter keys are hit only strictly inside a radius of 20. For example, (14, 14) off centre is
// √392 ≈ 19.8 and hits, while (15, 14) is √421 ≈ 20.5 and misses.
TEST_F(NameEntryTest, KeyHitTests) {
    const struct {
        int x, y, key;
    } cases[] = {
        {29, 248, 0},
        {291, 248, 5},
        {86, 298, 7},
        {290, 349, 17},
        {235, 396, 22},
        {78, 446, 25},
        {139, 446, 26},
        {203, 446, 27},
        {268, 446, 28},
        {29 + 19, 248, 0},       // inside the 40-pixel circle
        {29 + 20, 248, -1},      // on its rim: outside
        {29 + 14, 248 + 14, 0},  // 19.8 from the centre
        {29 + 15, 248 + 14, -1}, // 20.5
        {139 + 29, 446, 26},     // the wider space key
        {268 - 28, 446, 28},     // done, 58 across
        {56, 248, -1},
        {160, 200, -1},
        {0, 0, -1},
        {-40, 600, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameKeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

// HI plus a space is trimmed back to H by two deletes, then A makes "HA". Each of the six taps
// plays one sound from Pang1 to Pang4.
TEST_F(NameEntryTest, LettersSpaceAndDeleteEditTheName) {
    key(7); // H
    key(8); // I
    key(kKeySpace);
    key(kKeyDelete);
    key(kKeyDelete);
    key(0); // A
    EXPECT_STREQ(g_nameEntry, "HA");
    EXPECT_EQ(g_nameLength, 2);
    EXPECT_EQ(g_audioLog.samples.size(), 6u);
    for (uint32_t s : g_audioLog.samples) {
        EXPECT_GE(s, sampleHandle(SoundId::Pang1));
        EXPECT_LE(s, sampleHandle(SoundId::Pang4));
    }
    EXPECT_EQ(g_keyFlash, 1.0f);
    EXPECT_EQ(g_keyFlashX, 29.0f);
    EXPECT_EQ(g_keyFlashY, 248.0f);
}

// A space is refused at 14 characters like a letter, and extra deletes leave the length at 0.
TEST_F(NameEntryTest, NameStopsAt14AndDeleteStopsAtEmpty) {
    for (int i = 0; i < 20; ++i)
        key(25); // Z
    EXPECT_EQ(g_nameLength, 14);
    EXPECT_STREQ(g_nameEntry, "ZZZZZZZZZZZZZZ");
    key(kKeySpace);
    EXPECT_EQ(g_nameLength, 14);
    for (int i = 0; i < 20; ++i)
        key(kKeyDelete);
    EXPECT_EQ(g_nameLength, 0);
    EXPECT_STREQ(g_nameEntry, "");
}

// A held key does nothing, and moving into a gap before the release cancels the press. A second
// release after a tap adds nothing and leaves no key held.
TEST_F(NameEntryTest, ActsOnceOnReleaseAndSlidingOffCancels) {
    nameEntryInput({true, 29, 248});
    nameEntryInput({true, 29, 248});
    EXPECT_EQ(g_nameLength, 0);
    nameEntryInput({true, 56, 248}); // into the gap
    nameEntryInput({false, 56, 248});
    nameEntryInput({false, 56, 248});
    EXPECT_EQ(g_nameLength, 0);
    EXPECT_TRUE(g_audioLog.samples.empty());
    tap(29, 248);
    nameEntryInput({false, 29, 248});
    EXPECT_STREQ(g_nameEntry, "A");
    EXPECT_EQ(g_nameGridKey, -1);
}

// A g_menuFrames value of 30 is still inside the guard, so neither the press nor the release is
// seen.
TEST_F(NameEntryTest, IgnoresTheButtonInTheFirst31Frames) {
    g_menuFrames = 30;
    nameEntryInput({true, 29, 248});
    nameEntryInput({false, 29, 248});
    EXPECT_EQ(g_nameLength, 0);
}

TEST_F(NameEntryTest, NoKeySoundWithSoundOff) {
    g_options.sound = 0;
    key(3);
    EXPECT_STREQ(g_nameEntry, "D");
    EXPECT_TRUE(g_audioLog.samples.empty());
}

// Even at place 12, an empty name leaves the list and the save file untouched. The scroll is still
// set from the place, 12 − 5 = 7.
TEST_F(NameEntryTest, DoneWithAnEmptyNameChangesNoListOrFile) {
    g_hiscorePlace = 12;
    key(kKeyDone);
    EXPECT_EQ(g_screen, GameScreen::HallOfFame);
    EXPECT_EQ(g_hiscores[Difficulty::Normal][0].score, 0);
    EXPECT_EQ(readSettings("quellwick.his"), "");
    EXPECT_STREQ(g_lastName, "");
    EXPECT_EQ(g_hofScroll, 7.0f);
    EXPECT_FALSE(g_hofFromMenu);
}

// The new row takes place 1 and pushes the old 100-point row down to place 2.
TEST_F(NameEntryTest, DoneInsertsTheEntrySavesItAndKeepsTheName) {
    g_hiscores[Difficulty::Normal][0].score = 9000;
    g_hiscores[Difficulty::Normal][1].score = 100;
    g_hiscorePlace = 1;
    g_bestBullseyeRow = 7;
    g_ufoTriples = 1;
    g_balloonTriples = 2;
    g_duckTriples = 3;
    g_superUfoBonuses = 4;
    g_tripleCombos = 5;
    g_hofDragOffset = 3;
    key(1);
    key(kKeySpace);
    key(kKeyDone);
    EXPECT_EQ(g_screen, GameScreen::HallOfFame);
    EXPECT_EQ(g_screenFrames, 0);
    EXPECT_EQ(g_hofScroll, 0.0f);
    EXPECT_EQ(g_hofDragOffset, 0.0f);
    EXPECT_STREQ(g_lastName, "B ");
    const HiscoreEntry& row = g_hiscores[Difficulty::Normal][1];
    EXPECT_EQ(hiscoreName(row), "B ");
    EXPECT_EQ(row.score, 4321);
    EXPECT_EQ(row.bestBullseyeRow, 7);
    EXPECT_EQ(row.tripleCombos, 5);
    EXPECT_EQ(g_hiscores[Difficulty::Normal][2].score, 100);
    // Normal's list starts at 4400; row 1 at 4444: score, then the name at +28.
    const std::string file = readSettings("quellwick.his");
    // 13200 bytes is three 4400-byte lists, and row 1 at offset 4444 puts a row at 44 bytes.
    ASSERT_EQ(file.size(), 13200u);
    int32_t saved;
    std::memcpy(&saved, file.data() + 4444, 4);
    EXPECT_EQ(saved, 4321);
    EXPECT_STREQ(file.data() + 4444 + 28, "B ");
}

// A lone space counts as a name and is saved. prefillName copies g_lastName and sets the length
// from it.
TEST_F(NameEntryTest, NextEntryStartsWithTheLastNameAndSpacesAreAName) {
    key(kKeySpace);
    key(kKeyDone);
    EXPECT_EQ(hiscoreName(g_hiscores[Difficulty::Normal][0]), " ");
    std::strcpy(g_lastName, "PLAYER ONE");
    prefillName();
    EXPECT_STREQ(g_nameEntry, "PLAYER ONE");
    EXPECT_EQ(g_nameLength, 10);
}

// The scroll is place − 5, kept between 0 and 90. For example, place 6 gives 1 and place 95 is
// held at 90.
TEST_F(NameEntryTest, ScrollKeepsTheNewRowNearTheTop) {
    const struct {
        int32_t place;
        float scroll;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {60, 55}, {95, 90}, {99, 90}};
    for (const auto& c : cases) {
        g_hiscorePlace = c.place;
        g_screen = GameScreen::EnterName;
        enterScreen(GameScreen::HallOfFame);
        EXPECT_EQ(g_hofScroll, c.scroll) << c.place;
    }
}

// Each fade multiplies the flash by 0.9. The 38th step reaches about 0.018, and the flash is
// expected to be exactly 0 then.
TEST_F(NameEntryTest, FlashFadesAndEnds) {
    g_keyFlash = 1.0f;
    int frames = 0;
    while (g_keyFlash > 0 && frames < 100) {
        fadeKeyFlash();
        ++frames;
    }
    EXPECT_EQ(frames, 38); // 0.9^37 is still above 0.02
    EXPECT_EQ(g_keyFlash, 0.0f);
}

} // namespace
