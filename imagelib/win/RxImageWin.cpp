// The operations that call Windows: decoding a picture resource and turning
// the selection into a GDI region.
#include "imagelib/RxImage.h"

// Takes the resource's size from the module, then decodes its locked bytes as the given format.
bool RxImage::LoadResource(HRSRC resource, uint32_t format, HMODULE module) {
    const DWORD size = ::SizeofResource(module, resource);
    HGLOBAL handle = ::LoadResource(module, resource);
    if (!handle) {
        SetError("Unable to load resource!");
        return false;
    }
    const void* bytes = ::LockResource(handle);
    if (!bytes) return false;
    return Decode(static_cast<const uint8_t*>(bytes), size, format);
}

// ORs every horizontal run of fully selected bytes (value 255) into the caller's existing region,
// one row high each, so whatever the region already held is kept.
bool RxImage::SelectionToHRGN(HRGN* region) const {
    if (!selection || !region || !*region) return false;
    const int32_t width = GetWidth();
    for (int32_t y = 0; y < GetHeight(); y++) {
        const uint8_t* row = selection + static_cast<size_t>(y) * width;
        int32_t x = 0;
        while (x < width) {
            if (row[x] != 255) {
                x++;
                continue;
            }
            const int32_t start = x;
            while (x < width && row[x] == 255)
                x++;
            // x now ends the run, exclusive; a row of 0,255,255,0 at y gives the rectangle from x
            // 1 to 3, y to y+1.
            HRGN run = ::CreateRectRgn(start, y, x, y + 1);
            ::CombineRgn(*region, *region, run, RGN_OR);
            ::DeleteObject(run);
        }
    }
    return true;
}
