// Blit placement: where each blit family's corners land (y flipped against
// the window's top, truncated where the blit is a whole-number one, about
// the pivot of turned and zoomed blits), which texture coordinates they
// carry for each flip, and the corners resolved on the processor.
#include "engine/picture/KBlitPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float kTop = 480; // the window's height: drawing y = 480 - window y
const float kTex = 64;  // texture side

KBlitSource src(float x1, float y1, float x2, float y2) {
    return {x1, y1, x2, y2, kTex, kTex};
}

struct Point {
    float x, y;
};

// Where the corners land (top-left, bottom-left, bottom-right, top-right).
void expectLanding(const KPlacedQuad& q, const Point (&want)[4], float tolerance = 0) {
    KQuadCorner placed[4];
    KBlitPlacement::Resolve(q, placed);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(placed[i].x, want[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(placed[i].y, want[i].y, tolerance) << "corner " << i;
    }
}

// A quad and where its corners land.
struct Landing {
    const char* what;
    KPlacedQuad quad;
    Point want[4];
};

template <size_t N> void expectLandings(const Landing (&cases)[N], float tolerance) {
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.what);
        expectLanding(c.quad, c.want, tolerance);
    }
}

void expectTexture(const KPlacedQuad& q, const Point (&want)[4]) {
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(q.corner[i].u, want[i].x / kTex) << "corner " << i;
        EXPECT_FLOAT_EQ(q.corner[i].v, want[i].y / kTex) << "corner " << i;
    }
}

} // namespace

