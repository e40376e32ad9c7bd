// KControls, the portable half: the key table and its lookup, the wheel delta
// that the window procedure stores, and the built-in arrow of the software
// pointer.
#include "engine/system/KControls.h"

// KKeyId values index s_keyTable directly, so these checks hold the enum and the table to the same
// order.
static_assert(static_cast<uint32_t>(KKeyId::F1) == 10, "key ids follow the table");
static_assert(static_cast<uint32_t>(KKeyId::PrintScreen) == 97, "key ids follow the table");
static_assert(static_cast<uint32_t>(KKeyId::None) == 100, "None is the end row");

// Each row's id equals its index; the end row's code is above 0xFF, so IsKeyDown refuses it.
KKeyRow KControls::s_keyTable[kKeyRows] = {
    {0, 0x25},  {1, 0x26},  {2, 0x28},          {3, 0x27},  {4, 0x20},  {5, 0xA0},  {6, 0xA1},
    {7, 0x0D},  {8, 0xA3},  {9, 0xA2},          {10, 0x70}, {11, 0x71}, {12, 0x72}, {13, 0x73},
    {14, 0x74}, {15, 0x75}, {16, 0x76},         {17, 0x77}, {18, 0x78}, {19, 0x79}, {20, 0x7A},
    {21, 0x7B}, {22, 0x08}, {23, 0x09},         {24, 0x1B}, {25, 0x41}, {26, 0x42}, {27, 0x43},
    {28, 0x44}, {29, 0x45}, {30, 0x46},         {31, 0x47}, {32, 0x48}, {33, 0x49}, {34, 0x4A},
    {35, 0x4B}, {36, 0x4C}, {37, 0x4D},         {38, 0x4E}, {39, 0x4F}, {40, 0x50}, {41, 0x51},
    {42, 0x52}, {43, 0x53}, {44, 0x54},         {45, 0x55}, {46, 0x56}, {47, 0x57}, {48, 0x58},
    {49, 0x59}, {50, 0x5A}, {51, 0x30},         {52, 0x31}, {53, 0x32}, {54, 0x33}, {55, 0x34},
    {56, 0x35}, {57, 0x36}, {58, 0x37},         {59, 0x38}, {60, 0x39}, {61, 0x60}, {62, 0x61},
    {63, 0x62}, {64, 0x63}, {65, 0x64},         {66, 0x65}, {67, 0x66}, {68, 0x67}, {69, 0x68},
    {70, 0x69}, {71, 0x6A}, {72, 0x6B},         {73, 0x6D}, {74, 0x6E}, {75, 0x6F}, {76, 0x0C},
    {77, 0x12}, {78, 0x5B}, {79, 0x5C},         {80, 0x90}, {81, 0x91}, {82, 0xBA}, {83, 0xBB},
    {84, 0xBC}, {85, 0xBD}, {86, 0xBE},         {87, 0xBF}, {88, 0xC0}, {89, 0xDB}, {90, 0xDC},
    {91, 0xDD}, {92, 0xDE}, {93, 0x23},         {94, 0x24}, {95, 0x2E}, {96, 0x2D}, {97, 0x2C},
    {98, 0x21}, {99, 0x22}, {100, kEndRowCode},
};

uint8_t KControls::s_fullscreen = 0;
int16_t KControls::s_wheelDelta = 0;
uint8_t KControls::s_joystickCaptured[2] = {0, 0};
KGraphic* KControls::s_pointerPicture = nullptr;
HWND__* KControls::s_window = nullptr;

namespace {

// W white outline, K black inside, '.' transparent; bytes R, G, B, A.
const char* const kArrowRows[KControls::kPointerSize] = {
    "WW..............", "WKW.............", "WKKW............", "WKKKW...........",
    "WKKKKW..........", "WKKKKKW.........", "WKKKKKKW........", "WKKKKKKKW.......",
    "WKKKKKKKKW......", "WKKKKKKKW.......", "WKKKKKWW........", "WKKKKKW.........",
    "WKKWKW..........", "WKW.W...........", "WW..............", "................",
};

struct ArrowPixels {
    uint32_t pixels[KControls::kPointerSize * KControls::kPointerSize];
    // Runs during static initialisation: each character of kArrowRows becomes one pixel at y * 16
    // + x.
    ArrowPixels() {
        for (int y = 0; y < KControls::kPointerSize; ++y)
            for (int x = 0; x < KControls::kPointerSize; ++x)
                pixels[y * KControls::kPointerSize + x] = colourOf(kArrowRows[y][x]);
    }
    static uint32_t colourOf(char c) {
        // White has every byte 255; black's top byte, the fourth (alpha) byte on a little-endian
        // machine, is 255; anything else is fully transparent.
        if (c == 'W') return 0xFFFFFFFFu;
        return c == 'K' ? 0xFF000000u : 0u;
    }
};

ArrowPixels kArrow;

} // namespace

// The default pointer image points into kArrow's pixels, so the arrow is used until
// SetPointerImage names another.
const KPointerImage KControls::s_arrowImage = {KControls::kPointerSize, KControls::kPointerSize,
                                               kArrow.pixels};
const KPointerImage* KControls::s_pointerImage = &KControls::s_arrowImage;

KKeyId KControls::KeyIdFromVirtualKey(uint32_t virtualKey) {
    // The scan stops at the None row, so an unlisted code gives None; when rows share a code, as
    // the shift rows do after InitKeyboard on an older system, the lower row wins.
    int row = 0;
    while (s_keyTable[row].id != static_cast<uint32_t>(KKeyId::None) &&
           s_keyTable[row].virtualKey != virtualKey)
        ++row;
    return static_cast<KKeyId>(s_keyTable[row].id);
}

void KControls::SetWheelDelta(int16_t delta) {
    s_wheelDelta = delta;
}

// Each stored delta is handed out once; SetWheelDelta overwrites, so 120 then -120 before a take
// gives -120.
int16_t KControls::TakeWheelDelta() {
    const int16_t delta = s_wheelDelta;
    s_wheelDelta = 0;
    return delta;
}

void KControls::ClearWheel() {
    s_wheelDelta = 0;
}

void KControls::Reset() {
    s_joystickCaptured[0] = 0;
    s_joystickCaptured[1] = 0;
    s_wheelDelta = 0;
}

// Only the pointer is kept, so the image must outlive its use; DrawPointer makes a picture only
// when none exists, so a new image shows after FreePointer.
void KControls::SetPointerImage(const KPointerImage* image) {
    s_pointerImage = image;
}
