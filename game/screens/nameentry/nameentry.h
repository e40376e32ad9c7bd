// The name entry for a new hiscore: a letter grid of 29 round keys (A-Z,
// space, delete, done) that act when the button is released over them;
// sliding off a key before the release cancels it. Done inserts the entry
// (when the name is not empty) and opens the hall of fame. The last name
// confirmed is kept for the next entry of the run.
#pragma once
#include <cstdint>

#include "game/play/cells.h"
#include "game/screens/common/pointer.h"
#include "game/screens/common/screenstate.h"

constexpr int kNameMaxLength = 14;

// The last name confirmed in this run; emptied at start-up, never saved.
constexpr int kLastNameSize = kNameMaxLength + 1;
extern char g_lastName[kLastNameSize];

constexpr int kNameKeys = kNameKeyCount;
constexpr int32_t kKeySpace = 26;
constexpr int32_t kKeyDelete = 27;
constexpr int32_t kKeyDone = 28;
// The grid picture's top-left on the items sheet; key centres are given in
// sheet pixels and lie at window (x - 384, y - 544).
constexpr float kGridSheetX = 384.0f;
constexpr float kGridSheetY = 544.0f;

extern char g_nameEntry[kNameMaxLength + 1];
extern int32_t g_nameLength;
extern int32_t g_nameGridKey; // key under the held pointer, -1 for none
extern float g_keyFlash;      // strength of the key-press flash
extern float g_keyFlashX;
extern float g_keyFlashY;

// The name entry is entered for the score that just took a place: the name
// starts as the last one confirmed, no key is held or flashing, and the hall
// of fame that follows shows the list the score goes into.
void enterNameEntry(GameScreen from);
// The key whose circle holds the window point (x, y); -1 for none.
int32_t nameKeyAt(int32_t x, int32_t y);
// The name starts as the last one confirmed in this run, or empty.
void prefillName();
// Steps of one frame that read the pointer: while held past the guard the
// key under it is remembered; on the release a remembered key acts.
void nameEntryInput(const PointerInput& in);
// One key acting: its sound and flash, then the edit or done.
void pressNameKey(int32_t key);
// The flash fades by a tenth each frame and ends below 0.02.
void fadeKeyFlash();

// One frame of the name entry (Windows build only).
void runNameEntryScreen();
