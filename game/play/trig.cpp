// The whole-degree sine and cosine tables and the degree conversion.
#include "game/play/trig.h"

#include <cmath>

float g_cosTable[kTrigTableSize];
float g_sinTable[kTrigTableSize];

void fillTrigTables() {
    // Pi is the float constant widened to double, and each angle is narrowed to float before cos
    // and sin, so the cosine of 90 degrees comes out tiny, not 0.
    const double pi = static_cast<double>(3.1415927f);
    for (int d = 0; d < kTrigTableSize; ++d) {
        const float r = static_cast<float>(d * pi / 180.0);
        g_cosTable[d] = static_cast<float>(std::cos(static_cast<double>(r)));
        g_sinTable[d] = static_cast<float>(std::sin(static_cast<double>(r)));
    }
}

float computePi() {
    return 4.0f * std::atan(1.0f);
}

float degToRad(float degrees) {
    // Set on the first call only; 90 degrees then gives about 1.5708.
    static const float perDegree = computePi() / 180.0f;
    return degrees * perDegree;
}
