// The logo screen: the maker's logo grows to full strength, holds until its
// time is over and the grown alpha has decayed back below 1, then fades out
// and hands over to the main menu. The screen owns the logo's picture.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

class KGraphic;
// The maker's logo, loaded by the start-up only on the first runs; null when
// not shown and after the logo screen ends.
extern KGraphic* g_logoPicture;
extern uint32_t g_logoEndTime;  // end of the logo's hold, on the engine clock
extern float g_logoAlpha;       // 0.0134 at program start
extern float g_logoAlphaFactor; // 1.06 while waiting, 0.972 once the time is over

// The alpha the logo is drawn with.
float logoDrawAlpha();
// The logo is entered: its hold runs for four seconds of the engine clock.
void enterLogo(GameScreen from);
// Grows or decays the alpha for one frame and starts the fade-out once the
// logo is at full strength and now (game clock) is past g_logoEndTime.
// True when the logo has faded out.
bool advanceLogo(uint32_t now);
// The logo has faded out: its picture deleted, the menu, the menu song when
// none plays.
void leaveLogo();

// One frame of the logo screen (Windows build only).
void runLogoScreen();
