// The program's table of screens, in the order in which the frame offers
// them their frame. A new screen is a folder and one row here.
#pragma once

#include "game/screens/common/screentable.h"

extern const ScreenRow kProgramScreens[];
extern const int kProgramScreenCount;
