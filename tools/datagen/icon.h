// The program icon: one .ico file with 16, 32 and 48 pixel images.
#pragma once

#include <string>

namespace datagen {

bool writeIcon(const std::string& path);

} // namespace datagen
