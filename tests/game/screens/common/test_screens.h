// The screens' table as the tests use it: every row with its real entering
// function and no frame, so that a rule that switches screens enters the next
// one as the program does.
#pragma once

void useTestScreens();
