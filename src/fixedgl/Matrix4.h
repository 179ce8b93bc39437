#pragma once

namespace fixedgl {

// A 4 x 4 matrix in OpenGL's column-major order (element (row, column) at column * 4 + row),
// in float as the GL 1.1 pipeline keeps its matrices.
struct Matrix4 {
    float m[16];

    static Matrix4 identity();
    static Matrix4 fromColumnMajor(const double (&values)[16]);
    // The matrices of glTranslatef, glRotatef (degrees about an axis, normalised here) and
    // glOrtho, as OpenGL 1.1 defines them.
    static Matrix4 translation(float x, float y, float z);
    static Matrix4 rotation(float degrees, float x, float y, float z);
    static Matrix4 ortho(double left, double right, double bottom, double top, double zNear, double zFar);

    float at(int row, int column) const { return m[column * 4 + row]; }
    Matrix4 operator*(const Matrix4& right) const;
    // This matrix times the column vector (x, y, z, 1). Inline: every immediate-mode vertex
    // takes it.
    void transformPoint(float x, float y, float z, float (&out)[4]) const {
        for (int row = 0; row < 4; ++row) {
            out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        }
    }
};

}  // namespace fixedgl
