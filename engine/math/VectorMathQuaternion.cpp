// VectorMath: the quaternion family. A quaternion (x, y, z, w) turns by a
// about the unit axis n when it is (n sin(a/2), cos(a/2)).
#include "engine/math/VectorMath.h"
#include "engine/math/VectorMathDetail.h"

#include <cmath>

namespace {

// Transcendentals evaluated in double and rounded once to single precision.
float sinOf(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float acosOf(float a) {
    return static_cast<float>(std::acos(static_cast<double>(a)));
}
float atan2Of(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

bool nearZero(float value) {
    return value >= -VectorMath::kUnitBand && value <= VectorMath::kUnitBand;
}

Quaternion* scaleInto(Quaternion* out, const Quaternion* q, float k) {
    const Quaternion r = {q->x * k, q->y * k, q->z * k, q->w * k};
    *out = r;
    return out;
}

} // namespace

float VectorMath::LengthSquaredQuaternion(const Quaternion* q) {
    return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
}

float VectorMath::DotQuaternions(const Quaternion* a, const Quaternion* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

Quaternion* VectorMath::ConjugateQuaternion(Quaternion* out, const Quaternion* q) {
    const Quaternion r = {-q->x, -q->y, -q->z, q->w};
    *out = r;
    return out;
}

Quaternion* VectorMath::NormalizeQuaternion(Quaternion* out, const Quaternion* q) {
    return vmdetail::Normalize(out, q, 4);
}

Quaternion* VectorMath::DivideQuaternion(Quaternion* out, const Quaternion* q, float s) {
    return scaleInto(out, q, 1.0f / s);
}

Quaternion* VectorMath::DivideQuaternionInPlace(Quaternion* q, float s) {
    return scaleInto(q, q, 1.0f / s);
}

Quaternion* VectorMath::InvertQuaternion(Quaternion* out, const Quaternion* q) {
    const float n = LengthSquaredQuaternion(q);
    if (n <= kZeroLengthSquared) return scaleInto(out, q, 0.0f);
    Quaternion r;
    ConjugateQuaternion(&r, q);
    if (!vmdetail::withinUnitBand(n)) r = {r.x / n, r.y / n, r.z / n, r.w / n};
    *out = r;
    return out;
}

Quaternion* VectorMath::MultiplyQuaternions(Quaternion* out, const Quaternion* q1,
                                            const Quaternion* q2) {
    const Quaternion r = {
        q2->w * q1->x + q2->x * q1->w + q2->y * q1->z - q2->z * q1->y,
        q2->w * q1->y - q2->x * q1->z + q2->y * q1->w + q2->z * q1->x,
        q2->w * q1->z + q2->x * q1->y - q2->y * q1->x + q2->z * q1->w,
        q2->w * q1->w - q2->x * q1->x - q2->y * q1->y - q2->z * q1->z,
    };
    *out = r;
    return out;
}

// --- building and taking apart -----------------------------------------------

Quaternion* VectorMath::BuildQuaternionFromAxisAngle(Quaternion* out, const Vector3* axis,
                                                     float angle) {
    Vector3 n;
    NormalizeVector3(&n, axis);
    float s, c;
    vmdetail::SinCos(angle * 0.5f, &s, &c);
    *out = {n.x * s, n.y * s, n.z * s, c};
    return out;
}

Quaternion* VectorMath::BuildQuaternionFromYawPitchRoll(Quaternion* out, float yaw, float pitch,
                                                        float roll) {
    float sy, cy, sp, cp, sr, cr;
    vmdetail::SinCos(yaw * 0.5f, &sy, &cy);
    vmdetail::SinCos(pitch * 0.5f, &sp, &cp);
    vmdetail::SinCos(roll * 0.5f, &sr, &cr);
    *out = {sr * sy * cp + cr * cy * sp, cr * sy * cp - sr * cy * sp, sr * cy * cp - cr * sy * sp,
            sr * sy * sp + cr * cy * cp};
    return out;
}

// From the trace when it is positive; otherwise from the largest diagonal
// element (the lower index on ties), which keeps the square root away from 0.
Quaternion* VectorMath::BuildQuaternionFromMatrix(Quaternion* out, const Matrix* matrix) {
    const auto m = [matrix](int i, int j) { return matrix->m[4 * i + j]; };
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    float c[4]; // x, y, z, w
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        c[3] = s / 2.0f;
        s = 0.5f / s;
        c[0] = (m(1, 2) - m(2, 1)) * s;
        c[1] = (m(2, 0) - m(0, 2)) * s;
        c[2] = (m(0, 1) - m(1, 0)) * s;
    } else {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m(1, 1) > m(0, 0)) i = 1;
        if (m(2, 2) > m(i, i)) i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
        c[i] = s / 2.0f;
        if (s != 0.0f) s = 0.5f / s;
        c[3] = (m(j, k) - m(k, j)) * s;
        c[j] = (m(i, j) + m(j, i)) * s;
        c[k] = (m(i, k) + m(k, i)) * s;
    }
    vmdetail::Components<Quaternion>::Store(*out, c);
    return out;
}

void VectorMath::QuaternionToAxisAngle(const Quaternion* q, Vector3* axis, float* angle) {
    const float n = LengthSquaredQuaternion(q);
    Vector3 a = {1.0f, 0.0f, 0.0f};
    float turn = 0.0f;
    if (n > kZeroLengthSquared) {
        const float length = std::sqrt(n);
        a = {q->x / length, q->y / length, q->z / length};
        turn = 2.0f * acosOf(q->w);
    }
    if (axis) *axis = a;
    if (angle) *angle = turn;
}

// --- exponential, logarithm, interpolation -----------------------------------

// exp(v, 0) = (v sin|v| / |v|, cos|v|). The factor sin|v| / |v| tends to 1 as
// |v| goes to 0, so only a near-zero |v| keeps v as it is; near |v| = pi the
// factor is small but well defined and is applied.
Quaternion* VectorMath::QuaternionExp(Quaternion* out, const Quaternion* q) {
    const float theta = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z);
    float s, c;
    vmdetail::SinCos(theta, &s, &c);
    const float k = nearZero(theta) ? 1.0f : s / theta;
    *out = {q->x * k, q->y * k, q->z * k, c};
    return out;
}