TEST(BlitPlacement, FlipsPickTheSourceCorners) {
    // Source (2, 4)-(12, 9); the corners in order top-left, bottom-left,
    // bottom-right, top-right get these source points.
    const struct {
        bool flipX, flipY;
        Point want[4];
    } cases[] = {
        {false, false, {{2, 4}, {2, 9}, {12, 9}, {12, 4}}},
        {true, false, {{12, 4}, {12, 9}, {2, 9}, {2, 4}}},
        {true, true, {{12, 9}, {12, 4}, {2, 4}, {2, 9}}},
        {false, true, {{2, 9}, {2, 4}, {12, 4}, {12, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        expectTexture(KBlitPlacement::Rect(src(2, 4, 12, 9), 100, 50, 480, c.flipX, c.flipY),
                      c.want);
    }
}

TEST(BlitPlacement, RectanglesLandWithYFlipped) {
    const struct {
        const char* what;
        KPlacedQuad quad;
        Point want[4];
    } cases[] = {
        {"whole number at (100, 50)",
         KBlitPlacement::Rect(src(2, 4, 12, 9), 100, 50, 480, false, false),
         {{100, 430}, {100, 425}, {110, 425}, {110, 430}}},
        {"whole number: fractional size truncated",
         KBlitPlacement::Rect(src(0.5f, 0, 10.9f, 3.99f), -7, 500, 480, false, false),
         {{-7, -20}, {-7, -23}, {3, -23}, {3, -20}}},
        {"float keeps fractions",
         KBlitPlacement::RectF(src(0, 0, 10.5f, 4), 1.25f, 50.5f, kTop, false, false),
         {{1.25f, 429.5f}, {1.25f, 425.5f}, {11.75f, 425.5f}, {11.75f, 429.5f}}},
        {"a world with y = -window y has top 0",
         KBlitPlacement::RectF(src(0, 0, 4, 2), 10, 20, 0, false, false),
         {{10, -20}, {10, -22}, {14, -22}, {14, -20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.quad.at.kind, KQuadPlacement::Kind::Scaled);
        expectLanding(c.quad, c.want);
    }
}

TEST(BlitPlacement, TurnedAndZoomedAboutTheDestinationsCentre) {
    // A 20 x 10 source at window (100, 50): its centre is window (110, 55),
    // drawing (110, 425).
    const KBlitSource s = src(0, 0, 20, 10);
    const Landing cases[] = {
        {"blended, unturned and unzoomed: in place",
         KBlitPlacement::AlphaRectFx(s, 100, 50, kTop, 0, 1, 1, 1, 0, 0, true, false, false),
         {{100, 430}, {100, 420}, {120, 420}, {120, 430}}},
        {"blended, zoom 2: twice the size about the centre",
         KBlitPlacement::AlphaRectFx(s, 100, 50, kTop, 0, 2, 1, 1, 0, 0, true, false, false),
         {{90, 435}, {90, 415}, {130, 415}, {130, 435}}},
        {"blended, turned 90: counter-clockwise about (dx + 10, dy + 5)",
         KBlitPlacement::AlphaRectFx(s, 100, 50, kTop, 90, 1, 1, 1, 0, 0, true, false, false),
         {{105, 415}, {115, 415}, {115, 435}, {105, 435}}},
        {"blended, centre moved by (cx, cy) = (-10, -5): turns about the top-left",
         KBlitPlacement::AlphaRectFx(s, 100, 50, kTop, 90, 1, 1, 1, -10, -5, true, false, false),
         {{100, 430}, {110, 430}, {110, 450}, {100, 450}}},
        {"blended, the picture's scale (2, 3) applies unzoomed",
         KBlitPlacement::AlphaRectFx(s, 100, 50, kTop, 0, 1, 2, 3, 0, 0, false, false, false),
         {{90, 440}, {90, 410}, {130, 410}, {130, 440}}},
        {"opaque, zoom 0.5 keeps the centre",
         KBlitPlacement::RectFx(s, 100, 50, kTop, 0, 0.5f, true, false, false),
         {{105, 427.5f}, {105, 422.5f}, {115, 422.5f}, {115, 427.5f}}},
        {"opaque, turned 180",
         KBlitPlacement::RectFx(s, 100, 50, kTop, 180, 1, false, false, false),
         {{120, 420}, {120, 430}, {100, 430}, {100, 420}}},
    };
    expectLandings(cases, 1e-4f);
}

TEST(BlitPlacement, TurnAndScaleOrder) {
    // Unzoomed with the picture's own scale, the turn comes first; zoomed,
    // the scale (zoom times the picture's) comes first.
    const KBlitSource s = src(0, 0, 2, 0); // corners (-1, 0) and (1, 0) about the pivot
    const KPlacedQuad scaledOnly =
        KBlitPlacement::AlphaRectFx(s, 0, 0, 0, 90, 1, 3, 1, 0, 0, false, false, false);
    EXPECT_EQ(scaledOnly.at.kind, KQuadPlacement::Kind::TurnedThenScaled);
    // (1, 0) turned 90 is (0, 1), then scaled by (3, 1): (0, 1) from the pivot (1, 0).
    expectLanding(scaledOnly, {{1, -1}, {1, -1}, {1, 1}, {1, 1}}, 1e-5f);

    const KPlacedQuad zoomed =
        KBlitPlacement::AlphaRectFx(s, 0, 0, 0, 90, 2, 3, 1, 0, 0, false, false, false);
    EXPECT_EQ(zoomed.at.kind, KQuadPlacement::Kind::Turned);
    // (1, 0) scaled by (6, 2) is (6, 0), then turned 90: (0, 6) from the pivot.
    expectLanding(zoomed, {{1, -6}, {1, -6}, {1, 6}, {1, 6}}, 1e-5f);
}

TEST(BlitPlacement, WholeNumberTurnedBlitsTruncateTheirCorners) {
    // A 5 x 3 source: half sizes 2.5 and 1.5; the corners about the pivot are
    // truncated toward zero to (-2, 1) and a 5 x 3 quad, the pivot is not.
    const KPlacedQuad q =
        KBlitPlacement::RectFx(src(0, 0, 5, 3), 10, 20, kTop, 30, 1, true, false, false);
    EXPECT_FLOAT_EQ(q.at.pivotX, 12.5f);
    EXPECT_FLOAT_EQ(q.at.pivotY, 458.5f);
    const Point local[4] = {{-2, 1}, {-2, -2}, {3, -2}, {3, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(q.corner[i].x, local[i].x);
        EXPECT_EQ(q.corner[i].y, local[i].y);
    }
}

TEST(BlitPlacement, StretchedFreeAndWholeTextureQuads) {
    const Landing cases[] = {
        {"stretch truncates each corner",
         KBlitPlacement::Stretch(src(0, 0, 8, 8), 10.7f, 20.2f, 50.9f, 40.5f, kTop, 0, 0, 0, false,
                                 false),
         {{10, 459}, {10, 439}, {50, 439}, {50, 459}}},
        {"stretch turned 90 about its centre",
         KBlitPlacement::Stretch(src(0, 0, 8, 8), 10, 20, 50, 40, kTop, 90, 0, 0, false, false),
         {{20, 430}, {40, 430}, {40, 470}, {20, 470}}},
        {"free corners truncated toward zero",
         [] {
             const float sourcePoints[8] = {0, 0, 0, 8, 8, 8, 8, 0};
             const float windowPoints[8] = {-3.7f, 10.2f, 1.9f, 30, 40, 30.5f, 40, 10};
             return KBlitPlacement::FreeQuad(sourcePoints, windowPoints, kTex, kTex, kTop);
         }(),
         {{-3, 469}, {1, 450}, {40, 449}, {40, 470}}},
        {"whole texture: whole-number halves about the centre",
         KBlitPlacement::WholeTexture(10, 20, 7, 5, 2, 0, 480),
         {{10, 460}, {10, 456}, {16, 456}, {16, 460}}},
    };
    expectLandings(cases, 1e-4f);
    // The whole texture repeated twice, shown turned by half a turn.
    const KPlacedQuad whole = KBlitPlacement::WholeTexture(10, 20, 7, 5, 2, 0, 480);
    const Point uv[4] = {{2, 2}, {2, 0}, {0, 0}, {0, 2}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(whole.corner[i].u, uv[i].x);
        EXPECT_EQ(whole.corner[i].v, uv[i].y);
    }
}

TEST(BlitPlacement, OffsetMovesCornersAndTexels) {
    KPlacedQuad q = KBlitPlacement::RectF(src(0, 0, 4, 2), 10, 20, 0, false, false);
    KBlitPlacement::Offset(&q, -0.5f, -0.5f, 0, 0.1f);
    expectLanding(q, {{9.5f, -20.5f}, {9.5f, -22.5f}, {13.5f, -22.5f}, {13.5f, -20.5f}});
    EXPECT_FLOAT_EQ(q.corner[0].u, 0);
    EXPECT_FLOAT_EQ(q.corner[1].v, 2 / kTex + 0.1f);
}

TEST(BlitPlacement, CornersGivenWithYDownTurnClockwiseOnTheScreen) {
    // A batch places corners in window pixels (y down): the same turn then
    // moves a point right of the pivot below it on the screen.
    KPlacedQuad q = KBlitPlacement::RectF(src(0, 0, 1, 0), 0, 0, 0, false, false);
    q.at = {KQuadPlacement::Kind::Turned, false, 100, 100, 90, 1, 1};
    KQuadCorner placed[4];
    KBlitPlacement::Resolve(q, placed);
    EXPECT_NEAR(placed[2].x, 100, 1e-5f); // (1, 0) from the pivot ...
    EXPECT_NEAR(placed[2].y, 101, 1e-5f); // ... lands 1 pixel lower on the screen
}

TEST(BlitPlacement, TruncationTowardZeroSaturates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float v;
        int32_t whole;
    } ints[] = {{3.9f, 3},          {-3.9f, -3},         {0.0f, 0},
                {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}, {nan, INT32_MIN}};
    for (const auto& c : ints)
        EXPECT_EQ(KBlitPlacement::ToInt(c.v), c.whole) << c.v;
    const struct {
        float v;
        int16_t whole;
    } shorts[] = {{3.9f, 3}, {-3.9f, -3}, {32767.5f, 32767}, {nan, 0}};
    for (const auto& c : shorts)
        EXPECT_EQ(KBlitPlacement::ToShort(c.v), c.whole) << c.v;
}

// ---- the Direct3D picture's families -------------------------------------------------
// Its world has y = -window y; blits land at (dx, 1 - dy), and with the
// default offsets (-0.5, -0.5) a plain 32 x 16 quad at (100, 50) spans
// (99.5, -49.5)-(131.5, -65.5): edges between pixel centres.

namespace {

const KQuadOffsets kPixelCentres = {-0.5f, -0.5f, 0, 0};
const KQuadOffsets kNoOffsets = {0, 0, 0, 0};

} // namespace

TEST(BlitPlacement, DirectXZoomAndTurnAboutTheCentreKeepingTheCorner) {
    const Landing cases[] = {
        {"unzoomed, unturned: the plain blit's place",
         KBlitPlacement::RectFxKeepingCorner(src(0, 0, 32, 16), 100, 50, 1, 0, 1, true, false,
                                             false, kPixelCentres),
         {{99.5f, -49.5f}, {99.5f, -65.5f}, {131.5f, -65.5f}, {131.5f, -49.5f}}},
        // A 16 x 8 source zoomed twice covers columns 112 to 143 and rows
        // 116 to 131: where a plain 32 x 16 blit at (112, 116) lies.
        {"zoom 2: a 2w x 2h sprite whose top-left corner is at (dx, dy)",
         KBlitPlacement::RectFxKeepingCorner(src(8, 4, 24, 12), 112, 116, 1, 0, 2, true, false,
                                             false, kPixelCentres),
         {{111.5f, -115.5f}, {111.5f, -131.5f}, {143.5f, -131.5f}, {143.5f, -115.5f}}},
        {"turned 90 about (116, 58), the offsets turned with it",
         KBlitPlacement::RectFxKeepingCorner(src(0, 0, 32, 16), 100, 50, 1, 90, 1, true, false,
                                             false, kPixelCentres),
         {{108.5f, -73.5f}, {124.5f, -73.5f}, {124.5f, -41.5f}, {108.5f, -41.5f}}},
        {"whole number: the zoomed centre (13.75, 22.25) truncated",
         KBlitPlacement::RectFxKeepingCorner(src(0, 0, 5, 3), 10, 20, 0, 0, 1.5f, true, false,
                                             false, kNoOffsets),
         {{9.25f, -19.75f}, {9.25f, -24.25f}, {16.75f, -24.25f}, {16.75f, -19.75f}}},
        {"float: the top-left corner stays at (10, 20)",
         KBlitPlacement::RectFxKeepingCorner(src(0, 0, 5, 3), 10, 20, 0, 0, 1.5f, false, false,
                                             false, kNoOffsets),
         {{10, -20}, {10, -24.5f}, {17.5f, -24.5f}, {17.5f, -20}}},
    };
    expectLandings(cases, 1e-4f);
    // The texture offsets are added to the flipped coordinates.
    const KPlacedQuad flipped = KBlitPlacement::RectFxKeepingCorner(
        src(2, 4, 12, 9), 0, 0, 1, 0, 2, true, true, false, {0, 0, 0.25f, 0.5f});
    EXPECT_FLOAT_EQ(flipped.corner[0].u, 12 / kTex + 0.25f);
    EXPECT_FLOAT_EQ(flipped.corner[1].v, 9 / kTex + 0.5f);
}

TEST(BlitPlacement, DirectXBlendedBlitTurnsThenScalesAboutItsPoint) {
    const Landing cases[] = {
        {"32 x 16 at (100, 100) turned 90 about (116, 108), the offsets turned with it",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 32, 16), 100, 100, 1, 90, 1, 1, 1, 0, 0,
                                               true, false, false, kPixelCentres),
         {{108.5f, -123.5f}, {124.5f, -123.5f}, {124.5f, -91.5f}, {108.5f, -91.5f}}},
        // A 160 x 240 source zoomed twice about its centre at (80, 120)
        // covers the 320 x 480 window's pixels, no more, no fewer.
        {"zoom 2: the offsets turn with the sprite but are not zoomed",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 160, 240), 80, 120, 1, 0, 2, 1, 1, 0, 0,
                                               true, false, false, kPixelCentres),
         {{-0.5f, 0.5f}, {-0.5f, -479.5f}, {319.5f, -479.5f}, {319.5f, 0.5f}}},
        {"zoom 2 times the picture's scale (1.5, 1) about (40, 120)",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 32, 16), 24, 112, 0, 0, 2, 1.5f, 1, 0, 0,
                                               true, false, false, kNoOffsets),
         {{-8, -104}, {-8, -136}, {88, -136}, {88, -104}}},
        {"whole number: the point (3.25, 1.25) truncated; unturned, in place",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 5, 3), 10, 20, 0, 0, 1, 1, 1, 0.75f,
                                               -0.25f, true, false, false, kNoOffsets),
         {{10, -20}, {10, -23}, {15, -23}, {15, -20}}},
        {"float: the point kept; unturned, in place",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 5, 3), 10.5f, 20.25f, 0, 0, 1, 1, 1, 0.75f,
                                               -0.25f, false, false, false, kNoOffsets),
         {{10.5f, -20.25f}, {10.5f, -23.25f}, {15.5f, -23.25f}, {15.5f, -20.25f}}},
        // (1, 0) from the point turned 90 is (0, 1), then scaled by (6, 2):
        // (0, 2). The picture's own blit scales first when zoomed.
        {"zoomed and scaled: still turned first",
         KBlitPlacement::AlphaRectFxAboutPoint(src(0, 0, 2, 0), 0, 0, 0, 90, 2, 3, 1, 0, 0, false,
                                               false, false, kNoOffsets),
         {{1, -2}, {1, -2}, {1, 2}, {1, 2}}},
    };
    expectLandings(cases, 1e-4f);
}

