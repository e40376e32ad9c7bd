// The windows the Direct3D tests share: under Wine without a window manager,
// destroying a shown window waits two seconds, so one Direct3D window (and,
// for the side-by-side tests, one OpenGL window) serves every test of the
// executable. Also the test pictures both renderers are given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "engine/d3d7/KScreenD3D.h"
#include "engine/gl/KScreenGL.h"

namespace d3dtest {

const int kWidth = 320;
const int kHeight = 480;

void QuietMessageBox(const char*, const char*);

// The shared Direct3D window (320 x 480, 32 bits, windowed, with a depth
// buffer), made on first use and in front.
KScreenD3D& D3D();
// The shared OpenGL window (with a depth buffer), its context made current,
// in front.
KScreenGL& GL();
// Makes the OpenGL window's context current again.
void UseGL();

// A pixel of bytes R, G, B, A in memory, as the pictures' arrays hold them.
uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// w x h: top-left quarter red, top-right green, bottom-left blue,
// bottom-right white, all opaque.
std::vector<uint32_t> Quadrants(int w, int h);

} // namespace d3dtest
