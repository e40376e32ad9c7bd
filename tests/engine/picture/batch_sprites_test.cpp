// Batch sprites: the six vertices a gathering batch makes of each sprite,
// with offsets of u 0, v 0.1 source pixels and x, y 0.5 window pixels.
// Expected corners are worked out by hand.
#include "engine/picture/KBatchSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const KBatchPicture kPlain = {64, 32, false, {1, 1, 1, 1}};
const KBatchPicture kTinted = {64, 32, true, {1, 0.5f, 0.25f, 0.8f}};
const KBatchOffsets kOffsets = {0, 0.1f, 0.5f, 0.5f, 0, 0};

struct Corner {
    float x, y, u, v;
};

// out holds A, B, C, B, C, D.
void expectCorners(const KBatchVertex* out, const Corner& a, const Corner& b, const Corner& c,
                   const Corner& d, float tolerance = 1e-5f) {
    const Corner want[6] = {a, b, c, b, c, d};
    for (int i = 0; i < 6; i++) {
        EXPECT_NEAR(out[i].x, want[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(out[i].y, want[i].y, tolerance) << "vertex " << i;
        EXPECT_FLOAT_EQ(out[i].u, want[i].u) << "vertex " << i;
        EXPECT_FLOAT_EQ(out[i].v, want[i].v) << "vertex " << i;
    }
}

// Source (8, 4)-(24, 12) of a 64 x 32 texture.
const float kU1 = 8 / 64.0f, kV1 = 4.1f / 32, kU2 = 24 / 64.0f, kV2 = 12.1f / 32;

} // namespace

TEST(BatchSprites, RectanglesLieAtTheirPointMirroredInPlace) {
    KBatchVertex out[6];
    KBatchSprites::Rect(kPlain, kOffsets, 8, 4, 24, 12, 10.25f, 20, false, false, out);
    expectCorners(out, {10.75f, 20.5f, kU1, kV1}, {26.75f, 20.5f, kU2, kV1},
                  {10.75f, 28.5f, kU1, kV2}, {26.75f, 28.5f, kU2, kV2});
    for (const KBatchVertex& v : out)
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);

    KBatchSprites::Rect(kPlain, kOffsets, 8, 4, 24, 12, 10.25f, 20, true, true, out);
    expectCorners(out, {26.75f, 28.5f, kU1, kV1}, {10.75f, 28.5f, kU2, kV1},
                  {26.75f, 20.5f, kU1, kV2}, {10.75f, 20.5f, kU2, kV2});

    KBatchSprites::Rect(kTinted, kOffsets, 8, 4, 24, 12, 0, 0, false, false, out);
    EXPECT_EQ(out[0].colour, 0xCCFF7F3Fu); // 0.8, 1, 0.5, 0.25 times 255, truncated
}

// The pictures' offsets are texture coordinates: added after the source
// pixels (with the batch's own pixel offsets) are divided by the texture's
// size, to plain and turned sprites alike.
TEST(BatchSprites, TextureOffsetsAreAddedToTextureCoordinates) {
    KBatchOffsets withTexture = kOffsets;
    withTexture.textureU = 1 / 64.0f;
    withTexture.textureV = -2 / 32.0f;
    const float u1 = 9 / 64.0f, v1 = 2.1f / 32, u2 = 25 / 64.0f, v2 = 10.1f / 32;
    KBatchVertex out[6];
    KBatchSprites::Rect(kPlain, withTexture, 8, 4, 24, 12, 10.25f, 20, false, false, out);
    expectCorners(out, {10.75f, 20.5f, u1, v1}, {26.75f, 20.5f, u2, v1}, {10.75f, 28.5f, u1, v2},
                  {26.75f, 28.5f, u2, v2});
    ASSERT_TRUE(KBatchSprites::Fx(kPlain, withTexture, 8, 4, 24, 12, 10, 20, 90, 1, 1, false, false,
                                  0, 0, out));
    for (int i : {0, 5}) {
        EXPECT_FLOAT_EQ(out[i].u, i == 0 ? u1 : u2);
        EXPECT_FLOAT_EQ(out[i].v, i == 0 ? v1 : v2);
    }
}

