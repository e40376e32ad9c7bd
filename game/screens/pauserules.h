// The pause screen's rule: a press resumes the game, with shots held off for
// a moment so that the resuming press does not fire.
#pragma once
#include <cstdint>

constexpr uint32_t kResumeHoldOffMs = 200;

// A press resumes: shots held off, the play screen, audio on again.
void pauseInput(bool down);
