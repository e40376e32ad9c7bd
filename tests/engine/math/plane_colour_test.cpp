// VectorMath's plane and colour families, against values worked out by hand.
#include "engine/math/VectorMath.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

namespace {

using mathtest::ExpectNear;
using mathtest::Sparse;

TEST(VectorMathPlane, DotAndPointNormal) {
    const Plane p = {1, 2, 3, 4};
    const Vector4 point = {5, 6, 7, 1}, direction = {5, 6, 7, 0};
    EXPECT_EQ(42.0f, VectorMath::PlaneDot(&p, &point));
    EXPECT_EQ(38.0f, VectorMath::PlaneDot(&p, &direction));

    struct Case {
        Vector3 point, normal;
        Plane expected;
    } cases[] = {// the normal is kept as given
                 {{1, 2, 3}, {0, 0, 2}, {0, 0, 2, -6}},
                 {{3, -1, 5}, {1, 1, 0}, {1, 1, 0, -2}},
                 {{0, 0, 0}, {0, 1, 0}, {0, 1, 0, 0}}};
    for (const Case& c : cases) {
        Plane out;
        ExpectNear(c.expected, *VectorMath::BuildPlaneFromPointNormal(&out, &c.point, &c.normal));
    }
}

// The normal is (p1 - p2) x (p1 - p3), normalised: counter-clockwise points
// seen from its side.
TEST(VectorMathPlane, FromPoints) {
    struct Case {
        Vector3 p1, p2, p3;
        Plane expected;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1, -1}},
        {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, -1, 1}},
        // x + y + z = 2
        {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0.577350269f, 0.577350269f, 0.577350269f, -1.15470054f}},
        // on one line: no normal, all zeros
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Plane out;
        ExpectNear(c.expected, *VectorMath::BuildPlaneFromPoints(&out, &c.p1, &c.p2, &c.p3));
    }
}

struct IntersectCase {
    const char* name;
    Plane plane;
    Vector3 p1, p2;
    bool meets;
    Vector3 expected;
};

