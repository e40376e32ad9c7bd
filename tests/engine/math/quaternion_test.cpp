// VectorMath's quaternion family. Turns about one axis keep the expected
// values easy to work out by hand: a turn by a about z is
// (0, 0, sin(a/2), cos(a/2)); sines and cosines from a double-precision
// calculator.
#include "engine/math/VectorMath.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mathtest::ExpectMatrixNear;
using mathtest::ExpectNear;
using mathtest::Sparse;

constexpr float kS45 = 0.707106769f; // sin 45 = cos 45

// A turn by `degrees` about z.
Quaternion turnZ(double degrees) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
}

TEST(VectorMathQuaternion, DotLengthConjugateDivide) {
    const Quaternion a = {1, 2, 3, 4}, b = {-2, 0, 1, 0.5f};
    EXPECT_EQ(30.0f, VectorMath::LengthSquaredQuaternion(&a));
    EXPECT_EQ(3.0f, VectorMath::DotQuaternions(&a, &b));
    Quaternion out;
    ExpectNear(Quaternion{-1, -2, -3, 4}, *VectorMath::ConjugateQuaternion(&out, &a));
    ExpectNear(Quaternion{0.5f, 1, 1.5f, 2}, *VectorMath::DivideQuaternion(&out, &a, 2));
    Quaternion q = a;
    EXPECT_EQ(&q, VectorMath::DivideQuaternionInPlace(&q, -4));
    ExpectNear(Quaternion{-0.25f, -0.5f, -0.75f, -1}, q);
    VectorMath::DivideQuaternion(&out, &a, 0); // not guarded
    EXPECT_TRUE(std::isinf(out.x));
}

TEST(VectorMathQuaternion, Invert) {
    struct Case {
        Quaternion q, expected;
    } cases[] = {// unit: the conjugate, not divided
                 {{0, 0.6f, 0, 0.8f}, {0, -0.6f, 0, 0.8f}},
                 // squared length 30: the conjugate over 30
                 {{1, 2, 3, 4}, {-1.0f / 30, -2.0f / 30, -3.0f / 30, 4.0f / 30}},
                 {{0, 0, 0, 2}, {0, 0, 0, 0.5f}},
                 // squared length 1.000005 lies in the unit band: not divided
                 {{0, 0, 0, 1.0000025f}, {0, 0, 0, 1.0000025f}},
                 // near zero: zeros
                 {{9e-6f, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected, *VectorMath::InvertQuaternion(&out, &c.q), 1e-7f);
        Quaternion inPlace = c.q;
        ExpectNear(c.expected, *VectorMath::InvertQuaternion(&inPlace, &inPlace), 1e-7f);
    }
}

// The product q2 q1 turns by q1 first: a quarter turn about x, then one about
// y, is (0.5, 0.5, -0.5, 0.5), the matrix Rx(90) x Ry(90).
TEST(VectorMathQuaternion, MultiplyAppliesFirstOperandFirst) {
    const Quaternion aboutX = {kS45, 0, 0, kS45}, aboutY = {0, kS45, 0, kS45};
    Quaternion q = aboutX;
    EXPECT_EQ(&q, VectorMath::MultiplyQuaternions(&q, &q, &aboutY));
    ExpectNear(Quaternion{0.5f, 0.5f, -0.5f, 0.5f}, q);
    Matrix m;
    VectorMath::BuildQuaternionRotationMatrix(&m, &q);
    ExpectMatrixNear(Sparse({{2, -1}, {4, 1}, {9, -1}, {15, 1}}), m, 1e-6f);
    // Turns about one axis add up: 30 then 60 degrees about z is 90.
    const Quaternion a = turnZ(30), b = turnZ(60);
    Quaternion sum;
    ExpectNear(turnZ(90), *VectorMath::MultiplyQuaternions(&sum, &a, &b));
}

TEST(VectorMathQuaternion, FromAxisAngle) {
    struct Case {
        Vector3 axis;
        float angle;
        Quaternion expected;
    } cases[] = {{{0, 0, 2}, 1.57079637f, {0, 0, kS45, kS45}},
                 {{1, 1, 1}, 2.09439510f, {0.5f, 0.5f, 0.5f, 0.5f}},
                 {{-4, 0, 0}, 1.0f, {-0.479425539f, 0, 0, 0.877582562f}},
                 {{0, 1, 0}, 0, {0, 0, 0, 1}}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected, *VectorMath::BuildQuaternionFromAxisAngle(&out, &c.axis, c.angle));
    }
}

