// F1 screenshots: the back buffer written to the next free numbered PNG
// file "ScreenShot%03d.png" in the program folder.
#pragma once
#include <cstddef>

class KScreen;

// The search for a free number stops here.
constexpr int kMaxScreenshotNumber = 99999;
constexpr size_t kScreenshotNameSize = 32;

// "ScreenShot001.png", ...; from 1000 on four digits or more.
void screenshotName(int number, char* out, size_t capacity);

// The first number from 1 whose file is not taken, or 0 when every number
// up to kMaxScreenshotNumber is.
int nextScreenshotNumber(bool (*taken)(int number, void* user), void* user);

// Writes the window's back buffer (320 x 480) to the next free file; false
// when no number is free or the engine cannot save. Windows build only.
bool takeScreenshot(KScreen* window);
