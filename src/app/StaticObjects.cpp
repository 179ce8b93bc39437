// The process-wide static objects, defined in one place so that they are constructed in
// this order before the entry point runs and destroyed in reverse after it returns: the
// window and its context outlive every service.
#include "audio/Music.h"
#include "gl/GLWindow.h"
#include "gl/View.h"
#include "resources/Font.h"

Music gMusic;
GLWindow gGLWindow;
View gView;
Font gFont;
