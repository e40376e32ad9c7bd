// VectorMath: the matrix family (products, inversion, rotations, composed
// transformations, look-at, shadow and reflection).
#include "engine/math/VectorMath.h"
#include "engine/math/VectorMathDetail.h"

#include <cmath>

namespace {

float at(const Matrix* m, int row, int column) {
    return m->m[4 * row + column];
}

// The signed minor of element (row, column): (-1)^(row + column) times the
// determinant of m without that row and column.
float cofactor(const Matrix* m, int row, int column) {
    float rows[3][3];
    for (int r = 0, o = 0; r < 4; ++r) {
        if (r == row) continue;
        for (int c = 0, p = 0; c < 4; ++c)
            if (c != column) rows[o][p++] = at(m, r, c);
        ++o;
    }
    const float d = vmdetail::Determinant3(rows[0], rows[1], rows[2]);
    return ((row + column) % 2 == 0) ? d : -d;
}

void clear(Matrix* out) {
    for (float& e : out->m)
        e = 0.0f;
}

void addToTranslation(Matrix* m, const Vector3* v, float sign) {
    m->m[12] += sign * v->x;
    m->m[13] += sign * v->y;
    m->m[14] += sign * v->z;
}

float dot3(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The view matrix whose z axis is `zAxis` normalised, x = up x z and
// y = z x x, placed in its columns, with the eye moved to the origin.
Matrix* placeView(Matrix* out, const Vector3& eye, const Vector3& zAxis, const Vector3& up) {
    Vector3 axes[3]; // x, y, z
    VectorMath::NormalizeVector3(&axes[2], &zAxis);
    VectorMath::CrossVector3(&axes[0], &up, &axes[2]);
    VectorMath::NormalizeVector3(&axes[0], &axes[0]);
    VectorMath::CrossVector3(&axes[1], &axes[2], &axes[0]);
    clear(out);
    for (int c = 0; c < 3; ++c) {
        out->m[c] = axes[c].x;
        out->m[4 + c] = axes[c].y;
        out->m[8 + c] = axes[c].z;
        out->m[12 + c] = -dot3(axes[c], eye);
    }
    out->m[15] = 1.0f;
    return out;
}

// The scaling of BuildTransformationMatrix: about `centre` and along the
// axes that `rotation` turns to, when they are given.
void buildScalingStep(Matrix* out, const Vector3* centre, const Quaternion* rotation,
                      const Vector3* scaling) {
    VectorMath::BuildScalingMatrix(out, scaling->x, scaling->y, scaling->z);
    if (!rotation) return;
    Matrix r, rt, s = *out;
    VectorMath::BuildQuaternionRotationMatrix(&r, rotation);
    VectorMath::TransposeMatrix(&rt, &r);
    if (centre) {
        VectorMath::BuildTranslationMatrix(out, -centre->x, -centre->y, -centre->z);
        VectorMath::MultiplyMatrices(out, out, &rt);
    } else {
        *out = rt;
    }
    VectorMath::MultiplyMatrices(out, out, &s);
    VectorMath::MultiplyMatrices(out, out, &r);
    if (centre) addToTranslation(out, centre, 1.0f);
}

// The rotation and translation steps that both transformation builders end with.
void applyRotationAndTranslation(Matrix* out, const Vector3* centre, const Quaternion* rotation,
                                 const Vector3* translation) {
    if (rotation) {
        Matrix q;
        VectorMath::BuildQuaternionRotationMatrix(&q, rotation);
        if (centre) addToTranslation(out, centre, -1.0f);
        VectorMath::MultiplyMatrices(out, out, &q);
        if (centre) addToTranslation(out, centre, 1.0f);
    }
    if (translation) addToTranslation(out, translation, 1.0f);
}

// A turn that carries axis i towards axis j: (i, i) = (j, j) = cos,
// (i, j) = sin, (j, i) = -sin.
Matrix* buildPlaneRotation(Matrix* out, float angle, int i, int j) {
    float s, c;
    vmdetail::SinCos(angle, &s, &c);
    VectorMath::BuildIdentityMatrix(out);
    out->m[4 * i + i] = c;
    out->m[4 * i + j] = s;
    out->m[4 * j + i] = -s;
    out->m[4 * j + j] = c;
    return out;
}

} // namespace

// --- products, determinant, inverse ------------------------------------------

float VectorMath::Determinant(const Matrix* m) {
    float d = 0.0f;
    for (int c = 0; c < 4; ++c)
        d += at(m, 0, c) * cofactor(m, 0, c);
    return d;
}

// Computed into a temporary, so the output may be a, b or both.
Matrix* VectorMath::MultiplyMatrices(Matrix* out, const Matrix* a, const Matrix* b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = at(a, i, 0) * at(b, 0, j) + at(a, i, 1) * at(b, 1, j) +
                             at(a, i, 2) * at(b, 2, j) + at(a, i, 3) * at(b, 3, j);
    *out = r;
    return out;
}

Matrix* VectorMath::TransposeMatrix(Matrix* out, const Matrix* m) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = at(m, j, i);
    *out = r;
    return out;
}

Matrix* VectorMath::InvertMatrix(Matrix* out, float* determinant, const Matrix* m) {
    const float d = Determinant(m);
    if (determinant) *determinant = d;
    const float r = 1.0f / d;
    if (!std::isfinite(r)) return nullptr;
    Matrix inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse.m[4 * i + j] = r * cofactor(m, j, i);
    *out = inverse;
    return out;
}

// --- elementary builders -----------------------------------------------------

Matrix* VectorMath::BuildIdentityMatrix(Matrix* out) {
    return BuildScalingMatrix(out, 1, 1, 1);
}

