// KMatrix: transformation matrices from sizes and angles in degrees.
#include "engine/math/KMatrix.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kOneOver360 = 0.0027777778f;

// The product is formed in double and rounded to single precision once, so
// the angle does not depend on how the compiler keeps float intermediates.
float degreesToRadians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(kTwoPi) *
                              static_cast<double>(kOneOver360));
}

} // namespace

void KMatrix::Identity(Matrix* m) {
    VectorMath::BuildIdentityMatrix(m);
}

void KMatrix::SetIdentity(Matrix* m) {
    Identity(m);
}

void KMatrix::Translation(Matrix* m, float x, float y, float z) {
    VectorMath::BuildTranslationMatrix(m, x, y, z);
}

void KMatrix::Scaling(Matrix* m, float x, float y, float z) {
    VectorMath::BuildScalingMatrix(m, x, y, z);
}

// x, y and z times the identity's ones: the same matrix as Scaling.
void KMatrix::ScalingDiagonal(Matrix* m, float x, float y, float z) {
    Scaling(m, x, y, z);
}

void KMatrix::RotationX(Matrix* m, float degrees) {
    VectorMath::BuildRotationXMatrix(m, degreesToRadians(degrees));
}

void KMatrix::RotationY(Matrix* m, float degrees) {
    VectorMath::BuildRotationYMatrix(m, degreesToRadians(degrees));
}

void KMatrix::RotationZ(Matrix* m, float degrees) {
    VectorMath::BuildRotationZMatrix(m, degreesToRadians(degrees));
}

void KMatrix::Ortho(Matrix* m, float width, float height, float zNear, float zFar) {
    VectorMath::BuildOrthoMatrix(m, width, height, zNear, zFar);
}

void KMatrix::Frustum(Matrix* m, float x, float y, float zNear, float zFar) {
    VectorMath::BuildFrustumMatrix(m, -x, x, -y, y, zNear, zFar);
}

void KMatrix::Perspective(Matrix* m, float fovY, float aspect, float zNear, float zFar) {
    VectorMath::BuildFovPerspectiveMatrix(m, fovY, aspect, zNear, zFar);
}

Matrix KMatrix::Product(const Matrix& a, const Matrix& b) {
    Matrix out;
    VectorMath::MultiplyMatrices(&out, &a, &b);
    return out;
}

void KMatrix::TransformPoint(Vector3* out, const Vector3* point, const Matrix* m) {
    const float* e = m->m;
    const float x = point->x * e[0] + point->y * e[4] + point->z * e[8] + e[12];
    const float y = point->x * e[1] + point->y * e[5] + point->z * e[9] + e[13];
    const float z = point->x * e[2] + point->y * e[6] + point->z * e[10] + e[14];
    const float w = point->x * e[3] + point->y * e[7] + point->z * e[11] + e[15];
    if (w == 0.0f) {
        *out = {x, y, z};
        return;
    }
    const float r = 1.0f / w;
    *out = {x * r, y * r, z * r};
}