// ln(v, w) = (v theta / sin theta, 0) with theta = acos w; v stays as it is
// where sin theta is too small to divide by.
Quaternion* VectorMath::QuaternionLn(Quaternion* out, const Quaternion* q) {
    float k = 1.0f;
    if (!(q->w >= 1.0f)) {
        const float theta = acosOf(q->w);
        const float s = sinOf(theta);
        if (!nearZero(s)) k = theta / s;
    }
    *out = {q->x * k, q->y * k, q->z * k, 0.0f};
    return out;
}

// Along the shorter arc: with a negative dot product q2 is taken negated (the
// same turn, nearer to q1); nearly equal ones are blended linearly.
Quaternion* VectorMath::SlerpQuaternions(Quaternion* out, const Quaternion* q1,
                                         const Quaternion* q2, float t) {
    const float d = DotQuaternions(q1, q2);
    const float sign = d < 0.0f ? -1.0f : 1.0f;
    const float c = sign * d;
    float k1 = 1.0f - t;
    float k2 = t;
    if (1.0f - c > kUnitBand) {
        const float sine = std::sqrt(1.0f - c * c);
        const float theta = atan2Of(sine, c);
        k1 = sinOf((1.0f - t) * theta) / sine;
        k2 = sinOf(t * theta) / sine;
    }
    k2 *= sign;
    *out = {k1 * q1->x + k2 * q2->x, k1 * q1->y + k2 * q2->y, k1 * q1->z + k2 * q2->z,
            k1 * q1->w + k2 * q2->w};
    return out;
}

Quaternion* VectorMath::SquadQuaternions(Quaternion* out, const Quaternion* q1, const Quaternion* a,
                                         const Quaternion* b, const Quaternion* c, float t) {
    Quaternion outer, inner;
    SlerpQuaternions(&outer, q1, c, t);
    SlerpQuaternions(&inner, a, b, t);
    return SlerpQuaternions(out, &outer, &inner, 2.0f * t * (1.0f - t));
}

Quaternion* VectorMath::BarycentricQuaternions(Quaternion* out, const Quaternion* q1,
                                               const Quaternion* q2, const Quaternion* q3, float f,
                                               float g) {
    const float s = f + g;
    if (nearZero(s)) {
        *out = *q1;
        return out;
    }
    Quaternion towards2, towards3;
    SlerpQuaternions(&towards2, q1, q2, s);
    SlerpQuaternions(&towards3, q1, q3, s);
    return SlerpQuaternions(out, &towards2, &towards3, g / s);
}
