// The Windows picture types the image library stores and exchanges:
// BITMAPINFOHEADER, RGBQUAD, RECT and COLORREF. The Windows build takes them
// from <windows.h>; elsewhere they are defined here with the same packed,
// little-endian layout, so pixel blocks and headers look the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
#pragma pack(pop)

typedef uint32_t COLORREF;

#endif

static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14, "biBitCount offset");
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20, "biSizeImage offset");
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32, "biClrUsed offset");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(offsetof(RGBQUAD, rgbRed) == 2, "RGBQUAD is blue, green, red, reserved");
static_assert(sizeof(RECT) == 16, "RECT is four 32-bit values");
static_assert(sizeof(COLORREF) == 4, "COLORREF is 32 bits");
