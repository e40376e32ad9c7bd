// The program's start-up and shutdown: every object and table the screens
// use is built here once, in a fixed order, and the window, pictures and
// samples are released at the end. The order itself is portable; its calls
// into the engine and the system go through a ProgramSystem table, which the
// Windows build fills with the real calls (startup_win.cpp) and tests with
// recorders.
#pragma once
#include <cstdint>

#include "engine/KEvent.h"

class KScreen;
class KGraphic;
struct HINSTANCE__;

// The one window object, made by the engine's factory; never deleted.
extern KScreen* g_window;
// The engine's renderer number the window is made for: 2, OpenGL. Only
// tests start the program on the other renderer (0, Direct3D 7).
extern int g_renderer;

// The calls of the start-up into the engine and the system.
struct ProgramSystem {
    void (*startEngine)();        // the program folder and the engine clock
    uint32_t (*seed)();           // mouse x + mouse y + the engine clock
    void (*useDocumentsFolder)(); // where the settings folder lies
    void (*setupClock)();         // the counter behind the game clock
    KScreen* (*makeWindow)();     // the engine's window factory
    KMessageHook hook;            // the game's message hook
    void (*attachIcon)(KScreen* window);
    KGraphic* (*makePicture)(); // the engine's picture factory
};

// The start-up in its fixed order: engine, random seed, settings folder,
// tables, clock, saved files, window (320 x 480, 32 bits, windowed,
// "Quellwick", 90 frames a second, default view, message hook), icon,
// pictures, audio and samples, first screen, menu song. False when the
// window could not be created: the rest is skipped and the caller shuts
// down at once.
bool startProgram(const ProgramSystem& system);
// The Windows start-up: the program's table of screens, then startProgram
// with the real calls.
bool gameInit(HINSTANCE__* instance);
// Frees the samples of slots 0 to 18 (the rest are left to the end of the
// process) and deletes the pictures.
void gameShutdown();
