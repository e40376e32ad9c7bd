// VectorMath's vector family: the normalisation band shared by vectors,
// quaternions and planes, Hermite and barycentric blends, transforms, cross
// products and the 4D helpers. Expected values are worked out by hand (exact
// fractions where the inputs allow) or with a calculator in single precision.
#include "engine/math/VectorMath.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using mathtest::Elements;
using mathtest::ExpectNear;
using mathtest::Sparse;

// Expected result of the unguarded divisions by zero below: dividing a nonzero float by 0 gives an
// infinity carrying the dividend's sign.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(VectorMathConstants, ZeroLengthHasItsBits) {
    // Compares the raw bits rather than a float value. A threshold even one float step different
    // fails here, while the boundary cases below would only show it indirectly.
    EXPECT_EQ(0x2EDBE6FEu, mathtest::Bits(VectorMath::kZeroLengthSquared));
}

// --- the normalisation band --------------------------------------------------

struct NormalizeCase {
    // Becomes the suffix of the generated test name through the lambda in the instantiation, so it
    // must be unique and made only of letters, digits or underscores.
    const char* name;
    Vector3 in;
    Vector3 expected;
};

class NormalizeVector3Test : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeVector3Test, FollowsBand) {
    // Filled with 99 so that a call which returned without writing would still fail, even for the
    // Zero case whose expected result is all zeros.
    Vector3 out = {99, 99, 99};
    // The return value must be the output pointer itself, which lets other tests dereference the
    // call directly.
    EXPECT_EQ(&out, VectorMath::NormalizeVector3(&out, &GetParam().in));
    // Well below the 1e-5 that tells a kept input from a scaled one.
    ExpectNear(GetParam().expected, out, 1e-6f);
    // Output and input are the same object here, so the length must be taken from the input before
    // any component is overwritten.
    Vector3 inPlace = GetParam().in;
    VectorMath::NormalizeVector3(&inPlace, &inPlace);
    ExpectNear(GetParam().expected, inPlace, 1e-6f);
}

