#include "gl/GLWindow.h"
#include "gl/View.h"
#include "platform/Events.h"
#include "platform/Keyboard.h"

#include <GL/gl.h>

int main() {
    if (!gGLWindow.createWindow(640, 480, GLWindow::kDefaultBits, false)) {
        return 0;
    }
    gView.init(640, 480);
    platform::Message message;
    for (;;) {
        if (platform::peekMessage(message)) {
            if (message.isQuit) {
                break;
            }
            continue;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        gGLWindow.swapBuffers();
        if (platform::Keyboard::asyncKeyState(platform::Key::Escape) != 0) {
            break;
        }
    }
    return message.wParam;
}
