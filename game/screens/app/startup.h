// The program's start-up and shutdown: every object and table the screens
// use is built here once, in a fixed order, and the window, pictures and
// samples are released at the end.
#pragma once

class KScreen;
struct HINSTANCE__;

// The one window object, made by the engine's factory; never deleted.
extern KScreen* g_window;
// The engine's renderer number the window is made for: 2, OpenGL. Only
// tests start the program on the other renderer (0, Direct3D 7).
extern int g_renderer;

// The start-up. False when the window could not be created: the rest of the
// start-up is skipped and the caller shuts down at once.
bool gameInit(HINSTANCE__* instance);
// Frees the shot and effect samples and deletes the pictures.
void gameShutdown();
