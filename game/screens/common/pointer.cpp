// The mouse's conversion to window pixels.
#include "game/screens/common/pointer.h"

int32_t mouseToWindow(int16_t raw, float scale) {
    return static_cast<int32_t>(static_cast<float>(raw) / scale);
}
