// KGraphicD3D's colour-keyed pictures: an off-screen plain surface in the
// display's format with a source colour key, drawn by DirectDraw blits.
//
// The decoded picture reaches the surface through the image library's
// drawing onto a device context, which the library does not offer yet:
// until it does, a colour-keyed load fails and keeps no file.
#include "engine/d3d7/KGraphicD3D.h"

bool KGraphicD3D::loadColorKeyed(const char*, const unsigned char*, uint32_t, int16_t, int16_t) {
    FreePicture();
    _colorKeyed = 1;
    forgetFile();
    return false;
}
