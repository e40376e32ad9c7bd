// The pause screen's rule: a press resumes the game, with shots held off for
// a moment so that the resuming press does not fire.
#pragma once
#include <cstdint>

// A press resumes: the play screen (which holds its shots off a moment), the
// audio on again.
void pauseInput(bool down);