// (0, 3, -4) has squared length 25 and length 5, giving (0, 0.6, -0.8). (0, 0, 1.1e-5) has squared
// length 1.21e-10, above the zero threshold, so it scales to a unit vector however tiny it is. (0,
// -9e-6, 0) gives 8.1e-11, below the threshold.
INSTANTIATE_TEST_SUITE_P(
    Band, NormalizeVector3Test,
    ::testing::Values(NormalizeCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                      NormalizeCase{"ThreeFourFive", {0, 3, -4}, {0, 0.6f, -0.8f}},
                      NormalizeCase{"Long", {2, 0, 0}, {1, 0, 0}},
                      // Squared lengths 1.000005 and 0.999992 lie within 1e-5 of 1: kept.
                      NormalizeCase{"JustAboveUnitKept", {1.0000025f, 0, 0}, {1.0000025f, 0, 0}},
                      NormalizeCase{"JustBelowUnitKept", {0.999996f, 0, 0}, {0.999996f, 0, 0}},
                      // Squared length 1.00002: outside the band, scaled to 1.
                      NormalizeCase{"OutsideBandScaled", {1.00001f, 0, 0}, {1, 0, 0}},
                      // (1e-5)^2 rounds to 9.9999994e-11 exactly, the zero threshold: zeros.
                      NormalizeCase{"AtZeroThreshold", {1e-5f, 0, 0}, {0, 0, 0}},
                      NormalizeCase{"BelowZeroThreshold", {0, -9e-6f, 0}, {0, 0, 0}},
                      NormalizeCase{"AboveZeroThreshold", {0, 0, 1.1e-5f}, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

// (-6, 8) has squared length 100 and length 10. tiny2 has squared length 2.5e-11 + 2.5e-11 =
// 5e-11, below the zero threshold, so it zeroes. The all-ones Vector4 has length 2 and halves.
TEST(VectorMathNormalize, OtherSizesShareTheBand) {
    Vector2 v2 = {-6, 8};
    VectorMath::NormalizeVector2(&v2, &v2);
    ExpectNear(Vector2{-0.6f, 0.8f}, v2);
    const Vector2 tiny2 = {5e-6f, 5e-6f};
    Vector2 out2;
    ExpectNear(Vector2{0, 0}, *VectorMath::NormalizeVector2(&out2, &tiny2));

    const Vector4 v4 = {1, 1, 1, 1};
    Vector4 out4;
    ExpectNear(Vector4{0.5f, 0.5f, 0.5f, 0.5f}, *VectorMath::NormalizeVector4(&out4, &v4));
    // The fourth component counts towards the length: (0, 0, 0, 1.0000025) is kept.
    const Vector4 unit4 = {0, 0, 0, 1.0000025f};
    // Compared exactly because a kept input comes back unscaled. Had w been left out of the
    // length, the squared length would be 0 and the result all zeros.
    EXPECT_EQ(1.0000025f, VectorMath::NormalizeVector4(&out4, &unit4)->w);

    // Squared length 4 and length 2: the sign of w survives the scaling, giving -1.
    const Quaternion q = {0, 0, 0, -2};
    Quaternion outQ;
    ExpectNear(Quaternion{0, 0, 0, -1}, *VectorMath::NormalizeQuaternion(&outQ, &q));
    // 9e-6 squared is 8.1e-11, below the zero threshold, so the whole quaternion zeroes.
    const Quaternion tinyQ = {0, 0, 0, 9e-6f};
    ExpectNear(Quaternion{0, 0, 0, 0}, *VectorMath::NormalizeQuaternion(&outQ, &tinyQ));
}

// A plane takes its length from (a, b, c) and scales d with them; a
// near-zero normal zeroes all four.
TEST(VectorMathNormalize, PlaneLengthFromNormalAlone) {
    // (0, 3, 4, 10) has normal length 5, so d becomes 10 / 5 = 2. In (0, 0, 1, 50) the normal is
    // already unit, so d stays 50 although the four-component length is about 50. In (0, 0, 9e-6,
    // 5) the normal's squared length is 8.1e-11, so d is zeroed as well despite being 5.
    struct Case {
        Plane in, expected;
    } cases[] = {{{0, 3, 4, 10}, {0, 0.6f, 0.8f, 2}},
                 {{0, 0, 1, 50}, {0, 0, 1, 50}},
                 {{0, 0, 9e-6f, 5}, {0, 0, 0, 0}},
                 {{-2, 0, 0, -1}, {-1, 0, 0, -0.5f}}};
    for (const Case& c : cases) {
        Plane out;
        ExpectNear(c.expected, *VectorMath::NormalizePlane(&out, &c.in));
    }
}

// --- Hermite and barycentric blends ------------------------------------------

struct HermiteCase {
    // Curve parameter: 0 and 1 give the end points, and 1.5 lies past the second end.
    float s;
    Vector4 expected; // first two resp. three components for 2D and 3D
};

class HermiteTest : public ::testing::TestWithParam<HermiteCase> {};

// p1 = (1, 2, 3, -1), t1 = (4, 0, -4, 2), p2 = (5, 6, 7, 0), t2 = (0, 8, 0, 1).
TEST_P(HermiteTest, BlendsEndsAndTangents) {
    // Expected values follow the cubic Hermite weights h1 = 2s^3 - 3s^2 + 1, h2 = s^3 - 2s^2 + s,
    // h3 = -2s^3 + 3s^2 and h4 = s^3 - s^2 on p1, t1, p2 and t2. At s = 0.25 these are 0.84375,
    // 0.140625, 0.15625 and -0.046875. So x = 0.84375 + 4 * 0.140625 + 5 * 0.15625 = 2.1875, and w
    // = -0.84375 + 2 * 0.140625 - 0.046875 = -0.609375.
    const float s = GetParam().s;
    const Vector4& e = GetParam().expected;
    const Vector4 p1 = {1, 2, 3, -1}, t1 = {4, 0, -4, 2}, p2 = {5, 6, 7, 0}, t2 = {0, 8, 0, 1};
    Vector4 out4;
    ExpectNear(e, *VectorMath::HermiteVector4(&out4, &p1, &t1, &p2, &t2, s), 1e-5f);

    // The 3D and 2D inputs are the leading components of p1, t1, p2 and t2. One expected vector
    // therefore serves all three sizes, with its trailing components dropped.
    const Vector3 a3 = {1, 2, 3}, b3 = {4, 0, -4}, c3 = {5, 6, 7}, d3 = {0, 8, 0};
    Vector3 out3;
    ExpectNear(Vector3{e.x, e.y, e.z}, *VectorMath::HermiteVector3(&out3, &a3, &b3, &c3, &d3, s),
               1e-5f);

    // p is both the first point and the output, so the blend must read p before overwriting it.
    Vector2 p = {1, 2};
    const Vector2 b2 = {4, 0}, c2 = {5, 6}, d2 = {0, 8};
    VectorMath::HermiteVector2(&p, &p, &b2, &c2, &d2, s); // output is p1
    ExpectNear(Vector2{e.x, e.y}, p, 1e-5f);
}

// At s = 1.5 the weights are 1, 0.375, 0 and 1.125, so y = 2 + 8 * 1.125 = 11: the curve is
// extrapolated, not clamped.
INSTANTIATE_TEST_SUITE_P(
    Curve, HermiteTest,
    ::testing::Values(HermiteCase{0, {1, 2, 3, -1}},
                      HermiteCase{0.25f, {2.1875f, 2.25f, 3.0625f, -0.609375f}},
                      HermiteCase{0.5f, {3.5f, 3, 4.5f, -0.375f}}, HermiteCase{1, {5, 6, 7, 0}},
                      HermiteCase{1.5f, {2.5f, 11, 1.5f, 0.875f}}));

// Expected values are p1 + f(p2 - p1) + g(p3 - p1). At (0.25, 0.5): x = 2 + 0.25 * 4 = 3, y = 1 +
// 0.5 * 8 = 5 and w = 1 + 0.25 * 2 + 0.5 * -2 = 0.5. The case (-1, 2) lies outside the triangle
// and gives y = 1 + 2 * 8 = 17, so the weights are not clamped.
TEST(VectorMathBarycentric, WeighsTheCorners) {
    struct Case {
        float f, g;
        Vector4 expected;
    } cases[] = {{0, 0, {2, 1, 0, 1}},
                 {1, 0, {6, 1, 0, 3}},
                 {0, 1, {2, 9, 0, -1}},
                 {0.25f, 0.5f, {3, 5, 0, 0.5f}},
                 {-1, 2, {-2, 17, 0, -5}}};
    const Vector4 p1 = {2, 1, 0, 1}, p2 = {6, 1, 0, 3}, p3 = {2, 9, 0, -1};
    const Vector3 a3 = {2, 1, 0}, b3 = {6, 1, 0}, c3 = {2, 9, 0};
    const Vector2 a2 = {2, 1}, b2 = {6, 1}, c2 = {2, 9};
    for (const Case& c : cases) {
        Vector4 out4;
        Vector3 out3;
        Vector2 out2;
        ExpectNear(c.expected, *VectorMath::BarycentricVector4(&out4, &p1, &p2, &p3, c.f, c.g));
        ExpectNear(Vector3{c.expected.x, c.expected.y, c.expected.z},
                   *VectorMath::BarycentricVector3(&out3, &a3, &b3, &c3, c.f, c.g));
        ExpectNear(Vector2{c.expected.x, c.expected.y},
                   *VectorMath::BarycentricVector2(&out2, &a2, &b2, &c2, c.f, c.g));
    }
}

// --- transforms --------------------------------------------------------------

// Rows (1 2 3 4), (5 6 7 8), (9 10 11 12), (13 14 15 16).
Matrix counting() {
    Elements e;
    // Element i holds i + 1, filled row by row, so the entry in row r and column c is 4r + c + 1.
    for (int i = 0; i < 16; ++i)
        e[i] = static_cast<float>(i + 1);
    return mathtest::Make(e);
}

TEST(VectorMathTransform, RowVectorTimesMatrix) {
    const Matrix m = counting();
    const Vector2 v2 = {1, 2};
    const Vector3 v3 = {1, 2, 3};
    const Vector4 v4 = {1, 2, 3, 4};
    Vector4 out;
    // (1, 2, 0, 1), (1, 2, 3, 1) and (1, 2, 3, 4) times the rows.
    ExpectNear(Vector4{24, 28, 32, 36}, *VectorMath::TransformVector2(&out, &v2, &m));
    // (1, 2, 3, 1) gives x = 1 + 10 + 27 + 13 = 51 and w = 4 + 16 + 36 + 16 = 72, the divisor used
    // further down.
    ExpectNear(Vector4{51, 58, 65, 72}, *VectorMath::TransformVector3(&out, &v3, &m));
    // (1, 2, 3, 4) gives x = 1 + 10 + 27 + 52 = 90.
    ExpectNear(Vector4{90, 100, 110, 120}, *VectorMath::TransformVector4(&out, &v4, &m));
    // The output aliases the input, so all four inputs must be read before the first component is
    // written.
    Vector4 inPlace = v4;
    ExpectNear(Vector4{90, 100, 110, 120}, *VectorMath::TransformVector4(&inPlace, &inPlace, &m));

    // Directions leave the last row out: (1, 2, 0, 0) and (1, 2, 3, 0).
    Vector2 n2;
    Vector3 n3;
    // (1, 2, 0, 0) gives x = 1 + 10 = 11 and y = 2 + 12 = 14; only the first two columns are kept.
    ExpectNear(Vector2{11, 14}, *VectorMath::TransformNormalVector2(&n2, &v2, &m));
    ExpectNear(Vector3{38, 44, 50}, *VectorMath::TransformNormalVector3(&n3, &v3, &m));

    // Points are divided by w: 36 resp. 72.
    Vector2 c2;
    Vector3 c3;
    // For v2 the w column sums to 4 + 16 + 0 + 16 = 36, far outside the band around 1, so each
    // component is divided.
    ExpectNear(Vector2{24.0f / 36, 28.0f / 36}, *VectorMath::TransformCoordVector2(&c2, &v2, &m));
    ExpectNear(Vector3{51.0f / 72, 58.0f / 72, 65.0f / 72},
               *VectorMath::TransformCoordVector3(&c3, &v3, &m));
}

struct CoordCase {
    const char* name;
    float w; // element 15 of an otherwise identity matrix: the product's w
    Vector3 expected;
};

class TransformCoordTest : public ::testing::TestWithParam<CoordCase> {};

// Within 1e-5 of 1 the point is not divided; a w of 0 is not guarded.
TEST_P(TransformCoordTest, DividesOutsideBand) {
    // Sparse lists (element, value) pairs, here the diagonal elements 0, 5, 10 and 15, so the
    // product is (x, y, z, w) with w taken from the parameter.
    const Matrix m = mathtest::Make(Sparse({{0, 1}, {5, 1}, {10, 1}, {15, GetParam().w}}));
    const Vector3 p = {2, -4, 6};
    Vector3 out;
    VectorMath::TransformCoordVector3(&out, &p, &m);
    // Exact comparisons: a kept point must come back bit for bit, which dividing 2 by 1.000001
    // would not do. The divided cases use powers of two, so their quotients are exact too.
    EXPECT_EQ(GetParam().expected.x, out.x);
    EXPECT_EQ(GetParam().expected.y, out.y);
    EXPECT_EQ(GetParam().expected.z, out.z);
    const Vector2 p2 = {2, -4};
    Vector2 out2;
    VectorMath::TransformCoordVector2(&out2, &p2, &m);
    EXPECT_EQ(GetParam().expected.x, out2.x);
    EXPECT_EQ(GetParam().expected.y, out2.y);
}

// 0.999991 is 9e-6 below 1 and 1.000001 is 1e-6 above it, so both lie within the band. For
// ZeroUnguarded, 2 / 0, -4 / 0 and 6 / 0 give +inf, -inf and +inf.
INSTANTIATE_TEST_SUITE_P(Band, TransformCoordTest,
                         ::testing::Values(CoordCase{"One", 1, {2, -4, 6}},
                                           CoordCase{"JustAboveOneKept", 1.000001f, {2, -4, 6}},
                                           CoordCase{"JustBelowOneKept", 0.999991f, {2, -4, 6}},
                                           CoordCase{"Two", 2, {1, -2, 3}},
                                           CoordCase{"Half", 0.5f, {4, -8, 12}},
                                           CoordCase{"ZeroUnguarded", 0, {kInf, -kInf, kInf}}),
                         [](const ::testing::TestParamInfo<CoordCase>& info) {
                             return info.param.name;
                         });

// --- products and 4D helpers -------------------------------------------------

TEST(VectorMathCross, ThreeDimensions) {
    // (1, 2, 3) x (4, 5, 6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Swapping the x and
    // y axes flips the sign, and parallel inputs such as (2, 4, 6) and (1, 2, 3) give zero.
    struct Case {
        Vector3 a, b, expected;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                 {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
                 {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}}};
    for (const Case& c : cases) {
        Vector3 out;
        ExpectNear(c.expected, *VectorMath::CrossVector3(&out, &c.a, &c.b));
        Vector3 a = c.a;
        ExpectNear(c.expected, *VectorMath::CrossVector3(&a, &a, &c.b)); // output is a
    }
}

// Orthogonal to all three inputs, signed by the alternating rule.
TEST(VectorMathCross, FourDimensions) {
    // The third case checks by dot products: (3, 5, -3, -1) against (1, 2, 3, 4) gives 3 + 10 - 9
    // - 4 = 0, against (2, 0, 1, 3) gives 6 - 3 - 3 = 0, and against (0, 1, 1, 2) gives 5 - 3 - 2
    // = 0. The basis cases fix the sign: e1, e2, e3 give -e4 and e2, e3, e4 give e1. In the last
    // case a and b are parallel, so the result is zero.
    struct Case {
        Vector4 a, b, c, expected;
    } cases[] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, -1}},
                 {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}},
                 {{1, 2, 3, 4}, {2, 0, 1, 3}, {0, 1, 1, 2}, {3, 5, -3, -1}},
                 {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 1, 2}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Vector4 out;
        ExpectNear(c.expected, *VectorMath::CrossVector4(&out, &c.a, &c.b, &c.c));
        // Aliases the middle input rather than the first, so the function must finish reading b
        // before writing any component.
        Vector4 b = c.b;
        ExpectNear(c.expected, *VectorMath::CrossVector4(&b, &c.a, &b, &c.c)); // output is b
    }
}

