// VectorMath's matrix family: products under every aliasing, transpose,
// determinant and inverse, the rotation builders, the composed
// transformations, look-at, shadow and reflection. Expected values are
// worked out by hand or with exact fractions; the composed cases from the
// geometry they describe (scale, turn, move) with a double-precision
// calculator.
#include "engine/math/VectorMath.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mathtest::Elements;
using mathtest::ExpectMatrixEq;
using mathtest::ExpectMatrixNear;
using mathtest::ExpectNear;
using mathtest::Make;
using mathtest::Sparse;

const Elements kA = {2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 4, 1, 2, 0};
const Elements kB = {1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2};
const Elements kAB = {7, 7, 1, 9, 3, 5, 3, 5, 3, 4, 10, 3, 8, 9, 5, 6};
const Elements kAA = {16, 6, 9, 7, 11, 3, 5, 5, 7, 7, 3, 7, 9, 7, 6, 16};
// det A = -32; its inverse has exact binary fractions.
const Elements kInverseA = {-0.25f,   0.5f,    -0.25f,   0.25f,    -0.3125f, 0.375f,
                            0.1875f,  0.0625f, 0.65625f, -1.1875f, 0.40625f, -0.03125f,
                            0.28125f, 0.0625f, 0.03125f, -0.15625f};

// A quarter turn about z as a quaternion: (0, 0, sin 45, cos 45).
const Quaternion kQuarterZ = {0, 0, 0.707106769f, 0.707106769f};
const Quaternion kQuarterX = {0.707106769f, 0, 0, 0.707106769f};

// --- products ----------------------------------------------------------------

enum class Alias { None, OutIsA, OutIsB, OutIsBoth };

struct MultiplyCase {
    const char* name;
    Alias alias;
    Elements expected;
};

class MultiplyMatricesTest : public ::testing::TestWithParam<MultiplyCase> {};

TEST_P(MultiplyMatricesTest, SafeUnderAliasing) {
    Matrix a = Make(kA), b = Make(kB), out = mathtest::Garbage();
    Matrix* result = nullptr;
    switch (GetParam().alias) {
    case Alias::None:
        result = VectorMath::MultiplyMatrices(&out, &a, &b);
        EXPECT_EQ(&out, result);
        break;
    case Alias::OutIsA:
        result = VectorMath::MultiplyMatrices(&a, &a, &b);
        EXPECT_EQ(&a, result);
        break;
    case Alias::OutIsB:
        result = VectorMath::MultiplyMatrices(&b, &a, &b);
        EXPECT_EQ(&b, result);
        break;
    case Alias::OutIsBoth:
        result = VectorMath::MultiplyMatrices(&a, &a, &a);
        EXPECT_EQ(&a, result);
        break;
    }
    ExpectMatrixEq(GetParam().expected, *result);
}

INSTANTIATE_TEST_SUITE_P(Aliasing, MultiplyMatricesTest,
                         ::testing::Values(MultiplyCase{"Separate", Alias::None, kAB},
                                           MultiplyCase{"OutputIsA", Alias::OutIsA, kAB},
                                           MultiplyCase{"OutputIsB", Alias::OutIsB, kAB},
                                           MultiplyCase{"OutputIsBoth", Alias::OutIsBoth, kAA}),
                         [](const ::testing::TestParamInfo<MultiplyCase>& info) {
                             return info.param.name;
                         });

// In a product A x B the left factor applies first: move by (1, 0, 0), then
// turn a quarter about z, carries the origin to (0, 1, 0).
TEST(VectorMathMultiply, LeftFactorAppliesFirst) {
    Matrix move, turn, both;
    VectorMath::BuildTranslationMatrix(&move, 1, 0, 0);
    VectorMath::BuildRotationZMatrix(&turn, 1.57079637f);
    VectorMath::MultiplyMatrices(&both, &move, &turn);
    const Vector3 origin = {0, 0, 0};
    Vector3 out;
    ExpectNear(Vector3{0, 1, 0}, *VectorMath::TransformCoordVector3(&out, &origin, &both), 1e-7f);
}

TEST(VectorMathTranspose, SwapsRowsAndColumns) {
    const Matrix a = Make(kA);
    Matrix out;
    VectorMath::TransposeMatrix(&out, &a);
    const Elements expected = {2, 1, 0, 4, 0, 1, 3, 1, 1, 0, 1, 2, 3, 2, 1, 0};
    ExpectMatrixEq(expected, out);
    Matrix inPlace = Make(kA);
    EXPECT_EQ(&inPlace, VectorMath::TransposeMatrix(&inPlace, &inPlace));
    ExpectMatrixEq(expected, inPlace);
}