Matrix* VectorMath::BuildScalingMatrix(Matrix* out, float sx, float sy, float sz) {
    clear(out);
    out->m[0] = sx;
    out->m[5] = sy;
    out->m[10] = sz;
    out->m[15] = 1.0f;
    return out;
}

Matrix* VectorMath::BuildTranslationMatrix(Matrix* out, float x, float y, float z) {
    BuildIdentityMatrix(out);
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
    return out;
}

Matrix* VectorMath::BuildRotationXMatrix(Matrix* out, float angle) {
    return buildPlaneRotation(out, angle, 1, 2);
}
Matrix* VectorMath::BuildRotationYMatrix(Matrix* out, float angle) {
    return buildPlaneRotation(out, angle, 2, 0);
}
Matrix* VectorMath::BuildRotationZMatrix(Matrix* out, float angle) {
    return buildPlaneRotation(out, angle, 0, 1);
}

Matrix* VectorMath::BuildAxisRotationMatrix(Matrix* out, const Vector3* axis, float angle) {
    Vector3 n;
    NormalizeVector3(&n, axis);
    float s, c;
    vmdetail::SinCos(angle, &s, &c);
    const float t = 1.0f - c;
    clear(out);
    out->m[0] = n.x * n.x * t + c;
    out->m[1] = n.x * n.y * t + n.z * s;
    out->m[2] = n.x * n.z * t - n.y * s;
    out->m[4] = n.x * n.y * t - n.z * s;
    out->m[5] = n.y * n.y * t + c;
    out->m[6] = n.y * n.z * t + n.x * s;
    out->m[8] = n.x * n.z * t + n.y * s;
    out->m[9] = n.y * n.z * t - n.x * s;
    out->m[10] = n.z * n.z * t + c;
    out->m[15] = 1.0f;
    return out;
}

// The quaternion is used as given, not normalised first.
Matrix* VectorMath::BuildQuaternionRotationMatrix(Matrix* out, const Quaternion* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    clear(out);
    out->m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    out->m[1] = 2.0f * x * y + 2.0f * z * w;
    out->m[2] = 2.0f * x * z - 2.0f * y * w;
    out->m[4] = 2.0f * x * y - 2.0f * z * w;
    out->m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    out->m[6] = 2.0f * y * z + 2.0f * x * w;
    out->m[8] = 2.0f * x * z + 2.0f * y * w;
    out->m[9] = 2.0f * y * z - 2.0f * x * w;
    out->m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    out->m[15] = 1.0f;
    return out;
}

Matrix* VectorMath::BuildYawPitchRollMatrix(Matrix* out, float yaw, float pitch, float roll) {
    Quaternion q;
    BuildQuaternionFromYawPitchRoll(&q, yaw, pitch, roll);
    return BuildQuaternionRotationMatrix(out, &q);
}

// --- composed transformations ------------------------------------------------

Matrix* VectorMath::BuildTransformationMatrix(Matrix* out, const Vector3* scalingCentre,
                                              const Quaternion* scalingRotation,
                                              const Vector3* scaling, const Vector3* rotationCentre,
                                              const Quaternion* rotation,
                                              const Vector3* translation) {
    Matrix r;
    if (scaling)
        buildScalingStep(&r, scalingCentre, scalingRotation, scaling);
    else
        BuildIdentityMatrix(&r);
    applyRotationAndTranslation(&r, rotationCentre, rotation, translation);
    *out = r;
    return out;
}

Matrix* VectorMath::BuildAffineTransformationMatrix(Matrix* out, float scaling,
                                                    const Vector3* rotationCentre,
                                                    const Quaternion* rotation,
                                                    const Vector3* translation) {
    Matrix r;
    BuildScalingMatrix(&r, scaling, scaling, scaling);
    applyRotationAndTranslation(&r, rotationCentre, rotation, translation);
    *out = r;
    return out;
}

// The camera looks along +z with y up and x to the right. The view axes form
// a right-handed basis (x = up x z, y = z x x), so the view turns the scene
// and never mirrors it.
Matrix* VectorMath::BuildLookAtMatrix(Matrix* out, const Vector3* eye, const Vector3* at,
                                      const Vector3* up) {
    const Vector3 forward = {at->x - eye->x, at->y - eye->y, at->z - eye->z};
    return placeView(out, *eye, forward, *up);
}

// The camera looks along -z with y up and x to the right.
Matrix* VectorMath::BuildLookAtMatrixRightHanded(Matrix* out, const Vector3* eye, const Vector3* at,
                                                 const Vector3* up) {
    const Vector3 backward = {eye->x - at->x, eye->y - at->y, eye->z - at->z};
    return placeView(out, *eye, backward, *up);
}

// Flattens points onto the plane along the rays from the light (w = 0: a
// direction, w = 1: a point).
Matrix* VectorMath::BuildShadowMatrix(Matrix* out, const Vector4* light, const Plane* plane) {
    Plane p;
    NormalizePlane(&p, plane);
    const float k = PlaneDot(&p, light);
    const float pc[4] = {p.a, p.b, p.c, p.d};
    const float lc[4] = {light->x, light->y, light->z, light->w};
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = -pc[i] * lc[j] + (i == j ? k : 0.0f);
    *out = r;
    return out;
}

Matrix* VectorMath::BuildReflectionMatrix(Matrix* out, const Plane* plane) {
    Plane p;
    NormalizePlane(&p, plane);
    const float pc[4] = {p.a, p.b, p.c, p.d};
    clear(out);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            out->m[4 * i + j] = -2.0f * pc[i] * pc[j] + (i == j ? 1.0f : 0.0f);
    out->m[15] = 1.0f;
    return out;
}
