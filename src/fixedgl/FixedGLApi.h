#pragma once

// The layer's entry points: the OpenGL 1.1 and GLU calls the program makes, under names of
// their own. The shim headers map the program's gl* names onto them with macros, so the
// program's code stays unchanged while the layer itself calls the real OpenGL ES functions
// of the same names (glEnable, glTexImage2D, ...) without a clash: only code that includes
// the shim sees the macros, and the layer's sources never include it.
//
// Plain C types, so that this header can be read beside either the shim or <GLES3/gl3.h>.

#ifdef __cplusplus
extern "C" {
#endif

// The platform backend calls these around the life of its GL context: the layer makes its
// shader program and buffers in the context that has just become current, and deletes them
// while it is still current.
void fglAttachContext(void);
void fglDetachContext(void);

void fglBegin(unsigned int mode);
void fglEnd(void);
void fglVertex2f(float x, float y);
void fglVertex3f(float x, float y, float z);
void fglVertex3fv(const float* v);
void fglColor3f(float red, float green, float blue);
void fglColor3fv(const float* v);
void fglColor4f(float red, float green, float blue, float alpha);
void fglTexCoord2f(float s, float t);

void fglMatrixMode(unsigned int mode);
void fglLoadIdentity(void);
void fglPushMatrix(void);
void fglPopMatrix(void);
void fglRotatef(float degrees, float x, float y, float z);
void fglTranslatef(float x, float y, float z);
void fglOrtho(double left, double right, double bottom, double top, double zNear, double zFar);
void fglViewport(int x, int y, int width, int height);

void fglEnable(unsigned int capability);
void fglDisable(unsigned int capability);
void fglBlendFunc(unsigned int source, unsigned int destination);
void fglDepthFunc(unsigned int function);
void fglDepthMask(unsigned char flag);
void fglColorMask(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
void fglShadeModel(unsigned int mode);
void fglHint(unsigned int target, unsigned int mode);
void fglLineWidth(float width);

void fglClear(unsigned int mask);
void fglClearColor(float red, float green, float blue, float alpha);
void fglClearDepth(double depth);
void fglFlush(void);
void fglFinish(void);

void fglGenTextures(int count, unsigned int* names);
void fglDeleteTextures(int count, const unsigned int* names);
void fglBindTexture(unsigned int target, unsigned int texture);
void fglTexParameterf(unsigned int target, unsigned int name, float value);
void fglTexParameteri(unsigned int target, unsigned int name, int value);
void fglTexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                   unsigned int format, unsigned int type, const void* pixels);
void fglCopyTexImage2D(unsigned int target, int level, unsigned int internalFormat, int x, int y, int width,
                       int height, int border);
void fglPixelStorei(unsigned int name, int value);
void fglReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels);

unsigned int fglGenLists(int range);
void fglDeleteLists(unsigned int list, int range);
void fglNewList(unsigned int list, unsigned int mode);
void fglEndList(void);
void fglCallList(unsigned int list);

const unsigned char* fglGetString(unsigned int name);

void fgluPerspective(double fovy, double aspect, double zNear, double zFar);
void fgluLookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                double upX, double upY, double upZ);
int fgluBuild2DMipmaps(unsigned int target, int components, int width, int height, unsigned int format,
                       unsigned int type, const void* pixels);

#ifdef __cplusplus
}
#endif
