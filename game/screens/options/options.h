// The options screen: the sound, effects and music switches (the options
// record itself is saved/gameoptions.h). Not built yet: its frame shows only
// the sight and has no way back; it starts from nothing of its own.
#pragma once

// One frame of the options screen (Windows build only).
void runOptionsScreen();
