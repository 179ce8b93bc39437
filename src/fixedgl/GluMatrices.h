#pragma once

#include "fixedgl/Matrix4.h"

namespace fixedgl {

// The matrices that gluPerspective and gluLookAt multiply onto the current matrix, with GLU's
// precision: the perspective in double (handed to GL as doubles, kept in float), the view in
// float: a turn, then a translation by the negated eye as a multiplication of its own.
struct LookAt {
    Matrix4 rotation;
    Matrix4 translation;
};

Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
LookAt lookAtMatrices(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                      double upX, double upY, double upZ);

}  // namespace fixedgl