TEST(BatchSprites, TurnedSpritesTurnClockwiseAboutTheirMovedCentre) {
    const struct {
        const char* name;
        float angle, zoom, cx, cy;
        float ax, ay, dx, dy; // where the top-left and bottom-right corners go
    } cases[] = {
        // The centre (8, 4) of the 16 x 8 source lands on (18, 24).
        {"unturned", 0, 1, 0, 0, 10.5f, 20.5f, 26.5f, 28.5f},
        {"zoomed", 0, 2, 0, 0, 2.5f, 16.5f, 34.5f, 32.5f},
        // (x, y) -> (-y, x): the top-left corner goes to the top right.
        {"quarter turn", 90, 1, 0, 0, 22.5f, 16.5f, 14.5f, 32.5f},
        {"quarter turn zoomed", 90, 2, 0, 0, 26.5f, 8.5f, 10.5f, 40.5f},
        // The centre moved by (2, 0): unturned the sprite stays in place,
        // turned it turns about (20, 24).
        {"moved centre", 0, 1, 2, 0, 10.5f, 20.5f, 26.5f, 28.5f},
        {"moved centre, quarter turn", 90, 1, 2, 0, 24.5f, 14.5f, 16.5f, 30.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KBatchVertex out[6];
        ASSERT_TRUE(KBatchSprites::Fx(kPlain, kOffsets, 8, 4, 24, 12, 10, 20, c.angle, c.zoom, 1,
                                      false, false, c.cx, c.cy, out));
        EXPECT_NEAR(out[0].x, c.ax, 1e-4);
        EXPECT_NEAR(out[0].y, c.ay, 1e-4);
        EXPECT_NEAR(out[5].x, c.dx, 1e-4);
        EXPECT_NEAR(out[5].y, c.dy, 1e-4);
        EXPECT_FLOAT_EQ(out[0].u, kU1);
        EXPECT_FLOAT_EQ(out[5].v, kV2);
    }
}

// A pivot between pixels is truncated: an odd-sized sprite, or one whose
// centre is moved by a fraction, still lies on whole pixels unturned.
TEST(BatchSprites, UnturnedSpritesLieOnWholePixels) {
    const struct { float sx2, cx; } cases[] = {{17, 0}, {24, 0.7f}, {23, -0.3f}};
    for (const auto& c : cases) {
        KBatchVertex out[6];
        ASSERT_TRUE(KBatchSprites::Fx(kPlain, kOffsets, 8, 4, c.sx2, 12, 10, 20, 0, 1, 1, false,
                                      false, c.cx, 0, out));
        EXPECT_FLOAT_EQ(out[0].x, 10.5f) << c.sx2 << " " << c.cx;
        EXPECT_FLOAT_EQ(out[5].x, 10.5f + (c.sx2 - 8)) << c.sx2 << " " << c.cx;
        EXPECT_FLOAT_EQ(out[5].y, 28.5f);
    }
}

TEST(BatchSprites, TurnedSpriteFlipsAndColours) {
    KBatchVertex out[6];
    ASSERT_TRUE(KBatchSprites::Fx(kPlain, kOffsets, 8, 4, 24, 12, 10, 20, 0, 1, 0.5f, true, false,
                                  0, 0, out));
    expectCorners(out, {26.5f, 20.5f, kU1, kV1}, {10.5f, 20.5f, kU2, kV1}, {26.5f, 28.5f, kU1, kV2},
                  {10.5f, 28.5f, kU2, kV2});
    const struct {
        const KBatchPicture* picture;
        float alpha;
        uint32_t colour;
    } colours[] = {{&kPlain, 0.5f, 0x7FFFFFFFu},
                   {&kPlain, 1.5f, 0xFFFFFFFFu}, // held to 1, not wrapped
                   {&kTinted, 0.5f, 0x66FF7F3Fu}};
    for (const auto& c : colours) {
        ASSERT_TRUE(KBatchSprites::Fx(*c.picture, kOffsets, 8, 4, 24, 12, 10, 20, 0, 1, c.alpha,
                                      false, false, 0, 0, out));
        EXPECT_EQ(out[3].colour, c.colour) << c.alpha;
    }
}

TEST(BatchSprites, NothingForZoomZeroOrNoAlpha) {
    KBatchVertex out[6] = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { float zoom, alpha; } cases[] = {{0, 1}, {1, 0}, {1, -0.5f}, {1, nan}};
    for (const auto& c : cases)
        EXPECT_FALSE(KBatchSprites::Fx(kPlain, kOffsets, 0, 0, 16, 16, 0, 0, 0, c.zoom, c.alpha,
                                       false, false, 0, 0, out))
            << c.zoom << " " << c.alpha;
    EXPECT_EQ(out[0].colour, 0u);
}

TEST(BatchSprites, ColourBytesAreHeldToTheirRange) {
    const struct {
        float value;
        uint32_t byte;
    } cases[] = {{0, 0}, {0.5f, 127}, {1, 255}, {2, 255}, {-1, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KBatchSprites::ColourByte(c.value), c.byte) << c.value;
}
