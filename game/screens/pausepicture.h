// The picture of a paused game: the dark panel over the whole window and the
// lines "GAME" "IS" "PAUSED" "Click To Continue". The message hook draws it
// when a running game loses the focus; the pause screen draws it each frame.
#pragma once

void drawPausePicture();
