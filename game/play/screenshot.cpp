// Writing an F1 screenshot through the engine's window.
#include <cstdio>
#include <cstring>

#include "engine/KScreen.h"
#include "engine/system/KSystem.h"
#include "game/play/screenshot.h"

namespace {

// The full path of a numbered file, copied out of the engine's shared buffer.
bool screenshotPath(int number, char* path, size_t capacity) {
    char name[kScreenshotNameSize];
    screenshotName(number, name, sizeof name);
    const char* made = KSystem::MakeFilePath(name);
    if (!made || strlen(made) >= capacity) return false;
    memcpy(path, made, strlen(made) + 1);
    return true;
}

bool fileTaken(int number, void*) {
    char path[KSystem::kPathSize];
    if (!screenshotPath(number, path, sizeof path)) return true;
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

} // namespace

bool takeScreenshot(KScreen* window) {
    if (!window) return false;
    const int number = nextScreenshotNumber(fileTaken, nullptr);
    char path[KSystem::kPathSize];
    if (number == 0 || !screenshotPath(number, path, sizeof path)) return false;
    return window->SaveBackBuffer(path, KScreenshotFormat::Png, 320, 480);
}
