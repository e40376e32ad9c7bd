// VectorMath: projection builders. The left-handed ones map depth from
// near...far onto 0...1 looking along +z; the right-handed ones look along -z.
// Zero widths, heights or depth ranges are not guarded: they give infinities.
#include "engine/math/VectorMath.h"
#include "engine/math/VectorMathDetail.h"

namespace {

enum class Hand { Left, Right };
enum class Kind { Orthographic, Perspective };

// Clears the matrix and fills its depth column: element 10 = numerator over
// the depth range, 14 = near times it (negated when left-handed); a
// perspective sends z to w (element 11 = +-1, 15 = 0), an orthographic
// projection keeps w (15 = 1).
Matrix* startProjection(Matrix* out, Hand hand, Kind kind, float numerator, float zNear,
                        float zFar) {
    for (float& e : out->m)
        e = 0.0f;
    const bool left = hand == Hand::Left;
    out->m[10] = numerator / (left ? zFar - zNear : zNear - zFar);
    out->m[14] = (left ? -zNear : zNear) * out->m[10];
    if (kind == Kind::Perspective)
        out->m[11] = left ? 1.0f : -1.0f;
    else
        out->m[15] = 1.0f;
    return out;
}

// cot(fovY / 2) from the single-precision half angle and its single-precision
// sine and cosine.
float cotangentOfHalf(float fovY) {
    float s, c;
    vmdetail::SinCos(fovY * 0.5f, &s, &c);
    return c / s;
}

Matrix* ortho(Matrix* out, Hand hand, float w, float h, float zNear, float zFar) {
    startProjection(out, hand, Kind::Orthographic, 1.0f, zNear, zFar);
    out->m[0] = 2.0f / w;
    out->m[5] = 2.0f / h;
    return out;
}

Matrix* offCenterOrtho(Matrix* out, Hand hand, float l, float r, float b, float t, float zNear,
                       float zFar) {
    const float rw = 1.0f / (r - l);
    const float rh = 1.0f / (t - b);
    startProjection(out, hand, Kind::Orthographic, 1.0f, zNear, zFar);
    out->m[0] = 2.0f * rw;
    out->m[5] = 2.0f * rh;
    out->m[12] = -(l + r) * rw;
    out->m[13] = -(t + b) * rh;
    return out;
}

Matrix* frustum(Matrix* out, Hand hand, float l, float r, float b, float t, float zNear,
                float zFar) {
    const float rw = 1.0f / (r - l);
    const float rh = 1.0f / (t - b);
    const float sign = hand == Hand::Left ? -1.0f : 1.0f;
    startProjection(out, hand, Kind::Perspective, zFar, zNear, zFar);
    out->m[0] = 2.0f * zNear * rw;
    out->m[5] = 2.0f * zNear * rh;
    out->m[8] = sign * (l + r) * rw;
    out->m[9] = sign * (t + b) * rh;
    return out;
}

Matrix* perspective(Matrix* out, Hand hand, float w, float h, float zNear, float zFar) {
    startProjection(out, hand, Kind::Perspective, zFar, zNear, zFar);
    out->m[0] = 2.0f * zNear / w;
    out->m[5] = 2.0f * zNear / h;
    return out;
}

// Element 0 is the cotangent times the aspect, not over it; a caller that
// wants the usual horizontal field passes 1 / aspect.
Matrix* fovPerspective(Matrix* out, Hand hand, float fovY, float aspect, float zNear, float zFar) {
    const float c = cotangentOfHalf(fovY);
    startProjection(out, hand, Kind::Perspective, zFar, zNear, zFar);
    out->m[0] = c * aspect;
    out->m[5] = c;
    return out;
}

} // namespace

Matrix* VectorMath::BuildOrthoMatrix(Matrix* out, float w, float h, float zNear, float zFar) {
    return ortho(out, Hand::Left, w, h, zNear, zFar);
}
Matrix* VectorMath::BuildOrthoMatrixRightHanded(Matrix* out, float w, float h, float zNear,
                                                float zFar) {
    return ortho(out, Hand::Right, w, h, zNear, zFar);
}

Matrix* VectorMath::BuildOffCenterOrthoMatrix(Matrix* out, float l, float r, float b, float t,
                                              float zNear, float zFar) {
    return offCenterOrtho(out, Hand::Left, l, r, b, t, zNear, zFar);
}
Matrix* VectorMath::BuildOffCenterOrthoMatrixRightHanded(Matrix* out, float l, float r, float b,
                                                         float t, float zNear, float zFar) {
    return offCenterOrtho(out, Hand::Right, l, r, b, t, zNear, zFar);
}

Matrix* VectorMath::BuildFrustumMatrix(Matrix* out, float l, float r, float b, float t, float zNear,
                                       float zFar) {
    return frustum(out, Hand::Left, l, r, b, t, zNear, zFar);
}
Matrix* VectorMath::BuildFrustumMatrixRightHanded(Matrix* out, float l, float r, float b, float t,
                                                  float zNear, float zFar) {
    return frustum(out, Hand::Right, l, r, b, t, zNear, zFar);
}

Matrix* VectorMath::BuildPerspectiveMatrix(Matrix* out, float w, float h, float zNear, float zFar) {
    return perspective(out, Hand::Left, w, h, zNear, zFar);
}
Matrix* VectorMath::BuildPerspectiveMatrixRightHanded(Matrix* out, float w, float h, float zNear,
                                                      float zFar) {
    return perspective(out, Hand::Right, w, h, zNear, zFar);
}

Matrix* VectorMath::BuildFovPerspectiveMatrix(Matrix* out, float fovY, float aspect, float zNear,
                                              float zFar) {
    return fovPerspective(out, Hand::Left, fovY, aspect, zNear, zFar);
}
Matrix* VectorMath::BuildFovPerspectiveMatrixRightHanded(Matrix* out, float fovY, float aspect,
                                                         float zNear, float zFar) {
    return fovPerspective(out, Hand::Right, fovY, aspect, zNear, zFar);
}