TEST(BlitPlacement, DirectXStretchAndWholeTexture) {
    const Landing cases[] = {
        // Edges on pixel centres: columns 8 to 71, rows 177 to 208.
        {"stretch: half a pixel right of and one and a half below the plain place",
         KBlitPlacement::StretchOnPixelCentres(src(0, 0, 32, 16), 8, 176, 72, 208, 0, 0, 0, 0,
                                               false, false, kPixelCentres),
         {{8, -177}, {8, -209}, {72, -209}, {72, -177}}},
        {"stretch turned 90 about its centre moved by (4, 2)",
         KBlitPlacement::StretchOnPixelCentres(src(0, 0, 8, 8), 10, 20, 50, 40, 0, 90, 4, 2, false,
                                               false, kNoOffsets),
         {{22.5f, -56.5f}, {42.5f, -56.5f}, {42.5f, -16.5f}, {22.5f, -16.5f}}},
        {"whole texture, upright, its whole width and height",
         KBlitPlacement::WholeTextureUpright(10, 20, 7, 5, 2, 0, 0),
         {{10, -20}, {10, -25}, {17, -25}, {17, -20}}},
        {"whole texture turned 90 about (13, 22)",
         KBlitPlacement::WholeTextureUpright(10, 20, 7, 5, 2, 90, 0),
         {{11, -25}, {16, -25}, {16, -18}, {11, -18}}},
    };
    expectLandings(cases, 1e-4f);
    // The stretch keeps the source's fractions and mirrors it by the flips.
    expectTexture(KBlitPlacement::StretchOnPixelCentres(src(0.5f, 0, 10.5f, 4), 0, 0, 20, 8, 0, 0,
                                                        0, 0, true, false, kPixelCentres),
                  {{10.5f, 0}, {10.5f, 4}, {0.5f, 4}, {0.5f, 0}});
    // The whole texture repeated twice, upright.
    const KPlacedQuad whole = KBlitPlacement::WholeTextureUpright(10, 20, 7, 5, 2, 0, 0);
    const Point uv[4] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(whole.corner[i].u, uv[i].x);
        EXPECT_EQ(whole.corner[i].v, uv[i].y);
    }
}
