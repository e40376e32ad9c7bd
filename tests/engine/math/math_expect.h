// Comparisons for the maths tests: matrices and vectors element by element
// against values worked out by hand or with an independent calculator.
#pragma once

#include "engine/math/VectorMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace mathtest {

using Elements = std::array<float, 16>;

// A matrix from its 16 elements row by row.
inline Matrix Make(const Elements& e) {
    Matrix m;
    std::memcpy(m.m, e.data(), sizeof m.m);
    return m;
}

// The elements that the listed (index, value) pairs name; every other one 0.
inline Elements Sparse(std::initializer_list<std::pair<int, float>> entries) {
    Elements e{};
    for (const auto& entry : entries)
        e[entry.first] = entry.second;
    return e;
}

inline Elements Identity() {
    return Sparse({{0, 1.0f}, {5, 1.0f}, {10, 1.0f}, {15, 1.0f}});
}

// A matrix filled with a value no builder writes, to show it is overwritten.
inline Matrix Garbage() {
    Matrix m;
    for (float& e : m.m)
        e = 7.25f;
    return m;
}

inline void ExpectMatrixNear(const Elements& expected, const Matrix& actual,
                             float tolerance = 1e-6f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual.m[i], tolerance) << "element " << i;
}

inline void ExpectMatrixEq(const Elements& expected, const Matrix& actual) {
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], actual.m[i]) << "element " << i;
}

// Any of the plain float records (vectors, quaternions, planes, colours),
// component by component in declaration order.
template <class T>
inline void ExpectNear(const T& expected, const T& actual, float tolerance = 1e-6f) {
    static_assert(sizeof(T) % sizeof(float) == 0 && sizeof(T) <= 4 * sizeof(float),
                  "a record of up to four floats");
    constexpr int count = sizeof(T) / sizeof(float);
    float e[count], a[count];
    std::memcpy(e, &expected, sizeof e);
    std::memcpy(a, &actual, sizeof a);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(e[i], a[i], tolerance) << "component " << i;
}

inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace mathtest
