// The frame function: one frame of the program, from the game clock to the
// flip. WinMain calls it until it returns false.
#pragma once

// True to be called again, false to end the program.
bool gameFrame();
