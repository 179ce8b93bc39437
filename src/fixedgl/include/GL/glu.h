#ifndef KOVARO_FIXEDGL_SHIM_GLU_H
#define KOVARO_FIXEDGL_SHIM_GLU_H

// The three GLU calls the program makes, computed by the fixed-function layer (see GL/gl.h).

#include <GL/gl.h>

#define gluPerspective fgluPerspective
#define gluLookAt fgluLookAt
#define gluBuild2DMipmaps fgluBuild2DMipmaps

#endif
