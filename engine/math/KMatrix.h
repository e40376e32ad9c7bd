// KMatrix: the 4 x 4 transformation matrices that the Direct3D window,
// pictures and meshes place things with, built from screen sizes and angles
// in degrees. Layout and conventions are VectorMath's: 16 floats row by row,
// row vectors multiplied on the left, translation in elements 12 to 14.
// Every builder writes its output matrix whole.
#pragma once

#include "engine/math/VectorMath.h"

class KMatrix {
  public:
    static void Identity(Matrix* m);
    static void SetIdentity(Matrix* m);
    static void Translation(Matrix* m, float x, float y, float z);
    static void Scaling(Matrix* m, float x, float y, float z);
    static void ScalingDiagonal(Matrix* m, float x, float y, float z);
    // Turns by `degrees` about each axis (RotationZ turns +x towards +y); the
    // angle is degrees x 2 pi x 1/360 with single-precision constants, the
    // product rounded to single precision once.
    static void RotationX(Matrix* m, float degrees);
    static void RotationY(Matrix* m, float degrees);
    static void RotationZ(Matrix* m, float degrees);
    // x from -width/2...width/2 and y from -height/2...height/2 onto -1...1,
    // z from zNear...zFar onto 0...1.
    static void Ortho(Matrix* m, float width, float height, float zNear, float zFar);
    // The symmetric perspective through (+-x, +-y) at zNear.
    static void Frustum(Matrix* m, float x, float y, float zNear, float zFar);
    static void Perspective(Matrix* m, float fovY, float aspect, float zNear, float zFar);
    // a x b: a point moved by the product is moved by a, then by b.
    static Matrix Product(const Matrix& a, const Matrix& b);
    // (x, y, z, 1) x m, divided by the product's w unless w is exactly 0.
    static void TransformPoint(Vector3* out, const Vector3* point, const Matrix* m);
};
