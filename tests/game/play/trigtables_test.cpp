// The whole-degree sine and cosine tables the start-up fills: each angle is
// turned into radians through single-precision pi, so the quarter turns are
// not exact zeros.
#include <gtest/gtest.h>

#include "game/play/trig.h"

TEST(TrigTables, WholeDegreesThroughSinglePrecisionPi) {
    fillTrigTables();
    struct Case {
        int degree;
        float cosine;
        float sine;
    };
    const Case cases[] = {
        {0, 1.0f, 0.0f},
        {30, 0.8660253882408142f, 0.5f},
        {45, 0.7071067690849304f, 0.7071067690849304f},
        {90, -4.371138828673793e-08f, 1.0f},
        {180, -1.0f, -8.742277657347586e-08f},
        {270, 1.1924880638503055e-08f, -1.0f},
        {359, 0.9998477101325989f, -0.01745213195681572f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        EXPECT_FLOAT_EQ(g_cosTable[c.degree], c.cosine);
        EXPECT_FLOAT_EQ(g_sinTable[c.degree], c.sine);
    }
}
