// KMatrix: the builders from sizes and angles in degrees, and the point
// transform. Expected values are worked out by hand; the sines and cosines of
// the single-precision angles (degrees x 6.2831855 x 0.0027777778, rounded
// once) come from a double-precision calculator, rounded to single precision.
#include "engine/math/KMatrix.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using mathtest::Elements;
using mathtest::ExpectMatrixEq;
using mathtest::ExpectMatrixNear;
using mathtest::ExpectNear;
using mathtest::Garbage;
using mathtest::Sparse;

struct BuilderCase {
    const char* name;
    void (*build)(Matrix*);
    Elements expected;
};

class KMatrixBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

// Every builder writes the whole matrix, whatever it held before.
TEST_P(KMatrixBuilderTest, WritesWholeMatrix) {
    Matrix m = Garbage();
    GetParam().build(&m);
    ExpectMatrixEq(GetParam().expected, m);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, KMatrixBuilderTest,
    ::testing::Values(
        BuilderCase{"Identity", [](Matrix* m) { KMatrix::Identity(m); }, mathtest::Identity()},
        BuilderCase{"SetIdentity", [](Matrix* m) { KMatrix::SetIdentity(m); },
                    mathtest::Identity()},
        BuilderCase{"Translation", [](Matrix* m) { KMatrix::Translation(m, 3.0f, -4.0f, 5.5f); },
                    Sparse({{0, 1}, {5, 1}, {10, 1}, {15, 1}, {12, 3}, {13, -4}, {14, 5.5f}})},
        BuilderCase{"Scaling", [](Matrix* m) { KMatrix::Scaling(m, 2.0f, -3.0f, 0.0f); },
                    Sparse({{0, 2}, {5, -3}, {10, 0}, {15, 1}})},
        BuilderCase{"ScalingDiagonal",
                    [](Matrix* m) { KMatrix::ScalingDiagonal(m, 2.0f, -3.0f, 0.0f); },
                    Sparse({{0, 2}, {5, -3}, {10, 0}, {15, 1}})},
        // 640 x 480 maps onto -1...1; depth -100...100 onto 0...1.
        BuilderCase{"Ortho", [](Matrix* m) { KMatrix::Ortho(m, 640, 480, -100, 100); },
                    Sparse({{0, 0.003125f}, {5, 2.0f / 480}, {10, 0.005f}, {14, 0.5f}, {15, 1}})},
        // near / x, near / y, far / (far - near), -near far / (far - near).
        BuilderCase{"Frustum", [](Matrix* m) { KMatrix::Frustum(m, 2, 1, 1, 10); },
                    Sparse({{0, 0.5f}, {5, 1}, {10, 10.0f / 9}, {11, 1}, {14, -10.0f / 9}})},
        BuilderCase{"FrustumNarrow", [](Matrix* m) { KMatrix::Frustum(m, 0.25f, 0.5f, 2, 6); },
                    Sparse({{0, 8}, {5, 4}, {10, 1.5f}, {11, 1}, {14, -3}})},
        // fovY = pi/2: the half angle's single-precision sine and cosine are
        // equal, so cot = 1, and element 0 is 1 x aspect.
        BuilderCase{"PerspectiveSquare",
                    [](Matrix* m) { KMatrix::Perspective(m, 1.57079637f, 2.0f, 1, 5); },
                    Sparse({{0, 2}, {5, 1}, {10, 1.25f}, {11, 1}, {14, -1.25f}})},
        // fovY = 1: cot(0.5) = 1.83048761; element 0 = cot x 0.5, not cot / 0.5.
        BuilderCase{"PerspectiveProduct",
                    [](Matrix* m) { KMatrix::Perspective(m, 1.0f, 0.5f, 2, 4); },
                    Sparse({{0, 0.915243804f}, {5, 1.83048761f}, {10, 2}, {11, 1}, {14, -4}})}),
    [](const ::testing::TestParamInfo<BuilderCase>& info) { return info.param.name; });

struct RotationCase {
    const char* name;
    void (*rotate)(Matrix*, float);
    float degrees;
    Elements expected;
};

class KMatrixRotationTest : public ::testing::TestWithParam<RotationCase> {};

// The cosine and sine are those of the single-precision angle: at 90 degrees
// the cosine is -4.37113883e-08, not 0, and the comparison is near to the
// last bit of it.
TEST_P(KMatrixRotationTest, UsesSinglePrecisionAngle) {
    Matrix m = Garbage();
    GetParam().rotate(&m, GetParam().degrees);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(GetParam().expected[i], m.m[i], 1e-15f + 1e-7f * std::fabs(m.m[i]))
            << "element " << i;
}

const auto kRotX = [](Matrix* m, float d) { KMatrix::RotationX(m, d); };
const auto kRotY = [](Matrix* m, float d) { KMatrix::RotationY(m, d); };
const auto kRotZ = [](Matrix* m, float d) { KMatrix::RotationZ(m, d); };

