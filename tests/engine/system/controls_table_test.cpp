// The key table lookup, the wheel delta and the built-in pointer arrow.
#include "engine/system/KControls.h"

#include <gtest/gtest.h>

namespace {

// One lookup case: the virtual-key code handed in and the id the table must answer with, None for
// codes that no row carries.
struct KeyCase {
    uint32_t virtualKey;
    KKeyId expected;
};

// Parameterised over KeyCase, so each code is reported as its own test instance.
class KeyLookupTest : public ::testing::TestWithParam<KeyCase> {};

// Each case expects the id of the first row matching the code; codes matched by no row, including
// the out-of-range 9999, must come back as None.
TEST_P(KeyLookupTest, FirstRowWithTheCode) {
    EXPECT_EQ(GetParam().expected, KControls::KeyIdFromVirtualKey(GetParam().virtualKey));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyLookupTest,
                         ::testing::Values(KeyCase{0x25, KKeyId::Left}, KeyCase{0x70, KKeyId::F1},
                                           KeyCase{0xA0, KKeyId::LeftShift},
                                           KeyCase{0x2C, KKeyId::PrintScreen},
                                           KeyCase{0x22, KKeyId::PageDown},
                                           KeyCase{0x5A, KKeyId::Z}, KeyCase{0x39, KKeyId::Digit9},
                                           KeyCase{0x6D, KKeyId::NumpadSubtract},
                                           KeyCase{0x10, KKeyId::None}, KeyCase{0x07, KKeyId::None},
                                           KeyCase{9999, KKeyId::None}));

// Row n must carry id n, so an id can index the table directly, and the row at index 100 must hold
// kEndRowCode as its virtual key.
TEST(KeyTable, RowsInIdOrderWithTheEndRow) {
    for (int row = 0; row < KControls::kKeyRows; ++row)
        EXPECT_EQ(static_cast<uint32_t>(row), KControls::s_keyTable[row].id);
    EXPECT_EQ(KControls::kEndRowCode, KControls::s_keyTable[100].virtualKey);
}

// Taking the wheel delta hands back what was set and clears it, so a second take gives 0; Reset
// also drops a delta that was never taken (240 here).
TEST(Wheel, TakeGivesTheDeltaOnce) {
    KControls::SetWheelDelta(-120);
    EXPECT_EQ(-120, KControls::TakeWheelDelta());
    EXPECT_EQ(0, KControls::TakeWheelDelta());
    KControls::SetWheelDelta(240);
    KControls::Reset();
    EXPECT_EQ(0, KControls::TakeWheelDelta());
}

// Pixels run in rows of 16, so pixel (x, y) sits at 16 * y + x; row 8, column 9 is 16 * 8 + 9 =
// 137. Transparent pixels are 0, and white and black carry a full top alpha byte.
TEST(Pointer, BuiltInArrow) {
    const KPointerImage* arrow = KControls::s_pointerImage;
    ASSERT_EQ(16u, arrow->width);
    ASSERT_EQ(16u, arrow->height);
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    EXPECT_EQ(white, arrow->pixels[0]); // row 0 "WW"
    EXPECT_EQ(0u, arrow->pixels[2]);
    EXPECT_EQ(black, arrow->pixels[16 * 8 + 1]);  // row 8 inside
    EXPECT_EQ(white, arrow->pixels[16 * 8 + 9]);  // row 8 outline end
    EXPECT_EQ(white, arrow->pixels[16 * 12 + 3]); // row 12 "WKKWKW"
    EXPECT_EQ(0u, arrow->pixels[16 * 15 + 0]);    // row 15 empty
}

} // namespace
