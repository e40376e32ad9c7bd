// The play screen: one frame of a running game.
#pragma once

void runPlayScreen();
