/*
 * Writes no files and always reports success.
 */
#include "tools/datagen/audio.h"
namespace datagen {
bool writeSounds(const std::string&) {
    return true;
}
} // namespace datagen
