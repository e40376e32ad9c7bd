// KControls: the engine's input functions: the key table from KKeyId to
// Windows virtual keys, keyboard and mouse reads, the wheel delta stored by
// the window, the system cursor, two joysticks and the software pointer.
#pragma once

#include <cstdint>

struct HWND__;
class KGraphic;

// The engine's key numbers; None (100) is the end row of the key table.
enum class KKeyId : uint32_t {
    Left,
    Up,
    Down,
    Right,
    Space,
    LeftShift,
    RightShift,
    Return,
    RightControl,
    LeftControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Backspace,
    Tab,
    Escape,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadMultiply,
    NumpadAdd,
    NumpadSubtract,
    NumpadDecimal,
    NumpadDivide,
    Clear,
    Alt,
    LeftWindows,
    RightWindows,
    NumLock,
    ScrollLock,
    OemSemicolon,
    OemEquals,
    OemComma,
    OemMinus,
    OemPeriod,
    OemSlash,
    OemBacktick,
    OemOpenBracket,
    OemBackslash,
    OemCloseBracket,
    OemQuote,
    End,
    Home,
    Delete,
    Insert,
    PrintScreen,
    PageUp,
    PageDown,
    None
};

struct KKeyRow {
    uint32_t id;
    uint16_t virtualKey;
};

// A pointer image: width x height pixels, bytes R, G, B, A, top row first.
struct KPointerImage {
    uint32_t width;
    uint32_t height;
    uint32_t* pixels;
};

// Makes a picture for the renderer in use (the software pointer's).
using KPictureMaker = KGraphic* (*)();

class KControls {
  public:
    static constexpr int kKeyRows = 101; // 100 keys and the end row
    static constexpr uint16_t kEndRowCode = 9999;
    static constexpr int kPointerSize = 16;
    static constexpr uint32_t kJoystickCentre = 32767;

    static void InitKeyboard(HWND__* window);
    static bool IsKeyDown(KKeyId id);
    static void WaitKeyUp(KKeyId id);
    static KKeyId KeyIdFromVirtualKey(uint32_t virtualKey);

    static int16_t GetMouseX();
    static int16_t GetMouseY();
    static void SetMousePosition(int x, int y);
    static bool IsLeftButtonDown();

    static void SetWheelDelta(int16_t delta);
    static int16_t TakeWheelDelta();
    static void ClearWheel();
    static void Reset();

    static void ShowCursor();
    static void HideCursor();
    static void ReleaseCursorClip(bool keep);

    static bool CaptureJoystick(int8_t id);
    static void ReleaseJoystick(int8_t id);
    static bool IsJoystickLeft(int8_t id);
    static bool IsJoystickUp(int8_t id);
    static uint32_t GetJoystickHorizontal(int8_t id, bool second);
    static uint32_t GetJoystickVertical(int8_t id, bool second);
    static uint32_t GetJoystickPov(int8_t id);
    static bool IsJoystickButtonDown(int8_t id, uint32_t mask);
    static void WaitJoystickButtonUp(int8_t id, uint32_t mask);

    static void CreatePointer();
    static void SetPointerImage(const KPointerImage* image);
    static void FreePointer();
    static void DrawPointer();

    static KKeyRow s_keyTable[kKeyRows];
    static HWND__* s_window;
    static uint8_t s_fullscreen;
    static int16_t s_wheelDelta;
    static uint8_t s_joystickCaptured[2];
    static const KPointerImage* s_pointerImage;
    static KGraphic* s_pointerPicture;
    static const KPointerImage s_arrowImage;
    // How CreatePointer makes its picture: the engine's factory installs its
    // CreateGraphic here at start-up, so that input needs no renderer of its
    // own; while null the pointer is not drawn.
    static KPictureMaker s_pictureMaker;
};
