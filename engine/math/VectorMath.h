// VectorMath: single-precision vector, matrix, quaternion, plane and colour
// operations. Matrices are 16 floats row by row (element (r, c) at 4r + c);
// points are row vectors multiplied on the left, so the translation sits in
// elements 12 to 14 and in a product A x B the transformation A applies
// first. That is Direct3D's own layout: a Matrix copies into a D3DMATRIX
// with memcpy. Angles are radians.
//
// Every operation takes its output first, then its inputs, then its scalars,
// and returns the output. The output may be any of the inputs. Only
// InvertMatrix and IntersectPlaneLine fail: they return null and leave the
// output alone. Near-zero lengths normalise to zeros; every other division
// by zero is left to give infinities or NaNs.
#pragma once

struct Vector2 {
    float x, y;
};

struct Vector3 {
    float x, y, z;
};

struct Vector4 {
    float x, y, z, w;
};

// w is the scalar part: a turn by a about the unit axis n is (n sin(a/2), cos(a/2)).
struct Quaternion {
    float x, y, z, w;
};

// The points with a x + b y + c z + d = 0; (a, b, c) is the normal.
struct Plane {
    float a, b, c, d;
};

struct ColorValue {
    float r, g, b, a;
};

struct Matrix {
    float m[16];
};

static_assert(sizeof(Matrix) == 16 * sizeof(float), "a matrix is 16 packed floats");

class VectorMath {
  public:
    // The band around 1 within which a squared length counts as unit, and the
    // squared length at or below which a vector is taken as zero.
    static constexpr float kUnitBand = 1e-5f;
    static constexpr float kZeroLengthSquared = 9.9999994e-11f;

    // --- vectors ---
    static Vector2* NormalizeVector2(Vector2* out, const Vector2* v);
    static Vector3* NormalizeVector3(Vector3* out, const Vector3* v);
    static Vector4* NormalizeVector4(Vector4* out, const Vector4* v);
    static Vector2* HermiteVector2(Vector2* out, const Vector2* p1, const Vector2* t1,
                                   const Vector2* p2, const Vector2* t2, float s);
    static Vector3* HermiteVector3(Vector3* out, const Vector3* p1, const Vector3* t1,
                                   const Vector3* p2, const Vector3* t2, float s);
    static Vector4* HermiteVector4(Vector4* out, const Vector4* p1, const Vector4* t1,
                                   const Vector4* p2, const Vector4* t2, float s);
    static Vector2* BarycentricVector2(Vector2* out, const Vector2* p1, const Vector2* p2,
                                       const Vector2* p3, float f, float g);
    static Vector3* BarycentricVector3(Vector3* out, const Vector3* p1, const Vector3* p2,
                                       const Vector3* p3, float f, float g);
    static Vector4* BarycentricVector4(Vector4* out, const Vector4* p1, const Vector4* p2,
                                       const Vector4* p3, float f, float g);
    static Vector4* TransformVector2(Vector4* out, const Vector2* v, const Matrix* m);
    static Vector4* TransformVector3(Vector4* out, const Vector3* v, const Matrix* m);
    static Vector4* TransformVector4(Vector4* out, const Vector4* v, const Matrix* m);
    static Vector2* TransformCoordVector2(Vector2* out, const Vector2* v, const Matrix* m);
    static Vector3* TransformCoordVector3(Vector3* out, const Vector3* v, const Matrix* m);
    static Vector2* TransformNormalVector2(Vector2* out, const Vector2* v, const Matrix* m);
    static Vector3* TransformNormalVector3(Vector3* out, const Vector3* v, const Matrix* m);
    static Vector3* CrossVector3(Vector3* out, const Vector3* a, const Vector3* b);
    static Vector4* CrossVector4(Vector4* out, const Vector4* a, const Vector4* b,
                                 const Vector4* c);
    static Vector3* LerpVector3(Vector3* out, const Vector3* a, const Vector3* b, float t);
    static float LengthSquaredVector4(const Vector4* v);
    static Vector4* DivideVector4(Vector4* out, const Vector4* v, float s);
    static Vector4* NegateVector4(Vector4* out, const Vector4* v);

    // --- matrices ---
    static float Determinant(const Matrix* m);
    static Matrix* MultiplyMatrices(Matrix* out, const Matrix* a, const Matrix* b);
    static Matrix* TransposeMatrix(Matrix* out, const Matrix* m);
    // Null, output untouched, when 1 / determinant is not finite; the
    // determinant is stored whenever `determinant` is given.
    static Matrix* InvertMatrix(Matrix* out, float* determinant, const Matrix* m);
    static Matrix* BuildIdentityMatrix(Matrix* out);
    static Matrix* BuildScalingMatrix(Matrix* out, float sx, float sy, float sz);
    static Matrix* BuildTranslationMatrix(Matrix* out, float x, float y, float z);
    static Matrix* BuildRotationXMatrix(Matrix* out, float angle);
    static Matrix* BuildRotationYMatrix(Matrix* out, float angle);
    static Matrix* BuildRotationZMatrix(Matrix* out, float angle);
    static Matrix* BuildAxisRotationMatrix(Matrix* out, const Vector3* axis, float angle);
    static Matrix* BuildQuaternionRotationMatrix(Matrix* out, const Quaternion* q);
    static Matrix* BuildYawPitchRollMatrix(Matrix* out, float yaw, float pitch, float roll);
    // Every pointer may be null: that step is left out.
    static Matrix* BuildTransformationMatrix(Matrix* out, const Vector3* scalingCentre,
                                             const Quaternion* scalingRotation,
                                             const Vector3* scaling, const Vector3* rotationCentre,
                                             const Quaternion* rotation,
                                             const Vector3* translation);
    static Matrix* BuildAffineTransformationMatrix(Matrix* out, float scaling,
                                                   const Vector3* rotationCentre,
                                                   const Quaternion* rotation,
                                                   const Vector3* translation);
    static Matrix* BuildLookAtMatrix(Matrix* out, const Vector3* eye, const Vector3* at,
                                     const Vector3* up);
    static Matrix* BuildLookAtMatrixRightHanded(Matrix* out, const Vector3* eye, const Vector3* at,
                                                const Vector3* up);
    static Matrix* BuildShadowMatrix(Matrix* out, const Vector4* light, const Plane* plane);
    static Matrix* BuildReflectionMatrix(Matrix* out, const Plane* plane);

