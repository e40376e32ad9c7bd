// The game's sounds: the 25 samples (.wav) and the two looping songs (.ogg).
#pragma once

#include <string>

namespace datagen {

bool writeSounds(const std::string& dataDir);

} // namespace datagen
