// VectorMath: the vector family (2D, 3D and 4D) and colours.
#include "engine/math/VectorMath.h"
#include "engine/math/VectorMathDetail.h"

using vmdetail::Components;

namespace {

// (c0, c1, c2, c3) x m, summed in row order.
void transformRow(const float in[4], const Matrix* m, float out[4]) {
    // Treats m as row-major with the vector on the left, so out[j] is the dot product of in with
    // column j (elements j, 4 + j, 8 + j, 12 + j). in and out must be separate arrays, because
    // out[0] is written before in[0] is read again for j = 1.
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m->m[j] + in[1] * m->m[4 + j] + in[2] * m->m[8 + j] + in[3] * m->m[12 + j];
}

template <class V> V* hermite(V* out, const V* p1, const V* t1, const V* p2, const V* t2, float s) {
    constexpr int n = Components<V>::count;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // These are the cubic Hermite basis weights. At s = 0 only h1 is 1, giving p1; at s = 1 only
    // h3 is 1, giving p2. h2 and h4 weight the tangents and are 0 at both ends.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    // All inputs are copied into locals and the result is stored only after the loop, so out may
    // be the same object as any input.
    float a[n], b[n], c[n], d[n];
    Components<V>::Load(*p1, a);
    Components<V>::Load(*t1, b);
    Components<V>::Load(*p2, c);
    Components<V>::Load(*t2, d);
    for (int i = 0; i < n; ++i)
        a[i] = h1 * a[i] + h2 * b[i] + h3 * c[i] + h4 * d[i];
    Components<V>::Store(*out, a);
    return out;
}

template <class V> V* barycentric(V* out, const V* p1, const V* p2, const V* p3, float f, float g) {
    constexpr int n = Components<V>::count;
    float a[n], b[n], c[n];
    Components<V>::Load(*p1, a);
    Components<V>::Load(*p2, b);
    Components<V>::Load(*p3, c);
    for (int i = 0; i < n; ++i)
        a[i] = a[i] + f * (b[i] - a[i]) + g * (c[i] - a[i]);
    Components<V>::Store(*out, a);
    return out;
}

// v x m as a row (x, y, z, w) whose components that v lacks are 0, with
// w = `w` when v has no w of its own.
template <class V> void product(const V* v, float w, const Matrix* m, float p[4]) {
    // Load fills only the type's own components. A Vector2 becomes (x, y, 0, w), and a Vector4
    // overwrites the preset w with its own.
    float in[4] = {0.0f, 0.0f, 0.0f, w};
    Components<V>::Load(*v, in);
    transformRow(in, m, p);
}

// As a point: divided by the product's w unless that lies within the unit band.
template <class V> V* transformCoord(V* out, const V* v, const Matrix* m) {
    float p[4];
    product(v, 1.0f, m, p);
    // Only the first count components are divided and stored, so the product's w itself never
    // reaches out.
    if (!vmdetail::withinUnitBand(p[3])) {
        const float r = 1.0f / p[3];
        for (int i = 0; i < Components<V>::count; ++i)
            p[i] *= r;
    }
    Components<V>::Store(*out, p);
    return out;
}

// Out may have more components than V. TransformVector2 stores all four of (x, y, 0, w) x m into a
// Vector4.
template <class Out, class V> Out* transformTo(Out* out, const V* v, float w, const Matrix* m) {
    float p[4];
    product(v, w, m, p);
    Components<Out>::Store(*out, p);
    return out;
}

// The components of `v` without component `skip`.
void dropComponent(const float v[4], int skip, float out[3]) {
    // The components are kept in order. For example, skip = 1 on (a, b, c, d) gives (a, c, d).
    for (int i = 0, o = 0; i < 4; ++i)
        if (i != skip) out[o++] = v[i];
}

} // namespace

// --- normalisation, interpolation --------------------------------------------

Vector2* VectorMath::NormalizeVector2(Vector2* out, const Vector2* v) {
    return vmdetail::Normalize(out, v, 2);
}
Vector3* VectorMath::NormalizeVector3(Vector3* out, const Vector3* v) {
    return vmdetail::Normalize(out, v, 3);
}
Vector4* VectorMath::NormalizeVector4(Vector4* out, const Vector4* v) {
    return vmdetail::Normalize(out, v, 4);
}

Vector2* VectorMath::HermiteVector2(Vector2* out, const Vector2* p1, const Vector2* t1,
                                    const Vector2* p2, const Vector2* t2, float s) {
    return hermite(out, p1, t1, p2, t2, s);
}
Vector3* VectorMath::HermiteVector3(Vector3* out, const Vector3* p1, const Vector3* t1,
                                    const Vector3* p2, const Vector3* t2, float s) {
    return hermite(out, p1, t1, p2, t2, s);
}
Vector4* VectorMath::HermiteVector4(Vector4* out, const Vector4* p1, const Vector4* t1,
                                    const Vector4* p2, const Vector4* t2, float s) {
    return hermite(out, p1, t1, p2, t2, s);
}

