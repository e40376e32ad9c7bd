// KControls' software mouse pointer: a picture made from the pointer image
// on first use and drawn by the window at each flip.
#include "engine/system/KControls.h"

#include "engine/KGraphic.h"

KPictureMaker KControls::s_pictureMaker = nullptr;

// The picture comes from the factory's maker (KFactory::CreateGraphic); a
// renderer that makes no pictures leaves the pointer undrawn.
void KControls::CreatePointer() {
    s_pointerPicture = s_pictureMaker ? s_pictureMaker() : nullptr;
    if (!s_pointerPicture) return;
    s_pointerPicture->MakePictureFromArray(s_pointerImage->pixels,
                                           static_cast<int>(s_pointerImage->width),
                                           static_cast<int>(s_pointerImage->height), 0);
}

void KControls::FreePointer() {
    delete s_pointerPicture;
    s_pointerPicture = nullptr;
}

// The hot spot is the top-left pixel; only the top-left 16 x 16 is drawn.
void KControls::DrawPointer() {
    if (!s_pointerPicture) CreatePointer();
    if (!s_pointerPicture) return;
    s_pointerPicture->BlitAlphaRect(0, 0, kPointerSize, kPointerSize, GetMouseX(), GetMouseY(),
                                    false, false);
}
