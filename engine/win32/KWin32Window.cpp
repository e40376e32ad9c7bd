// The window class and the window: registration, centred top-level and
// child windows, the object a window serves, and whether it is in front.
#include "engine/win32/KWin32.h"

// The arrow cursor is set at once. The class asks for double-click messages, which the DoubleClick
// events need, and uses the program's icon resource and the given stock brush. Returns true on
// success.
bool KWin32::RegisterWindowClass(const char* className, WNDPROC procedure, int stockBrush) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(kIconResource));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(stockBrush));
    windowClass.lpszClassName = className;
    return RegisterClassA(&windowClass) != 0;
}

// Top-left corner that centres a box of the given outer size on the primary screen. A box larger
// than the screen gets negative coordinates.
POINT KWin32::CentredPosition(int outerWidth, int outerHeight) {
    POINT at;
    at.x = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    at.y = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    return at;
}

HWND KWin32::CreateCentredWindow(const char* className, const char* title, DWORD style, int width,
                                 int height) {
    // AdjustWindowRect grows the rectangle by the frame this style adds. So width and height are
    // the client area, and the window is centred by its outer size.
    RECT grown = {0, 0, width, height};
    AdjustWindowRect(&grown, style, FALSE);
    const int outerWidth = grown.right - grown.left;
    const int outerHeight = grown.bottom - grown.top;
    const POINT at = CentredPosition(outerWidth, outerHeight);
    return CreateWindowExA(0, className, title, style, at.x, at.y, outerWidth, outerHeight, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

HWND KWin32::CreateChildWindow(const char* className, const char* title, HWND parent, int width,
                               int height) {
    // A child sits at the parent's origin at exactly the given size, with no frame adjustment.
    return CreateWindowExA(0, className, title, kChildStyle, 0, 0, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Stores the pointer in the window's user data, where Attached reads it back. The window does not
// own the object.
void KWin32::Attach(HWND window, void* object) {
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

void* KWin32::Attached(HWND window) {
    return reinterpret_cast<void*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A minimised window never counts as active, even when it is the foreground window.
bool KWin32::IsActive(HWND window) {
    if (IsIconic(window)) return false;
    return GetForegroundWindow() == window;
}
