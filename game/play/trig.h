// Angles: degrees to radians and the tables of sine and cosine of each whole
// degree that the spark bursts use.
#pragma once

constexpr int kTrigTableSize = 360;
extern float g_cosTable[kTrigTableSize];
extern float g_sinTable[kTrigTableSize];

// Fills both tables; the start-up calls it once.
void fillTrigTables();

float computePi();
float degToRad(float degrees);