    // --- projections (depth mapped onto 0...1) ---
    static Matrix* BuildOrthoMatrix(Matrix* out, float w, float h, float zNear, float zFar);
    static Matrix* BuildFrustumMatrix(Matrix* out, float l, float r, float b, float t, float zNear,
                                      float zFar);
    // Element 0 is cot(fovY / 2) times the aspect.
    static Matrix* BuildFovPerspectiveMatrix(Matrix* out, float fovY, float aspect, float zNear,
                                             float zFar);
    static Matrix* BuildPerspectiveMatrix(Matrix* out, float w, float h, float zNear, float zFar);
    static Matrix* BuildOffCenterOrthoMatrix(Matrix* out, float l, float r, float b, float t,
                                             float zNear, float zFar);
    static Matrix* BuildOrthoMatrixRightHanded(Matrix* out, float w, float h, float zNear,
                                               float zFar);
    static Matrix* BuildFrustumMatrixRightHanded(Matrix* out, float l, float r, float b, float t,
                                                 float zNear, float zFar);
    static Matrix* BuildFovPerspectiveMatrixRightHanded(Matrix* out, float fovY, float aspect,
                                                        float zNear, float zFar);
    static Matrix* BuildPerspectiveMatrixRightHanded(Matrix* out, float w, float h, float zNear,
                                                     float zFar);
    static Matrix* BuildOffCenterOrthoMatrixRightHanded(Matrix* out, float l, float r, float b,
                                                        float t, float zNear, float zFar);

    // --- quaternions ---
    static float LengthSquaredQuaternion(const Quaternion* q);
    static float DotQuaternions(const Quaternion* a, const Quaternion* b);
    static Quaternion* ConjugateQuaternion(Quaternion* out, const Quaternion* q);
    static Quaternion* NormalizeQuaternion(Quaternion* out, const Quaternion* q);
    static Quaternion* DivideQuaternion(Quaternion* out, const Quaternion* q, float s);
    static Quaternion* DivideQuaternionInPlace(Quaternion* q, float s);
    static Quaternion* InvertQuaternion(Quaternion* out, const Quaternion* q);
    // q2 q1: the turn q1 applies first.
    static Quaternion* MultiplyQuaternions(Quaternion* out, const Quaternion* q1,
                                           const Quaternion* q2);
    static Quaternion* BuildQuaternionFromAxisAngle(Quaternion* out, const Vector3* axis,
                                                    float angle);
    // Yaw about y, pitch about x, roll about z.
    static Quaternion* BuildQuaternionFromYawPitchRoll(Quaternion* out, float yaw, float pitch,
                                                       float roll);
    static Quaternion* BuildQuaternionFromMatrix(Quaternion* out, const Matrix* m);
    // Each of `axis` and `angle` is written only when given.
    static void QuaternionToAxisAngle(const Quaternion* q, Vector3* axis, float* angle);
    static Quaternion* QuaternionExp(Quaternion* out, const Quaternion* q);
    static Quaternion* QuaternionLn(Quaternion* out, const Quaternion* q);
    static Quaternion* SlerpQuaternions(Quaternion* out, const Quaternion* q1, const Quaternion* q2,
                                        float t);
    static Quaternion* SquadQuaternions(Quaternion* out, const Quaternion* q1, const Quaternion* a,
                                        const Quaternion* b, const Quaternion* c, float t);
    static Quaternion* BarycentricQuaternions(Quaternion* out, const Quaternion* q1,
                                              const Quaternion* q2, const Quaternion* q3, float f,
                                              float g);

    // --- planes ---
    static Plane* NormalizePlane(Plane* out, const Plane* p);
    static float PlaneDot(const Plane* p, const Vector4* v);
    static Plane* BuildPlaneFromPointNormal(Plane* out, const Vector3* point,
                                            const Vector3* normal);
    static Plane* BuildPlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2,
                                       const Vector3* p3);
    // The point where the line through p1 and p2 meets the plane; null, output
    // untouched, when the line is parallel to it.
    static Vector3* IntersectPlaneLine(Vector3* out, const Plane* plane, const Vector3* p1,
                                       const Vector3* p2);
    static Plane* TransformPlane(Plane* out, const Plane* p, const Matrix* m);

    // --- colours ---
    static ColorValue* AdjustColorSaturation(ColorValue* out, const ColorValue* colour, float s);
    static ColorValue* AdjustColorContrast(ColorValue* out, const ColorValue* colour, float k);
};
