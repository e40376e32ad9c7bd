// The pause screen: a running game that lost the focus stands under the
// pause picture (the dark panel and "GAME" "IS" "PAUSED" "Click To
// Continue"), which the message hook also draws, until a press resumes it.
#pragma once

// The pause picture, drawn over the back buffer as it stands.
void drawPausePicture();
// A press on the window in front resumes: the play screen (which holds its
// shots off a moment), the audio on again. A press while the window is behind
// (the click that took the focus elsewhere, still held) leaves the game
// paused: play would otherwise run on unseen.
void pauseInput(bool down, bool inFront);

// One frame of the pause screen (Windows build only).
void runPauseScreen();