TEST(VectorMathLerp, AlongAndBeyond) {
    const Vector3 a = {1, 2, 3}, b = {5, -2, 3};
    struct Case {
        float t;
        Vector3 expected;
    } cases[] = {
        {0, {1, 2, 3}}, {1, {5, -2, 3}}, {0.25f, {2, 1, 3}}, {-0.5f, {-1, 4, 3}}, {2, {9, -6, 3}}};
    for (const Case& c : cases) {
        Vector3 out;
        ExpectNear(c.expected, *VectorMath::LerpVector3(&out, &a, &b, c.t));
    }
}

TEST(VectorMathVector4, LengthDivideNegate) {
    const Vector4 v = {1, -2, 3, -4};
    // 1 + 4 + 9 + 16 = 30 is exact in single precision, hence EXPECT_EQ.
    EXPECT_EQ(30.0f, VectorMath::LengthSquaredVector4(&v));
    Vector4 out;
    ExpectNear(Vector4{0.5f, -1, 1.5f, -2}, *VectorMath::DivideVector4(&out, &v, 2));
    ExpectNear(Vector4{-1, 2, -3, 4}, *VectorMath::NegateVector4(&out, &v));
    // Division by 0 is not guarded.
    VectorMath::DivideVector4(&out, &v, 0);
    // 1 / 0 and -2 / 0: each infinity takes the sign of its component.
    EXPECT_EQ(kInf, out.x);
    EXPECT_EQ(-kInf, out.y);
    Vector4 inPlace = v;
    // In place with a negative divisor: -4 / -4 = 1 and -2 / -4 = 0.5, so every sign flips.
    VectorMath::DivideVector4(&inPlace, &inPlace, -4);
    ExpectNear(Vector4{-0.25f, 0.5f, -0.75f, 1}, inPlace);
}

} // namespace
