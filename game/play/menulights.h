// The ring of lights around the main menu's title: eight patterns of glow,
// blink and chase that change every 300 frames, with a faint buzz while the
// blinking lights are bright.
#pragma once
#include <cstdint>

constexpr int kMenuLights = 62;

extern const int16_t g_menuLightX[kMenuLights];
extern const int16_t g_menuLightY[kMenuLights];
extern int32_t g_menuEffect; // pattern 0-7
extern int32_t g_menuEffectTimer;
extern bool g_menuBlinkOn;
extern int32_t g_menuBlinkCounter;
extern int32_t g_menuBlinkPeriod;
extern float g_menuChasePhase;
extern float g_menuChaseSpeed;
extern int32_t g_menuChaseStep;
// Vertical offset of the menu's sliding intro; moves the lights with the title.
extern float g_menuTitleOffset;

// Draws the lights and advances their timers; the menu calls it every frame
// while the effects option is on.
void drawMenuEffects();
