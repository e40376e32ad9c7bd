// VectorMath's projection builders, left- and right-handed, against values
// worked out by hand from w = 4, h = 2 or the box l = -1, r = 3, b = -2,
// t = 2, with near = 1 and far = 5.
#include "engine/math/VectorMath.h"

#include "tests/engine/math/math_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using mathtest::Elements;
using mathtest::ExpectMatrixNear;
using mathtest::Sparse;

struct ProjectionCase {
    const char* name;
    Matrix* (*build)(Matrix*);
    Elements expected;
};

class ProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionTest, WritesElements) {
    Matrix m = mathtest::Garbage();
    EXPECT_EQ(&m, GetParam().build(&m));
    ExpectMatrixNear(GetParam().expected, m, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, ProjectionTest,
    ::testing::Values(
        ProjectionCase{"Ortho",
                       [](Matrix* m) { return VectorMath::BuildOrthoMatrix(m, 4, 2, 1, 5); },
                       Sparse({{0, 0.5f}, {5, 1}, {10, 0.25f}, {14, -0.25f}, {15, 1}})},
        ProjectionCase{
            "OrthoRightHanded",
            [](Matrix* m) { return VectorMath::BuildOrthoMatrixRightHanded(m, 4, 2, 1, 5); },
            Sparse({{0, 0.5f}, {5, 1}, {10, -0.25f}, {14, -0.25f}, {15, 1}})},
        ProjectionCase{
            "OffCenterOrtho",
            [](Matrix* m) { return VectorMath::BuildOffCenterOrthoMatrix(m, -1, 3, -2, 2, 1, 5); },
            Sparse({{0, 0.5f}, {5, 0.5f}, {10, 0.25f}, {12, -0.5f}, {14, -0.25f}, {15, 1}})},
        ProjectionCase{
            "OffCenterOrthoRightHanded",
            [](Matrix* m) {
                return VectorMath::BuildOffCenterOrthoMatrixRightHanded(m, -1, 3, -2, 2, 1, 5);
            },
            Sparse({{0, 0.5f}, {5, 0.5f}, {10, -0.25f}, {12, -0.5f}, {14, -0.25f}, {15, 1}})},
        ProjectionCase{
            "Frustum",
            [](Matrix* m) { return VectorMath::BuildFrustumMatrix(m, -1, 3, -2, 2, 1, 5); },
            Sparse({{0, 0.5f}, {5, 0.5f}, {8, -0.5f}, {10, 1.25f}, {11, 1}, {14, -1.25f}})},
        ProjectionCase{
            "FrustumRightHanded",
            [](Matrix* m) {
                return VectorMath::BuildFrustumMatrixRightHanded(m, -1, 3, -2, 2, 1, 5);
            },
            Sparse({{0, 0.5f}, {5, 0.5f}, {8, 0.5f}, {10, -1.25f}, {11, -1}, {14, -1.25f}})},
        // An off-centre box vertically too: b = 0, t = 4.
        ProjectionCase{
            "FrustumRaised",
            [](Matrix* m) { return VectorMath::BuildFrustumMatrix(m, -2, 2, 0, 4, 2, 4); },
            Sparse({{0, 1}, {5, 1}, {9, -1}, {10, 2}, {11, 1}, {14, -4}})},
        ProjectionCase{"Perspective",
                       [](Matrix* m) { return VectorMath::BuildPerspectiveMatrix(m, 4, 2, 1, 5); },
                       Sparse({{0, 0.5f}, {5, 1}, {10, 1.25f}, {11, 1}, {14, -1.25f}})},
        ProjectionCase{
            "PerspectiveRightHanded",
            [](Matrix* m) { return VectorMath::BuildPerspectiveMatrixRightHanded(m, 4, 2, 1, 5); },
            Sparse({{0, 0.5f}, {5, 1}, {10, -1.25f}, {11, -1}, {14, -1.25f}})},
        // fovY = pi/2 in single precision: cot of the half angle is exactly 1,
        // so element 0 is the aspect itself, twice element 5 for aspect 2.
        ProjectionCase{
            "FovPerspective",
            [](Matrix*
                   m) { return VectorMath::BuildFovPerspectiveMatrix(m, 1.57079637f, 2, 1, 5); },
            Sparse({{0, 2}, {5, 1}, {10, 1.25f}, {11, 1}, {14, -1.25f}})},
        // fovY = 1: cot 0.5 = cos / sin in single precision = 1.83048761.
        ProjectionCase{
            "FovPerspectiveRightHanded",
            [](Matrix*
                   m) { return VectorMath::BuildFovPerspectiveMatrixRightHanded(m, 1, 0.5f, 1, 5); },
            Sparse({{0, 0.915243804f}, {5, 1.83048761f}, {10, -1.25f}, {11, -1}, {14, -1.25f}})}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return info.param.name; });

// After the division by w the left-handed perspective sends depth z onto
// far / (far - near) x (1 - near / z): near...far onto 0...1 (2.5 onto 0.75);
// the right-handed one does the same for -near...-far.
TEST(VectorMathProjection, DepthRange) {
    struct Case {
        bool rightHanded;
        float z, depth;
    } cases[] = {{false, 1, 0}, {false, 5, 1}, {false, 2.5f, 0.75f},
                 {true, -1, 0}, {true, -5, 1}, {true, -2.5f, 0.75f}};
    for (const Case& c : cases) {
        Matrix m;
        if (c.rightHanded)
            VectorMath::BuildFrustumMatrixRightHanded(&m, -1, 1, -1, 1, 1, 5);
        else
            VectorMath::BuildFrustumMatrix(&m, -1, 1, -1, 1, 1, 5);
        const Vector3 p = {0, 0, c.z};
        Vector3 out;
        EXPECT_NEAR(c.depth, VectorMath::TransformCoordVector3(&out, &p, &m)->z, 1e-6f);
    }
}

// Zero sizes and near equal to far are not guarded.
TEST(VectorMathProjection, DegenerateSizesGiveInfinities) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Matrix m;
    VectorMath::BuildOrthoMatrix(&m, 0, 2, 3, 3);
    EXPECT_EQ(kInf, m.m[0]);
    EXPECT_EQ(kInf, m.m[10]);
    EXPECT_EQ(-kInf, m.m[14]);
    VectorMath::BuildFrustumMatrix(&m, 1, 1, -1, 1, 1, 5);
    EXPECT_EQ(kInf, m.m[0]);
    VectorMath::BuildPerspectiveMatrix(&m, 4, 0, 1, 5);
    EXPECT_EQ(kInf, m.m[5]);
}

} // namespace
