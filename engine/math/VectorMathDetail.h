// Pieces shared by the VectorMath sources (internal to engine/math): the
// components of each vector type as a float array, and the one normalisation
// every vector, quaternion and plane uses.
#pragma once

#include "engine/math/VectorMath.h"

#include <cmath>

namespace vmdetail {

// Components<T>::count floats, loaded and stored in declaration order.
template <class T> struct Components;

template <> struct Components<Vector2> {
    static constexpr int count = 2;
    static void Load(const Vector2& v, float* c) { c[0] = v.x, c[1] = v.y; }
    static void Store(Vector2& v, const float* c) { v.x = c[0], v.y = c[1]; }
};

template <> struct Components<Vector3> {
    static constexpr int count = 3;
    static void Load(const Vector3& v, float* c) { c[0] = v.x, c[1] = v.y, c[2] = v.z; }
    static void Store(Vector3& v, const float* c) { v.x = c[0], v.y = c[1], v.z = c[2]; }
};

template <> struct Components<Vector4> {
    static constexpr int count = 4;
    static void Load(const Vector4& v, float* c) { c[0] = v.x, c[1] = v.y, c[2] = v.z, c[3] = v.w; }
    static void Store(Vector4& v, const float* c) {
        v.x = c[0], v.y = c[1], v.z = c[2], v.w = c[3];
    }
};

template <> struct Components<Quaternion> {
    static constexpr int count = 4;
    static void Load(const Quaternion& q, float* c) {
        c[0] = q.x, c[1] = q.y, c[2] = q.z, c[3] = q.w;
    }
    static void Store(Quaternion& q, const float* c) {
        q.x = c[0], q.y = c[1], q.z = c[2], q.w = c[3];
    }
};

template <> struct Components<Plane> {
    static constexpr int count = 4;
    static void Load(const Plane& p, float* c) { c[0] = p.a, c[1] = p.b, c[2] = p.c, c[3] = p.d; }
    static void Store(Plane& p, const float* c) { p.a = c[0], p.b = c[1], p.c = c[2], p.d = c[3]; }
};

// True when `value` lies within the unit band around 1.
inline bool withinUnitBand(float value) {
    const float offUnit = value - 1.0f;
    return offUnit >= -VectorMath::kUnitBand && offUnit <= VectorMath::kUnitBand;
}

// Normalises `in` into `out` (which may be `in`), taking the length from the
// first `lengthCount` components (a plane's d does not count) and scaling all.
// Lengths within the unit band are left alone; near-zero ones give zeros
// rather than a division by zero.
template <class T> inline T* Normalize(T* out, const T* in, int lengthCount) {
    constexpr int count = Components<T>::count;
    float c[count];
    Components<T>::Load(*in, c);
    float n = 0.0f;
    for (int i = 0; i < lengthCount; ++i)
        n += c[i] * c[i];
    if (withinUnitBand(n)) {
        // unchanged
    } else if (n <= VectorMath::kZeroLengthSquared) {
        for (int i = 0; i < count; ++i)
            c[i] = 0.0f;
    } else {
        const float scale = 1.0f / std::sqrt(n);
        for (int i = 0; i < count; ++i)
            c[i] *= scale;
    }
    Components<T>::Store(*out, c);
    return out;
}

// The determinant of the 3 x 3 matrix with rows r0, r1, r2, expanded along r0.
inline float Determinant3(const float r0[3], const float r1[3], const float r2[3]) {
    return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
           r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

// Sine and cosine of a single-precision angle, each evaluated in double and
// rounded to single precision once.
inline void SinCos(float angle, float* s, float* c) {
    *s = static_cast<float>(std::sin(static_cast<double>(angle)));
    *c = static_cast<float>(std::cos(static_cast<double>(angle)));
}

} // namespace vmdetail