// --- determinant and inverse -------------------------------------------------

TEST(VectorMathDeterminant, CofactorExpansion) {
    struct Case {
        Elements m;
        float expected;
    } cases[] = {{mathtest::Identity(), 1},
                 {Sparse({{0, 2}, {5, 3}, {10, 4}, {15, 5}}), 120},
                 {kA, -32},
                 {kB, 16},
                 // rows 1...16 are linearly dependent
                 {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
                 // two rows swapped: the sign turns
                 {Sparse({{1, 1}, {4, 1}, {10, 1}, {15, 1}}), -1}};
    for (const Case& c : cases) {
        const Matrix m = Make(c.m);
        EXPECT_FLOAT_EQ(c.expected, VectorMath::Determinant(&m));
    }
}

TEST(VectorMathInvert, RegularMatrix) {
    const Matrix a = Make(kA);
    Matrix out = mathtest::Garbage();
    float determinant = 0;
    EXPECT_EQ(&out, VectorMath::InvertMatrix(&out, &determinant, &a));
    EXPECT_EQ(-32.0f, determinant);
    ExpectMatrixEq(kInverseA, out);
    // The determinant pointer may be null; the output may be the input.
    Matrix inPlace = Make(kA);
    EXPECT_EQ(&inPlace, VectorMath::InvertMatrix(&inPlace, nullptr, &inPlace));
    ExpectMatrixEq(kInverseA, inPlace);
    Matrix product;
    VectorMath::MultiplyMatrices(&product, &a, &out);
    ExpectMatrixEq(mathtest::Identity(), product);
}

struct SingularCase {
    const char* name;
    Elements m;
    float determinant;
};

class InvertSingularTest : public ::testing::TestWithParam<SingularCase> {};

// Null, the output left as it was, the determinant still stored.
TEST_P(InvertSingularTest, ReturnsNullAndKeepsOutput) {
    const Matrix m = Make(GetParam().m);
    Matrix out = mathtest::Garbage();
    float determinant = 99;
    EXPECT_EQ(nullptr, VectorMath::InvertMatrix(&out, &determinant, &m));
    EXPECT_EQ(GetParam().determinant, determinant);
    for (float e : out.m)
        EXPECT_EQ(7.25f, e);
    EXPECT_EQ(nullptr, VectorMath::InvertMatrix(&out, nullptr, &m));
}

INSTANTIATE_TEST_SUITE_P(
    Singular, InvertSingularTest,
    ::testing::Values(
        SingularCase{"Zero", Elements{}, 0},
        SingularCase{"DependentRows", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
        SingularCase{"FlatZ", Sparse({{0, 1}, {5, 1}, {15, 1}}), 0},
        // 1e-12 ^ 4 underflows to 0 in single precision.
        SingularCase{"Underflow", Sparse({{0, 1e-12f}, {5, 1e-12f}, {10, 1e-12f}, {15, 1e-12f}}),
                     0}),
    [](const ::testing::TestParamInfo<SingularCase>& info) { return info.param.name; });

// --- rotation builders (radians) ---------------------------------------------

TEST(VectorMathRotation, AxisBuilders) {
    Matrix m = mathtest::Garbage();
    // sin and cos of 0.5 rad: 0.47942555, 0.87758255.
    VectorMath::BuildRotationXMatrix(&m, 0.5f);
    ExpectMatrixNear(Sparse({{0, 1},
                             {5, 0.87758255f},
                             {6, 0.47942555f},
                             {9, -0.47942555f},
                             {10, 0.87758255f},
                             {15, 1}}),
                     m, 1e-7f);
    VectorMath::BuildRotationYMatrix(&m, 0.5f);
    ExpectMatrixNear(Sparse({{0, 0.87758255f},
                             {2, -0.47942555f},
                             {5, 1},
                             {8, 0.47942555f},
                             {10, 0.87758255f},
                             {15, 1}}),
                     m, 1e-7f);
    VectorMath::BuildRotationZMatrix(&m, -0.5f);
    ExpectMatrixNear(Sparse({{0, 0.87758255f},
                             {1, -0.47942555f},
                             {4, 0.47942555f},
                             {5, 0.87758255f},
                             {10, 1},
                             {15, 1}}),
                     m, 1e-7f);
}

TEST(VectorMathRotation, AboutAnAxis) {
    struct Case {
        Vector3 axis;
        float angle;
        Elements expected;
    } cases[] = {// The axis is normalised first: (0, 0, 5) is z.
                 {{0, 0, 5},
                  0.5f,
                  Sparse({{0, 0.87758255f},
                          {1, 0.47942555f},
                          {4, -0.47942555f},
                          {5, 0.87758255f},
                          {10, 1},
                          {15, 1}})},
                 // A third of a turn about (1, 1, 1) carries x to y, y to z, z to x.
                 {{1, 1, 1}, 2.09439510f, Sparse({{1, 1}, {6, 1}, {8, 1}, {15, 1}})},
                 // Half a turn about x flips y and z.
                 {{-3, 0, 0}, 3.14159274f, Sparse({{0, 1}, {5, -1}, {10, -1}, {15, 1}})}};
    for (const Case& c : cases) {
        Matrix m = mathtest::Garbage();
        VectorMath::BuildAxisRotationMatrix(&m, &c.axis, c.angle);
        ExpectMatrixNear(c.expected, m, 1e-6f);
    }
}

TEST(VectorMathRotation, FromQuaternionUsedAsGiven) {
    Matrix m = mathtest::Garbage();
    VectorMath::BuildQuaternionRotationMatrix(&m, &kQuarterZ);
    ExpectMatrixNear(Sparse({{1, 1}, {4, -1}, {10, 1}, {15, 1}}), m, 1e-6f);
    // (1, 0, 0, 1) is not normalised first: 1 - 2x^2 = -1, 2xw = 2.
    const Quaternion notUnit = {1, 0, 0, 1};
    VectorMath::BuildQuaternionRotationMatrix(&m, &notUnit);
    ExpectMatrixEq(Sparse({{0, 1}, {5, -1}, {6, 2}, {9, -2}, {10, -1}, {15, 1}}), m);
}

// Roll about z applies first, then pitch about x, then yaw about y:
// Rz(0.7) x Rx(0.5) x Ry(0.3).
TEST(VectorMathRotation, YawPitchRoll) {
    Matrix m = mathtest::Garbage();
    VectorMath::BuildYawPitchRollMatrix(&m, 0.3f, 0.5f, 0.7f);
    ExpectMatrixNear(Sparse({{0, 0.82195437f},
                             {1, 0.565354208f},
                             {2, 0.0690335681f},
                             {4, -0.507081873f},
                             {5, 0.671212166f},
                             {6, 0.540686788f},
                             {8, 0.25934338f},
                             {9, -0.479425539f},
                             {10, 0.838386644f},
                             {15, 1}}),
                     m, 1e-6f);
}

// --- composed transformations ------------------------------------------------

struct TransformationCase {
    const char* name;
    const Vector3* scalingCentre;
    const Quaternion* scalingRotation;
    const Vector3* scaling;
    const Vector3* rotationCentre;
    const Quaternion* rotation;
    const Vector3* translation;
    Elements expected;
};

class TransformationTest : public ::testing::TestWithParam<TransformationCase> {};

TEST_P(TransformationTest, ScalesTurnsMoves) {
    const TransformationCase& c = GetParam();
    Matrix m = mathtest::Garbage();
    VectorMath::BuildTransformationMatrix(&m, c.scalingCentre, c.scalingRotation, c.scaling,
                                          c.rotationCentre, c.rotation, c.translation);
    ExpectMatrixNear(c.expected, m, 2e-6f);
}

const Vector3 kScale211 = {2, 1, 1};
const Vector3 kScale311 = {3, 1, 1};
const Vector3 kScale2 = {2, 2, 2};
const Vector3 kCentre100 = {1, 0, 0};
const Vector3 kCentre120 = {1, 2, 0};
const Vector3 kCentre001 = {0, 0, 1};
const Vector3 kMove567 = {5, 6, 7};
const Vector3 kMove111 = {1, 1, 1};
const Quaternion kNoTurn = {0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Steps, TransformationTest,
    ::testing::Values(
        TransformationCase{"Nothing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           mathtest::Identity()},
        // Without a scaling rotation the scaling centre is not used.
        TransformationCase{"ScalingIgnoresCentre", &kCentre120, nullptr, &kScale211, nullptr,
                           nullptr, nullptr, Sparse({{0, 2}, {5, 1}, {10, 1}, {15, 1}})},
        // Scaling x by 2 along axes turned a quarter about z scales y.
        TransformationCase{"ScalingAlongTurnedAxes", nullptr, &kQuarterZ, &kScale211, nullptr,
                           nullptr, nullptr, Sparse({{0, 1}, {5, 2}, {10, 1}, {15, 1}})},
        // About (1, 0, 0): p -> 2 (p - c) + c.
        TransformationCase{"ScalingAboutCentre", &kCentre100, &kNoTurn, &kScale2, nullptr, nullptr,
                           nullptr, Sparse({{0, 2}, {5, 2}, {10, 2}, {12, -1}, {15, 1}})},
        // y scaled by 3 about (1, 2, 0): (1, 2, 0) stays.
        TransformationCase{"TurnedScalingAboutCentre", &kCentre120, &kQuarterZ, &kScale311, nullptr,
                           nullptr, nullptr, Sparse({{0, 1}, {5, 3}, {10, 1}, {13, -4}, {15, 1}})},
        // A quarter turn about z around (1, 0, 0): (2, 0, 0) -> (1, 1, 0).
        TransformationCase{"RotationAboutCentre", nullptr, nullptr, nullptr, &kCentre100,
                           &kQuarterZ, nullptr,
                           Sparse({{1, 1}, {4, -1}, {10, 1}, {12, 1}, {13, -1}, {15, 1}})},
        TransformationCase{"ScaleTurnMove", nullptr, nullptr, &kScale2, nullptr, &kQuarterZ,
                           &kMove567,
                           Sparse({{1, 2}, {4, -2}, {10, 2}, {12, 5}, {13, 6}, {14, 7}, {15, 1}})},
        // Every step: y scaled by 3 about (1, 2, 0), a quarter turn about x
        // around (0, 0, 1), moved by (1, 1, 1).
        TransformationCase{"Everything", &kCentre120, &kQuarterZ, &kScale311, &kCentre001,
                           &kQuarterX, &kMove111,
                           Sparse({{0, 1}, {6, 3}, {9, -1}, {12, 1}, {13, 2}, {14, -2}, {15, 1}})}),
    [](const ::testing::TestParamInfo<TransformationCase>& info) { return info.param.name; });

TEST(VectorMathTransformation, Affine) {
    Matrix m = mathtest::Garbage();
    const Vector3 move = {0, 0, 5};
    // p -> (3p - c) turned a quarter about z, + c + (0, 0, 5).
    VectorMath::BuildAffineTransformationMatrix(&m, 3, &kCentre100, &kQuarterZ, &move);
    ExpectMatrixNear(Sparse({{1, 3}, {4, -3}, {10, 3}, {12, 1}, {13, -1}, {14, 5}, {15, 1}}), m,
                     2e-6f);
    VectorMath::BuildAffineTransformationMatrix(&m, 0.5f, nullptr, nullptr, nullptr);
    ExpectMatrixEq(Sparse({{0, 0.5f}, {5, 0.5f}, {10, 0.5f}, {15, 1}}), m);
}

// --- look-at -----------------------------------------------------------------

struct LookAtCase {
    const char* name;
    bool rightHanded;
    Vector3 eye, at, up;
    Elements expected;
    Vector3 point, seen; // a world point and where the view puts it
};

class LookAtTest : public ::testing::TestWithParam<LookAtCase> {};

// The view turns the world (determinant +1, never a mirror) and puts the
// eye at the origin: left-handed it looks along +z, right-handed along -z,
// x to the right and y up in both.
TEST_P(LookAtTest, PlacesCamera) {
    const LookAtCase& c = GetParam();
    Matrix m = mathtest::Garbage();
    if (c.rightHanded)
        VectorMath::BuildLookAtMatrixRightHanded(&m, &c.eye, &c.at, &c.up);
    else
        VectorMath::BuildLookAtMatrix(&m, &c.eye, &c.at, &c.up);
    ExpectMatrixNear(c.expected, m, 1e-6f);
    EXPECT_NEAR(1.0f, VectorMath::Determinant(&m), 1e-6f);
    Vector3 seen;
    ExpectNear(c.seen, *VectorMath::TransformCoordVector3(&seen, &c.point, &m), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, LookAtTest,
    ::testing::Values(LookAtCase{"LeftHandedAlongZ",
                                 false,
                                 {0, 0, -5},
                                 {0, 0, 0},
                                 {0, 1, 0},
                                 Sparse({{0, 1}, {5, 1}, {10, 1}, {14, 5}, {15, 1}}),
                                 {1, 2, 0},
                                 {1, 2, 5}},
                      // From +x looking at the origin: right is +z.
                      LookAtCase{"LeftHandedFromX",
                                 false,
                                 {3, 0, 0},
                                 {0, 0, 0},
                                 {0, 2, 0},
                                 Sparse({{2, -1}, {5, 1}, {8, 1}, {14, 3}, {15, 1}}),
                                 {0, 0, 1},
                                 {1, 0, 3}},
                      LookAtCase{"RightHandedAlongZ",
                                 true,
                                 {0, 0, 5},
                                 {0, 0, 0},
                                 {0, 1, 0},
                                 Sparse({{0, 1}, {5, 1}, {10, 1}, {14, -5}, {15, 1}}),
                                 {1, 2, 0},
                                 {1, 2, -5}},
                      // From +x looking at the origin: right is -z.
                      LookAtCase{"RightHandedFromX",
                                 true,
                                 {3, 0, 0},
                                 {0, 0, 0},
                                 {0, 2, 0},
                                 Sparse({{2, 1}, {5, 1}, {8, -1}, {14, -3}, {15, 1}}),
                                 {0, 0, 1},
                                 {-1, 0, -3}}),
    [](const ::testing::TestParamInfo<LookAtCase>& info) { return info.param.name; });

// --- shadow and reflection ---------------------------------------------------

TEST(VectorMathShadow, FlattensOntoPlane) {
    struct Case {
        Vector4 light;
        Plane plane;
        Elements expected;
        Vector4 point, flattened; // flattened before the division by w
    } cases[] = {// Light straight down (a direction, w = 0) onto y = 0; the plane is
                 // normalised first, so (0, 2, 0, 0) is y = 0.
                 {{0, 1, 0, 0},
                  {0, 2, 0, 0},
                  Sparse({{0, 1}, {10, 1}, {15, 1}}),
                  {2, 5, 3, 1},
                  {2, 0, 3, 1}},
                 // A point light at (0, 10, 0): (1, 5, 0) falls on (2, 0, 0) = (10, 0, 0, 5) / 5.
                 {{0, 10, 0, 1},
                  {0, 1, 0, 0},
                  Sparse({{0, 10}, {7, -1}, {10, 10}, {15, 10}}),
                  {1, 5, 0, 1},
                  {10, 0, 0, 5}},
                 // Onto y = 1 from straight above.
                 {{0, 1, 0, 0},
                  {0, 1, 0, -1},
                  Sparse({{0, 1}, {10, 1}, {13, 1}, {15, 1}}),
                  {4, 7, 2, 1},
                  {4, 1, 2, 1}}};
    for (const Case& c : cases) {
        Matrix m = mathtest::Garbage();
        VectorMath::BuildShadowMatrix(&m, &c.light, &c.plane);
        ExpectMatrixEq(c.expected, m);
        Vector4 out;
        ExpectNear(c.flattened, *VectorMath::TransformVector4(&out, &c.point, &m));
    }
}

TEST(VectorMathReflection, MirrorsInPlane) {
    struct Case {
        Plane plane;
        Elements expected;
        Vector3 point, mirrored;
    } cases[] = {
        // y = 1, given unnormalised as (0, 2, 0, -2): y -> 2 - y.
        {{0, 2, 0, -2},
         Sparse({{0, 1}, {5, -1}, {10, 1}, {13, 2}, {15, 1}}),
         {3, 5, 7},
         {3, -3, 7}},
        // x + y = 0: (x, y) -> (-y, -x).
        {{1, 1, 0, 0}, Sparse({{1, -1}, {4, -1}, {10, 1}, {15, 1}}), {2, 5, 1}, {-5, -2, 1}}};
    for (const Case& c : cases) {
        Matrix m = mathtest::Garbage();
        VectorMath::BuildReflectionMatrix(&m, &c.plane);
        ExpectMatrixNear(c.expected, m, 1e-6f);
        Vector3 out;
        ExpectNear(c.mirrored, *VectorMath::TransformCoordVector3(&out, &c.point, &m), 1e-6f);
    }
}

} // namespace
