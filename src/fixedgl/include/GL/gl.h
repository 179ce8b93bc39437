#ifndef KOVARO_FIXEDGL_SHIM_GL_H
#define KOVARO_FIXEDGL_SHIM_GL_H

// OpenGL 1.1 as the program sees it where the platform has no fixed-function GL: the types,
// the constants (fixedgl/GLValues.h, which the layer reads too) and exactly the calls the
// program makes, each mapped by a macro onto the fixed-function layer's entry point of the
// same name with the prefix "f" (see fixedgl/FixedGLApi.h for why macros).

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#include "fixedgl/GLValues.h"
#include "fixedgl/FixedGLApi.h"

// Replacement works on whole names, so the macro for glVertex3f leaves glVertex3fv alone. A gl
// function without a line here is not redirected; adding one takes both the macro and an fgl entry
// point.
#define glBegin fglBegin
#define glEnd fglEnd
#define glVertex2f fglVertex2f
#define glVertex3f fglVertex3f
#define glVertex3fv fglVertex3fv
#define glColor3f fglColor3f
#define glColor3fv fglColor3fv
#define glColor4f fglColor4f
#define glTexCoord2f fglTexCoord2f
#define glMatrixMode fglMatrixMode
#define glLoadIdentity fglLoadIdentity
#define glPushMatrix fglPushMatrix
#define glPopMatrix fglPopMatrix
#define glRotatef fglRotatef
#define glTranslatef fglTranslatef
#define glOrtho fglOrtho
#define glViewport fglViewport
#define glEnable fglEnable
#define glDisable fglDisable
#define glBlendFunc fglBlendFunc
#define glDepthFunc fglDepthFunc
#define glDepthMask fglDepthMask
#define glColorMask fglColorMask
#define glShadeModel fglShadeModel
#define glHint fglHint
#define glLineWidth fglLineWidth
#define glClear fglClear
#define glClearColor fglClearColor
#define glClearDepth fglClearDepth
#define glFlush fglFlush
#define glFinish fglFinish
#define glGenTextures fglGenTextures
#define glDeleteTextures fglDeleteTextures
#define glBindTexture fglBindTexture
#define glTexParameterf fglTexParameterf
#define glTexParameteri fglTexParameteri
#define glTexImage2D fglTexImage2D
#define glCopyTexImage2D fglCopyTexImage2D
#define glPixelStorei fglPixelStorei
#define glReadPixels fglReadPixels
#define glGenLists fglGenLists
#define glDeleteLists fglDeleteLists
#define glNewList fglNewList
#define glEndList fglEndList
#define glCallList fglCallList
#define glGetString fglGetString

#endif
