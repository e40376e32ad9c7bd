// The contact sheet: every cell of the layout enlarged on a checkerboard with
// its id, name and rectangle, for reviewing the art at a glance.
#pragma once

#include <string>

#include "tools/datagen/canvas.h"

namespace datagen {

// `sheets` holds the four painted sheets in the order of the Sheet enum.
bool writeContactSheet(const std::string& path, const Image* sheets);

} // namespace datagen
