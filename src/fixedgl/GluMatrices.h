#pragma once

#include "fixedgl/Matrix4.h"

namespace fixedgl {

// The matrices that gluPerspective and gluLookAt multiply onto the current matrix, computed
// in double from their definitions and stored in float.
Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
Matrix4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                     double centreZ, double upX, double upY, double upZ);

}  // namespace fixedgl
