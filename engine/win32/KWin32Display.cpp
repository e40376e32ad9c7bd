// The desktop's display modes: changing them (with the saved mode to give
// back), giving the saved one back, and listing them.
#include "engine/win32/KWin32.h"

#include <cstring>

// Fills mode with the desktop's current settings. dmSize must be set before EnumDisplaySettingsA
// is called. Its result is not checked, so after a failure the memset leaves every field zero.
void KWin32::ReadDesktopMode(DEVMODEA* mode) {
    std::memset(mode, 0, sizeof(*mode));
    mode->dmSize = sizeof(*mode);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, mode);
}

// Stores the current desktop mode in saved before asking for a full-screen mode. A depth of zero
// or less becomes 16. With a width and height, the size and depth are requested, plus the refresh
// rate when sizedFrequency is nonzero. Otherwise only the depth changes and the desktop's own rate
// is kept: ChangeMode(&s, 0, 0, 32, 0) asks for 32 bits at the current size.
bool KWin32::ChangeMode(DEVMODEA* saved, int width, int height, int depth, DWORD sizedFrequency) {
    if (depth <= 0) depth = 16;
    ReadDesktopMode(saved);
    DEVMODEA request;
    std::memset(&request, 0, sizeof(request));
    request.dmSize = sizeof(request);
    request.dmBitsPerPel = static_cast<DWORD>(depth);
    request.dmPelsWidth = static_cast<DWORD>(width);
    request.dmPelsHeight = static_cast<DWORD>(height);
    if (width > 0 && height > 0) {
        request.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (sizedFrequency != 0) {
            request.dmFields |= DM_DISPLAYFREQUENCY;
            request.dmDisplayFrequency = sizedFrequency;
        }
    } else {
        request.dmFields = DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
        request.dmDisplayFrequency = saved->dmDisplayFrequency;
    }
    // If the first request fails, saved is read again and the request is retried with only the
    // depth and size flagged, so no refresh rate is demanded.
    if (ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) return true;
    ReadDesktopMode(saved);
    request.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// Gives back the mode that ChangeMode stored in saved. CDS_FULLSCREEN keeps the change temporary
// rather than stored as the default.
void KWin32::RestoreMode(DEVMODEA* saved) {
    ChangeDisplaySettingsA(saved, CDS_FULLSCREEN);
}

// Numbers the modes from 0 until EnumDisplaySettingsA fails, copying each into the one
// caller-owned record. The record is overwritten for every mode, so the callback must copy what it
// keeps. A false return from the callback stops the listing early.
void KWin32::EnumerateDisplayModes(KDisplayModeCallback callback, KDisplayMode* record) {
    if (!callback) return;
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    for (DWORD number = 0; EnumDisplaySettingsA(nullptr, number, &mode); ++number) {
        record->width = mode.dmPelsWidth;
        record->height = mode.dmPelsHeight;
        record->bitsPerPixel = mode.dmBitsPerPel;
        record->frequency = mode.dmDisplayFrequency;
        if (!callback(record)) return;
    }
}
