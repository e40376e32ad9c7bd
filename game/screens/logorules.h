// The maker's logo: it grows to full strength, holds until its time is over
// and the grown alpha has decayed back below 1, then fades out and hands over
// to the main menu.
#pragma once
#include <cstdint>

extern float g_logoAlpha;       // 0.0134 at program start
extern float g_logoAlphaFactor; // 1.06 while waiting, 0.972 once the time is over

// The alpha the logo is drawn with.
float logoDrawAlpha();
// Grows or decays the alpha for one frame and starts the fade-out once the
// logo is at full strength and now (game clock) is past g_logoEndTime.
// True when the logo has faded out.
bool advanceLogo(uint32_t now);
// The way from the logo to the menu (the caller deletes the picture): menu
// intro values reset, the menu screen, the menu song when none plays.
void enterMenuFromLogo();
