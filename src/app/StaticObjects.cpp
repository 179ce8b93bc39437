// The process-wide static objects, defined in one place so that they are constructed in
// this order before the entry point runs and destroyed in reverse after it returns: the
// window and its context outlive every service.
#include "gl/GLWindow.h"
#include "gl/View.h"

GLWindow gGLWindow;
View gView;
