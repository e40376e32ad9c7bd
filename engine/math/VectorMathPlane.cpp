// VectorMath: the plane family. A plane (a, b, c, d) holds the points with
// a x + b y + c z + d = 0.
#include "engine/math/VectorMath.h"
#include "engine/math/VectorMathDetail.h"

#include <cmath>

namespace {

float dot3(float a, float b, float c, const Vector3* v) {
    return a * v->x + b * v->y + c * v->z;
}

} // namespace

// The length comes from (a, b, c) alone; d is scaled with them.
Plane* VectorMath::NormalizePlane(Plane* out, const Plane* p) {
    return vmdetail::Normalize(out, p, 3);
}

float VectorMath::PlaneDot(const Plane* p, const Vector4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// The normal is kept as given, not normalised.
Plane* VectorMath::BuildPlaneFromPointNormal(Plane* out, const Vector3* point,
                                             const Vector3* normal) {
    *out = {normal->x, normal->y, normal->z, -dot3(normal->x, normal->y, normal->z, point)};
    return out;
}

Plane* VectorMath::BuildPlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2,
                                        const Vector3* p3) {
    const Vector3 e1 = {p1->x - p2->x, p1->y - p2->y, p1->z - p2->z};
    const Vector3 e2 = {p1->x - p3->x, p1->y - p3->y, p1->z - p3->z};
    Vector3 n;
    CrossVector3(&n, &e1, &e2);
    NormalizeVector3(&n, &n);
    return BuildPlaneFromPointNormal(out, p1, &n);
}

Vector3* VectorMath::IntersectPlaneLine(Vector3* out, const Plane* plane, const Vector3* p1,
                                        const Vector3* p2) {
    const float along1 = dot3(plane->a, plane->b, plane->c, p1);
    const float den = along1 - dot3(plane->a, plane->b, plane->c, p2);
    if (den == 0.0f) return nullptr;
    const float t = (plane->d + along1) / den;
    if (!std::isfinite(t)) return nullptr;
    return LerpVector3(out, p1, p2, t);
}

// Moves a point of the plane and its normal through m and rebuilds the plane
// from them.
Plane* VectorMath::TransformPlane(Plane* out, const Plane* p, const Matrix* m) {
    Plane unit;
    NormalizePlane(&unit, p);
    const Vector3 normal = {unit.a, unit.b, unit.c};
    const Vector3 point = {-unit.d * unit.a, -unit.d * unit.b, -unit.d * unit.c};
    Vector3 movedPoint, movedNormal;
    TransformCoordVector3(&movedPoint, &point, m);
    TransformNormalVector3(&movedNormal, &normal, m);
    NormalizeVector3(&movedNormal, &movedNormal);
    return BuildPlaneFromPointNormal(out, &movedPoint, &movedNormal);
}
