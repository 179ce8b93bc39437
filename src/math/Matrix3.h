#pragma once

// Nine floats row by row: element (r, c) is m[3r + c]. Default construction is all zero,
// not the identity.
struct Matrix3 {
    float m[9] = {};

    constexpr Matrix3() = default;
    constexpr Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                      float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

    Matrix3 setIdentity();
    Matrix3 setScale(float sx, float sy, float sz);
    // Rotates a vector multiplied by it by -c about z, then -b about y, then -a about x.
    Matrix3 setRotation(float a, float b, float c);
};
