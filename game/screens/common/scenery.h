// The play field's picture around the targets: the three scrolling rows with
// their targets between the layers, the ground strips, the flickering lamp
// lights and the bars at the top and bottom, and the strips' scroll offsets,
// which move on every screen. The play screen draws it whole; the get-ready
// and game-over screens draw it with only the flying targets.
#pragma once

// Scroll offsets of the scenery strips; 0 at start.
extern float g_scrollBalloonRow;
extern float g_scrollUfoRow;
extern float g_scrollDuckRow;
extern float g_scrollWave1;
extern float g_scrollWave2;
extern float g_scrollWave3;

// One frame of scenery scroll: each offset grows by its step and drops its
// wrap width once it reaches it.
void scrollScenery();

enum class SceneryTargets {
    All,        // every shown kind between its layers (the play screen)
    FlyersOnly, // only the UFOs or the bats; the field stands still around them
};

// The three rows and the two ground strips.
void drawScenery(SceneryTargets targets);
// Nine lamp lights with a random flicker (drawn only when effects are on).
void drawLampLights();
// The top and bottom bars, with the back button's picture when asked.
void drawPlayBars(bool withBackButton);