TEST(VectorMathQuaternion, FromYawPitchRoll) {
    struct Case {
        float yaw, pitch, roll;
        Quaternion expected;
    } cases[] = {{1, 0, 0, {0, 0.479425539f, 0, 0.877582562f}}, // about y
                 {0, 1, 0, {0.479425539f, 0, 0, 0.877582562f}}, // about x
                 {0, 0, 1, {0, 0, 0.479425539f, 0.877582562f}}, // about z
                 {0.3f, 0.5f, 0.7f, {0.279443894f, 0.0521324109f, 0.293777172f, 0.912627139f}}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected,
                   *VectorMath::BuildQuaternionFromYawPitchRoll(&out, c.yaw, c.pitch, c.roll));
    }
}

struct FromMatrixCase {
    const char* name;
    mathtest::Elements m;
    Quaternion expected;
};

class FromMatrixTest : public ::testing::TestWithParam<FromMatrixCase> {};

TEST_P(FromMatrixTest, Recovers) {
    const Matrix m = mathtest::Make(GetParam().m);
    Quaternion out;
    ExpectNear(GetParam().expected, *VectorMath::BuildQuaternionFromMatrix(&out, &m), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, FromMatrixTest,
    ::testing::Values(
        FromMatrixCase{"Identity", mathtest::Identity(), {0, 0, 0, 1}},
        // Positive trace: 60 degrees about z.
        FromMatrixCase{
            "Trace",
            Sparse({{0, 0.5f}, {1, 0.866025404f}, {4, -0.866025404f}, {5, 0.5f}, {10, 1}, {15, 1}}),
            {0, 0, 0.5f, 0.866025404f}},
        // Half turns have trace -1: the largest diagonal element picks the axis.
        FromMatrixCase{"HalfTurnX", Sparse({{0, 1}, {5, -1}, {10, -1}, {15, 1}}), {1, 0, 0, 0}},
        FromMatrixCase{"HalfTurnY", Sparse({{0, -1}, {5, 1}, {10, -1}, {15, 1}}), {0, 1, 0, 0}},
        FromMatrixCase{"HalfTurnZ", Sparse({{0, -1}, {5, -1}, {10, 1}, {15, 1}}), {0, 0, 1, 0}},
        // A tie between the first two keeps the lower index: x = sqrt(2)/2.
        FromMatrixCase{"TieKeepsLowerIndex", Sparse({{10, -1}, {15, 1}}), {kS45, 0, 0, 0}},
        // A third of a turn about (1, 1, 1) (trace 0).
        FromMatrixCase{"ThirdTurnDiagonal",
                       Sparse({{1, 1}, {6, 1}, {8, 1}, {15, 1}}),
                       {0.5f, 0.5f, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<FromMatrixCase>& info) { return info.param.name; });

TEST(VectorMathQuaternion, MatrixRoundTrip) {
    const Quaternion q = {0.279443894f, 0.0521324109f, 0.293777172f, 0.912627139f};
    Matrix m;
    VectorMath::BuildQuaternionRotationMatrix(&m, &q);
    Quaternion back;
    ExpectNear(q, *VectorMath::BuildQuaternionFromMatrix(&back, &m), 1e-6f);
}

TEST(VectorMathQuaternion, ToAxisAngle) {
    struct Case {
        Quaternion q;
        Vector3 axis;
        float angle;
    } cases[] = {// the axis is (x, y, z) over the length of all four: for a
                 // unit quaternion sin(a/2) times the unit axis
                 {{0, 0, 0.5f, 0.866025404f}, {0, 0, 0.5f}, 1.04719755f},
                 // not unit: the angle is 2 acos w of w as given
                 {{0, 0, 2, 0}, {0, 0, 1}, 3.14159265f},
                 {{0, -3, 0, 0}, {0, -1, 0}, 3.14159265f},
                 {{0, 0, 1.2f, 0.5f}, {0, 0, 0.923076923f}, 2.09439510f},
                 // near zero: x axis, no turn
                 {{0, 0, 0, 0}, {1, 0, 0}, 0},
                 {{3e-6f, 0, 0, 5e-6f}, {1, 0, 0}, 0}};
    for (const Case& c : cases) {
        Vector3 axis = {9, 9, 9};
        float angle = 9;
        VectorMath::QuaternionToAxisAngle(&c.q, &axis, &angle);
        ExpectNear(c.axis, axis);
        EXPECT_NEAR(c.angle, angle, 1e-6f);
    }
    // Each output is written only when given.
    const Quaternion q = {0, 0, 0.5f, 0.866025404f};
    float angle = 9;
    VectorMath::QuaternionToAxisAngle(&q, nullptr, &angle);
    EXPECT_NEAR(1.04719755f, angle, 1e-6f);
    Vector3 axis = {9, 9, 9};
    VectorMath::QuaternionToAxisAngle(&q, &axis, nullptr);
    ExpectNear(Vector3{0, 0, 0.5f}, axis);
}

// exp(v, w) = (v sin|v| / |v|, cos|v|); w is ignored.
TEST(VectorMathQuaternion, Exp) {
    struct Case {
        Quaternion q, expected;
    } cases[] = {{{0, 0, 0, 5}, {0, 0, 0, 1}},
                 {{0, 0, 0.5f, 0}, {0, 0, 0.479425539f, 0.877582562f}},
                 {{0.3f, 0.4f, 0, 7}, {0.287655323f, 0.383540431f, 0, 0.877582562f}},
                 // |v| = pi: a half turn, (0, 0, 0, -1); sin|v| is near 0 but
                 // |v| is not, so v must not come back unchanged.
                 {{0, 0, 3.14159274f, 0}, {0, 0, 0, -1}},
                 {{0, 3.14159f, 0, 0}, {0, 0, 0, -1}}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected, *VectorMath::QuaternionExp(&out, &c.q), 1e-5f);
    }
}

// ln(v, w) = (v theta / sin theta, 0) with theta = acos w.
TEST(VectorMathQuaternion, Ln) {
    struct Case {
        Quaternion q, expected;
    } cases[] = {{{0, 0, 0, 1}, {0, 0, 0, 0}},
                 {{0, 0, 0.479425539f, 0.877582562f}, {0, 0, 0.5f, 0}},
                 // theta = acos 0.6, sin theta = 0.8: factor 1.15911902
                 {{0.48f, 0.64f, 0, 0.6f}, {0.556377131f, 0.741836174f, 0, 0}},
                 // w >= 1: v unchanged
                 {{0.1f, 0, 0, 1.5f}, {0.1f, 0, 0, 0}},
                 // w = -1: sin theta is too small to divide by; v unchanged
                 {{0, 0, 0, -1}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected, *VectorMath::QuaternionLn(&out, &c.q), 1e-6f);
    }
}

struct SlerpCase {
    const char* name;
    Quaternion q1, q2;
    float t;
    Quaternion expected;
};

class SlerpTest : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(SlerpTest, TurnsAlongShorterArc) {
    const SlerpCase& c = GetParam();
    Quaternion out;
    ExpectNear(c.expected, *VectorMath::SlerpQuaternions(&out, &c.q1, &c.q2, c.t), 1e-6f);
    Quaternion inPlace = c.q1;
    ExpectNear(c.expected, *VectorMath::SlerpQuaternions(&inPlace, &inPlace, &c.q2, c.t), 1e-6f);
}

const Quaternion kNoTurn = {0, 0, 0, 1};
const Quaternion kQuarterZ = {0, 0, kS45, kS45};
const Quaternion kQuarterZNegated = {0, 0, -kS45, -kS45};
const Quaternion kSome = {0.279443894f, 0.0521324109f, 0.293777172f, 0.912627139f};
const Quaternion kSomeNegated = {-0.279443894f, -0.0521324109f, -0.293777172f, -0.912627139f};

INSTANTIATE_TEST_SUITE_P(
    Arcs, SlerpTest,
    ::testing::Values(
        SlerpCase{"Start", kNoTurn, kQuarterZ, 0, kNoTurn},
        SlerpCase{"End", kNoTurn, kQuarterZ, 1, kQuarterZ},
        SlerpCase{"Half", kNoTurn, kQuarterZ, 0.5f, {0, 0, 0.382683432f, 0.923879533f}},
        SlerpCase{"Quarter", kNoTurn, kQuarterZ, 0.25f, {0, 0, 0.195090322f, 0.98078528f}},
        // -q is the same turn: the shorter arc is taken through it.
        SlerpCase{
            "NegatedEnd", kNoTurn, kQuarterZNegated, 0.5f, {0, 0, 0.382683432f, 0.923879533f}},
        // q and -q: q for every t.
        SlerpCase{"OppositeStart", kSome, kSomeNegated, 0, kSome},
        SlerpCase{"OppositeMiddle", kSome, kSomeNegated, 0.3f, kSome},
        SlerpCase{"OppositeEnd", kSome, kSomeNegated, 1, kSome},
        // Nearly equal: blended linearly.
        SlerpCase{"NearlyEqual",
                  kNoTurn,
                  {0, 0, 0.001f, 0.9999995f},
                  0.5f,
                  {0, 0, 0.0005f, 0.99999975f}}),
    [](const ::testing::TestParamInfo<SlerpCase>& info) { return info.param.name; });

// Turns about z: the outer slerp of 0 and 90 degrees at t = 0.5 is 45, the
// inner one of 20 and 40 is 30, and at 2t(1 - t) = 0.5 between them 37.5.
TEST(VectorMathQuaternion, Squad) {
    const Quaternion q1 = turnZ(0), a = turnZ(20), b = turnZ(40), c = turnZ(90);
    Quaternion out;
    ExpectNear(turnZ(37.5), *VectorMath::SquadQuaternions(&out, &q1, &a, &b, &c, 0.5f));
    ExpectNear(q1, *VectorMath::SquadQuaternions(&out, &q1, &a, &b, &c, 0));
    ExpectNear(c, *VectorMath::SquadQuaternions(&out, &q1, &a, &b, &c, 1));
}

TEST(VectorMathQuaternion, Barycentric) {
    const Quaternion q1 = turnZ(0), q2 = turnZ(60), q3 = turnZ(120);
    struct Case {
        float f, g;
        Quaternion expected;
    } cases[] = {{0, 0, q1},
                 {1, 0, q2},
                 {0, 1, q3},
                 // s = 0.5: between 30 and 60 at 0.5.
                 {0.25f, 0.25f, turnZ(45)},
                 // f + g within 1e-5 of 0: q1 itself.
                 {1e-6f, -1e-6f, q1},
                 {0.5f, -0.5f, q1}};
    for (const Case& c : cases) {
        Quaternion out;
        ExpectNear(c.expected, *VectorMath::BarycentricQuaternions(&out, &q1, &q2, &q3, c.f, c.g),
                   1e-6f);
    }
}

} // namespace