INSTANTIATE_TEST_SUITE_P(
    Rotations, KMatrixRotationTest,
    ::testing::Values(
        RotationCase{
            "Z90", kRotZ, 90,
            Sparse(
                {{0, -4.37113883e-08f}, {1, 1}, {4, -1}, {5, -4.37113883e-08f}, {10, 1}, {15, 1}})},
        RotationCase{
            "Z180", kRotZ, 180,
            Sparse(
                {{0, -1}, {1, -8.74227766e-08f}, {4, 8.74227766e-08f}, {5, -1}, {10, 1}, {15, 1}})},
        // 270 x 2pi x 1/360 rounds once to 4.71238899.
        RotationCase{
            "Z270", kRotZ, 270,
            Sparse(
                {{0, 1.19248806e-08f}, {1, -1}, {4, 1}, {5, 1.19248806e-08f}, {10, 1}, {15, 1}})},
        RotationCase{
            "Z360", kRotZ, 360,
            Sparse(
                {{0, 1}, {1, 1.74845553e-07f}, {4, -1.74845553e-07f}, {5, 1}, {10, 1}, {15, 1}})},
        RotationCase{
            "X30", kRotX, 30,
            Sparse(
                {{0, 1}, {5, 0.866025388f}, {6, 0.5f}, {9, -0.5f}, {10, 0.866025388f}, {15, 1}})},
        RotationCase{
            "XMinus90", kRotX, -90,
            Sparse(
                {{0, 1}, {5, -4.37113883e-08f}, {6, -1}, {9, 1}, {10, -4.37113883e-08f}, {15, 1}})},
        RotationCase{"Y45", kRotY, 45,
                     Sparse({{0, 0.707106769f},
                             {2, -0.707106769f},
                             {5, 1},
                             {8, 0.707106769f},
                             {10, 0.707106769f},
                             {15, 1}})}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

// A quarter turn about each axis carries one axis onto the next: x to y about
// z, y to z about x, z to x about y.
TEST(KMatrixRotation, QuarterTurnsCarryAxesRound) {
    struct Case {
        void (*rotate)(Matrix*, float);
        Vector3 from, to;
    } cases[] = {{kRotZ, {1, 0, 0}, {0, 1, 0}},
                 {kRotX, {0, 1, 0}, {0, 0, 1}},
                 {kRotY, {0, 0, 1}, {1, 0, 0}}};
    for (const Case& c : cases) {
        Matrix m;
        c.rotate(&m, 90);
        Vector3 out;
        KMatrix::TransformPoint(&out, &c.from, &m);
        ExpectNear(c.to, out, 1e-7f);
    }
}

struct PointCase {
    const char* name;
    Elements matrix;
    Vector3 point;
    Vector3 expected;
};

class KMatrixTransformPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(KMatrixTransformPointTest, DividesUnlessWIsZero) {
    const Matrix m = mathtest::Make(GetParam().matrix);
    Vector3 out = {99, 99, 99};
    KMatrix::TransformPoint(&out, &GetParam().point, &m);
    ExpectNear(GetParam().expected, out, 1e-6f);
}

// The frustum (2, 1, 1, 10) of the builder table: w = z.
const Elements kFrustum = Sparse({{0, 0.5f}, {5, 1}, {10, 10.0f / 9}, {11, 1}, {14, -10.0f / 9}});

INSTANTIATE_TEST_SUITE_P(
    Points, KMatrixTransformPointTest,
    ::testing::Values(
        // The frustum's corners at near and far land on (1, 1, 0) and (1, 1, 1).
        PointCase{"FrustumNearCorner", kFrustum, {2, 1, 1}, {1, 1, 0}},
        PointCase{"FrustumFarCorner", kFrustum, {20, 10, 10}, {1, 1, 1}},
        // z = 0 gives w exactly 0: the product comes back undivided.
        PointCase{"WZeroUndivided", kFrustum, {1, 2, 0}, {0.5f, 2, -10.0f / 9}},
        PointCase{"OrthoCorner",
                  Sparse({{0, 0.003125f}, {5, 2.0f / 480}, {10, 0.005f}, {14, 0.5f}, {15, 1}}),
                  {320, -240, 100},
                  {1, -1, 1}},
        // Translation (1, 2, 3) with w scaled to 2 halves the moved point.
        PointCase{"DividedByW",
                  Sparse({{0, 1}, {5, 1}, {10, 1}, {12, 1}, {13, 2}, {14, 3}, {15, 2}}),
                  {3, 4, 5},
                  {2, 3, 4}}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return info.param.name; });

// A zero width is not guarded: the division gives an infinite element.
TEST(KMatrixOrtho, ZeroWidthIsUnguarded) {
    Matrix m;
    KMatrix::Ortho(&m, 0, 480, -100, 100);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), m.m[0]);
    EXPECT_FLOAT_EQ(2.0f / 480, m.m[5]);
}

// The left factor acts first: moved by (1, 2, 3) then doubled, the origin
// lands on (2, 4, 6); doubled then moved, on (1, 2, 3).
TEST(KMatrixProduct, LeftFactorActsFirst) {
    Matrix move, twice;
    KMatrix::Translation(&move, 1, 2, 3);
    KMatrix::Scaling(&twice, 2, 2, 2);
    const Vector3 origin = {0, 0, 0};
    Vector3 out;
    const Matrix moveThenDouble = KMatrix::Product(move, twice);
    KMatrix::TransformPoint(&out, &origin, &moveThenDouble);
    EXPECT_FLOAT_EQ(2, out.x);
    EXPECT_FLOAT_EQ(4, out.y);
    EXPECT_FLOAT_EQ(6, out.z);
    const Matrix doubleThenMove = KMatrix::Product(twice, move);
    KMatrix::TransformPoint(&out, &origin, &doubleThenMove);
    EXPECT_FLOAT_EQ(1, out.x);
    EXPECT_FLOAT_EQ(2, out.y);
    EXPECT_FLOAT_EQ(3, out.z);
}

} // namespace
