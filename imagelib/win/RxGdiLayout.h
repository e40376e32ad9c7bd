// Bitmap descriptions the GDI operations hand to Windows: the image's own
// DIB block seen as a BITMAPINFO, and the header of a plain working bitmap.
#pragma once

#include <windows.h>

#include <cstdint>

inline const BITMAPINFO* RxAsBitmapInfo(const void* dib) {
    return static_cast<const BITMAPINFO*>(dib);
}

// An uncompressed bottom-up bitmap without a colour table (24 or 32 bits).
inline BITMAPINFO RxPlainLayout(int32_t width, int32_t height, uint16_t bits) {
    BITMAPINFO layout = {};
    layout.bmiHeader.biSize = sizeof(layout.bmiHeader);
    layout.bmiHeader.biWidth = width;
    layout.bmiHeader.biHeight = height;
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = bits;
    layout.bmiHeader.biCompression = BI_RGB;
    return layout;
}