class IntersectPlaneLineTest : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(IntersectPlaneLineTest, MeetsOrReportsParallel) {
    const IntersectCase& c = GetParam();
    Vector3 out = {99, 99, 99};
    Vector3* result = VectorMath::IntersectPlaneLine(&out, &c.plane, &c.p1, &c.p2);
    if (c.meets) {
        EXPECT_EQ(&out, result);
        ExpectNear(c.expected, out);
    } else {
        EXPECT_EQ(nullptr, result);
        ExpectNear(Vector3{99, 99, 99}, out); // untouched
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IntersectPlaneLineTest,
    ::testing::Values(
        // z = 1
        IntersectCase{"Crossing", {0, 0, 1, -1}, {0, 0, 0}, {2, 4, 2}, true, {1, 2, 1}},
        IntersectCase{"Unnormalised", {0, 0, 2, -2}, {0, 0, 0}, {2, 4, 2}, true, {1, 2, 1}},
        // The line, not the segment: t = -1 lies before p1.
        IntersectCase{"BeyondSegment", {0, 0, 1, -1}, {1, 1, 3}, {1, 1, 5}, true, {1, 1, 1}},
        IntersectCase{"StartsOnPlane", {0, 0, 1, -1}, {4, 5, 1}, {0, 0, 7}, true, {4, 5, 1}},
        IntersectCase{"Parallel", {0, 0, 1, -1}, {0, 0, 0}, {1, 0, 0}, false, {}},
        IntersectCase{"InPlane", {0, 0, 1, -1}, {0, 0, 1}, {1, 0, 1}, false, {}},
        IntersectCase{"SamePoint", {0, 0, 1, -1}, {3, 3, 3}, {3, 3, 3}, false, {}},
        // Nearly parallel: t = 1e60 overflows single precision.
        IntersectCase{"TOverflows", {0, 0, 1, -1e30f}, {0, 0, 0}, {0, 0, 1e-30f}, false, {}}),
    [](const ::testing::TestParamInfo<IntersectCase>& info) { return info.param.name; });

TEST(VectorMathPlane, Transform) {
    struct Case {
        Plane plane;
        mathtest::Elements m;
        Plane expected;
    } cases[] = {
        // z = 1 moved up by 2: z = 3
        {{0, 0, 1, -1}, Sparse({{0, 1}, {5, 1}, {10, 1}, {14, 2}, {15, 1}}), {0, 0, 1, -3}},
        // z = 1 (given unnormalised) turned a quarter about x: y = -1
        {{0, 0, 2, -2}, Sparse({{0, 1}, {6, 1}, {9, -1}, {15, 1}}), {0, -1, 0, -1}},
        // x = 1 scaled by 2 along x: x = 2
        {{1, 0, 0, -1}, Sparse({{0, 2}, {5, 1}, {10, 1}, {15, 1}}), {1, 0, 0, -2}}};
    for (const Case& c : cases) {
        const Matrix m = mathtest::Make(c.m);
        Plane out;
        ExpectNear(c.expected, *VectorMath::TransformPlane(&out, &c.plane, &m));
        Plane inPlace = c.plane;
        ExpectNear(c.expected, *VectorMath::TransformPlane(&inPlace, &inPlace, &m));
    }
}

// --- colours -----------------------------------------------------------------

// Grey is 0.2125 r + 0.7154 g + 0.0721 b; alpha is copied.
TEST(VectorMathColour, Saturation) {
    struct Case {
        ColorValue in;
        float s;
        ColorValue expected;
    } cases[] = {{{1, 0, 0, 0.5f}, 0, {0.2125f, 0.2125f, 0.2125f, 0.5f}},
                 {{1, 0, 0, 0.5f}, 1, {1, 0, 0, 0.5f}},
                 {{1, 0, 0, 0.5f}, 2, {1.7875f, -0.2125f, -0.2125f, 0.5f}},
                 {{0, 1, 0, 1}, 0.5f, {0.3577f, 0.8577f, 0.3577f, 1}},
                 // a grey stays grey at any saturation
                 {{0.4f, 0.4f, 0.4f, 0}, 3, {0.4f, 0.4f, 0.4f, 0}}};
    for (const Case& c : cases) {
        ColorValue out;
        VectorMath::AdjustColorSaturation(&out, &c.in, c.s);
        EXPECT_NEAR(c.expected.r, out.r, 1e-6f);
        EXPECT_NEAR(c.expected.g, out.g, 1e-6f);
        EXPECT_NEAR(c.expected.b, out.b, 1e-6f);
        EXPECT_EQ(c.expected.a, out.a);
    }
}

// Each channel moves away from (k > 1) or towards (k < 1) the middle 0.5.
TEST(VectorMathColour, Contrast) {
    struct Case {
        ColorValue in;
        float k;
        ColorValue expected;
    } cases[] = {{{0.75f, 0.25f, 0.5f, 1}, 2, {1, 0, 0.5f, 1}},
                 {{0.75f, 0.25f, 0.5f, 1}, 0, {0.5f, 0.5f, 0.5f, 1}},
                 {{1, 0, 0.9f, 0.25f}, 0.5f, {0.75f, 0.25f, 0.7f, 0.25f}},
                 {{1, 0, 0.9f, 0.25f}, -1, {0, 1, 0.1f, 0.25f}}};
    for (const Case& c : cases) {
        ColorValue inPlace = c.in;
        VectorMath::AdjustColorContrast(&inPlace, &inPlace, c.k);
        EXPECT_NEAR(c.expected.r, inPlace.r, 1e-6f);
        EXPECT_NEAR(c.expected.g, inPlace.g, 1e-6f);
        EXPECT_NEAR(c.expected.b, inPlace.b, 1e-6f);
        EXPECT_EQ(c.expected.a, inPlace.a);
    }
}

} // namespace