Vector2* VectorMath::BarycentricVector2(Vector2* out, const Vector2* p1, const Vector2* p2,
                                        const Vector2* p3, float f, float g) {
    return barycentric(out, p1, p2, p3, f, g);
}
Vector3* VectorMath::BarycentricVector3(Vector3* out, const Vector3* p1, const Vector3* p2,
                                        const Vector3* p3, float f, float g) {
    return barycentric(out, p1, p2, p3, f, g);
}
Vector4* VectorMath::BarycentricVector4(Vector4* out, const Vector4* p1, const Vector4* p2,
                                        const Vector4* p3, float f, float g) {
    return barycentric(out, p1, p2, p3, f, g);
}

// t is not clamped. t = 0 gives a, t = 1 gives b, and t = 2 gives b + (b - a).
Vector3* VectorMath::LerpVector3(Vector3* out, const Vector3* a, const Vector3* b, float t) {
    const Vector3 r = {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t,
                       a->z + (b->z - a->z) * t};
    *out = r;
    return out;
}

// --- transforms --------------------------------------------------------------

Vector4* VectorMath::TransformVector2(Vector4* out, const Vector2* v, const Matrix* m) {
    return transformTo(out, v, 1.0f, m);
}
Vector4* VectorMath::TransformVector3(Vector4* out, const Vector3* v, const Matrix* m) {
    return transformTo(out, v, 1.0f, m);
}
// The 1.0f passed here has no effect, because the Vector4's own w replaces it in product.
Vector4* VectorMath::TransformVector4(Vector4* out, const Vector4* v, const Matrix* m) {
    return transformTo(out, v, 1.0f, m);
}

Vector2* VectorMath::TransformCoordVector2(Vector2* out, const Vector2* v, const Matrix* m) {
    return transformCoord(out, v, m);
}
Vector3* VectorMath::TransformCoordVector3(Vector3* out, const Vector3* v, const Matrix* m) {
    return transformCoord(out, v, m);
}

// w = 0 leaves out the matrix's last row (elements 12 to 15), so translation does not move the
// vector.
Vector2* VectorMath::TransformNormalVector2(Vector2* out, const Vector2* v, const Matrix* m) {
    return transformTo(out, v, 0.0f, m);
}
Vector3* VectorMath::TransformNormalVector3(Vector3* out, const Vector3* v, const Matrix* m) {
    return transformTo(out, v, 0.0f, m);
}

// --- products and 4D helpers -------------------------------------------------

Vector3* VectorMath::CrossVector3(Vector3* out, const Vector3* a, const Vector3* b) {
    // The result goes through a temporary, so out may be a or b.
    const Vector3 r = {a->y * b->z - b->y * a->z, b->x * a->z - a->x * b->z,
                       a->x * b->y - b->x * a->y};
    *out = r;
    return out;
}

// Component k is (-1)^k times the determinant of a, b and c without their
// component k: the vector orthogonal to all three.
Vector4* VectorMath::CrossVector4(Vector4* out, const Vector4* a, const Vector4* b,
                                  const Vector4* c) {
    float va[4], vb[4], vc[4], r[4];
    Components<Vector4>::Load(*a, va);
    Components<Vector4>::Load(*b, vb);
    Components<Vector4>::Load(*c, vc);
    for (int k = 0; k < 4; ++k) {
        float ra[3], rb[3], rc[3];
        dropComponent(va, k, ra);
        dropComponent(vb, k, rb);
        dropComponent(vc, k, rc);
        const float d = vmdetail::Determinant3(ra, rb, rc);
        // The signs alternate by component: k = 0 and 2 keep the determinant, and k = 1 and 3
        // negate it.
        r[k] = (k % 2 == 0) ? d : -d;
    }
    Components<Vector4>::Store(*out, r);
    return out;
}

float VectorMath::LengthSquaredVector4(const Vector4* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w;
}

Vector4* VectorMath::DivideVector4(Vector4* out, const Vector4* v, float s) {
    // Takes one reciprocal and multiplies all four components by it, rather than dividing four
    // times.
    const float r = 1.0f / s;
    const Vector4 q = {v->x * r, v->y * r, v->z * r, v->w * r};
    *out = q;
    return out;
}

Vector4* VectorMath::NegateVector4(Vector4* out, const Vector4* v) {
    const Vector4 q = {-v->x, -v->y, -v->z, -v->w};
    *out = q;
    return out;
}

// --- colours -----------------------------------------------------------------

ColorValue* VectorMath::AdjustColorSaturation(ColorValue* out, const ColorValue* colour, float s) {
    // The weights sum to 1, so a grey input (r = g = b) keeps its value. Alpha is copied
    // unchanged.
    const float grey = 0.2125f * colour->r + 0.7154f * colour->g + 0.0721f * colour->b;
    // s = 0 gives the grey, s = 1 returns the colour unchanged, and s > 1 pushes each channel
    // further from the grey. The result is not clamped.
    const ColorValue r = {grey + (colour->r - grey) * s, grey + (colour->g - grey) * s,
                          grey + (colour->b - grey) * s, colour->a};
    *out = r;
    return out;
}

ColorValue* VectorMath::AdjustColorContrast(ColorValue* out, const ColorValue* colour, float k) {
    // Scales each channel's distance from 0.5. k = 0 gives mid grey, k = 1 leaves the colour
    // unchanged, and k = 2 turns r = 0.75 into 1.0.
    const ColorValue r = {0.5f + (colour->r - 0.5f) * k, 0.5f + (colour->g - 0.5f) * k,
                          0.5f + (colour->b - 0.5f) * k, colour->a};
    *out = r;
    return out;
}
