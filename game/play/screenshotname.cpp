// Names and numbering of the F1 screenshot files.
#include <cstdio>

#include "game/play/screenshot.h"

void screenshotName(int number, char* out, size_t capacity) {
    snprintf(out, capacity, "ScreenShot%03d.png", number);
}

int nextScreenshotNumber(bool (*taken)(int number, void* user), void* user) {
    for (int n = 1; n <= kMaxScreenshotNumber; ++n)
        if (!taken(n, user)) return n;
    return 0;
}
