// The pointer as the screens see it: window pixels and the left button, the
// conversion of the engine's client coordinates, and the test for a pointer
// outside the window's picture.
#pragma once
#include <cstdint>

// The pointer as a screen samples it: window pixels and the left button.
struct PointerInput {
    bool down;
    int32_t x;
    int32_t y;
};

// A raw mouse coordinate (client pixels, signed 16-bit) in window pixels:
// divided by the scale in floating point, truncated toward zero.
int32_t mouseToWindow(int16_t raw, float scale);

// The system cursor shows only outside the window's picture.
inline bool pointerOutsidePicture(float fx, float fy) {
    return fx < 0 || fx > 320 || fy < 0 || fy > 480;
}
