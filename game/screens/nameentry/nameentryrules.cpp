// The name entry's rules.
#include "game/screens/nameentry/nameentry.h"

#include <cmath>
#include <cstring>

#include "game/play/newgame.h"
#include "game/play/shot.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/halloffame/halloffame.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/sound/playsound.h"

char g_lastName[kLastNameSize] = {};
// The buffer holds up to 14 characters plus the terminator that appendChar and the delete key keep
// after the last character.
char g_nameEntry[kNameMaxLength + 1] = {};
int32_t g_nameLength = 0;
int32_t g_nameGridKey = -1;
float g_keyFlash = 0.0f;
float g_keyFlashX = 0.0f;
float g_keyFlashY = 0.0f;

namespace {

void appendChar(char c) {
    // Letters and spaces past 14 characters are dropped, although the key's sound and flash still
    // happen.
    if (g_nameLength >= kNameMaxLength) return;
    g_nameEntry[g_nameLength++] = c;
    g_nameEntry[g_nameLength] = 0;
}

void insertNewEntry() {
    // The whole buffer is copied, zero tail included, so g_lastName stays terminated. It is copied
    // before the place check, so the name is remembered even when no row is inserted.
    std::memcpy(g_lastName, g_nameEntry, sizeof g_nameEntry);
    // A place outside the table inserts nothing.
    if (g_hiscorePlace < 0 || g_hiscorePlace >= kHiscoreRows) return;
    HiscoreEntry entry = {};
    entry.score = g_score;
    entry.bestBullseyeRow = g_bestBullseyeRow;
    entry.ufoTriples = g_ufoTriples;
    entry.balloonTriples = g_balloonTriples;
    entry.duckTriples = g_duckTriples;
    entry.superUfoBonuses = g_superUfoBonuses;
    entry.tripleCombos = g_tripleCombos;
    setHiscoreName(entry, g_nameEntry);
    // The list is chosen by the difficulty and mode of the game just played, which are the ones
    // enterNameEntry copies into the view.
    insertHiscore(hiscoreListFor(g_difficulty, g_timeTrial), g_hiscorePlace, entry);
}

} // namespace

void enterNameEntry(GameScreen) {
    g_menuChoice = 0;
    g_menuFrames = 0;
    prefillName();
    g_localView = true;
    g_viewTimeTrial = g_timeTrial;
    g_viewDifficulty = g_difficulty;
    // No key is remembered on entry, so an unheld frame right after entering acts on nothing.
    g_nameGridKey = -1;
    g_keyFlash = 0.0f;
}

int32_t nameKeyAt(int32_t x, int32_t y) {
    int32_t found = -1;
    for (int k = 0; k < kNameKeys; ++k) {
        const float dx = static_cast<float>(x) - (Alfa_X[k] - kGridSheetX);
        const float dy = static_cast<float>(y) - (Alfa_Y[k] - kGridSheetY);
        // Alfa_r[k] / 2 is used as the radius. Where circles overlap, the later key wins.
        if (std::sqrt(dx * dx + dy * dy) < Alfa_r[k] / 2.0f) found = k;
    }
    return found;
}

void prefillName() {
    // The last name is at most 14 characters; a longer one is cut.
    int n = 0;
    while (n < kNameMaxLength && g_lastName[n] != 0) {
        g_nameEntry[n] = g_lastName[n];
        ++n;
    }
    // Because n is at most 14 and the buffer is 15 bytes, at least the terminator is zeroed. Every
    // byte after the name is cleared too.
    std::memset(g_nameEntry + n, 0, sizeof g_nameEntry - n);
    g_nameLength = n;
}

void pressNameKey(int32_t key) {
    // The shot sample is drawn only while sound is on.
    if (optionOn(g_options.sound)) playShotSound();
    g_keyFlash = 1.0f;
    g_keyFlashX = Alfa_X[key] - kGridSheetX;
    g_keyFlashY = Alfa_Y[key] - kGridSheetY;
    if (key < kKeySpace) {
        // Keys 0 to 25 map to letters in order; for example, key 2 appends 'C'.
        appendChar(static_cast<char>('A' + key));
    } else if (key == kKeySpace) {
        appendChar(' ');
    } else if (key == kKeyDelete) {
        if (g_nameLength > 0) g_nameEntry[--g_nameLength] = 0;
    } else {
        // Done with an empty name goes to the hall of fame without inserting a row or changing
        // g_lastName.
        if (g_nameLength > 0) insertNewEntry();
        enterScreen(GameScreen::HallOfFame);
    }
}

void nameEntryInput(const PointerInput& in) {
    if (in.down && g_menuFrames > kMenuInputGuard) {
        // The key is looked up again on every held frame, so sliding off every circle leaves -1
        // and the release does nothing.
        g_nameGridKey = nameKeyAt(in.x, in.y);
        return;
    }
    if (g_nameGridKey < 0 || g_nameGridKey >= kNameKeys) return;
    pressNameKey(g_nameGridKey);
    // The key is forgotten after it acts, so one release acts once.
    g_nameGridKey = -1;
}

void fadeKeyFlash() {
    if (!(g_keyFlash > 0.0f)) return;
    g_keyFlash *= 0.9f;
    // From a full flash of 1.0, it takes 38 frames of scaling by 0.9 to fall below 0.02 and end.
    if (g_keyFlash < 0.02f) g_keyFlash = 0.0f;
}
