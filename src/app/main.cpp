#include "app/Application.h"
#include "app/Services.h"
#include "gl/GLWindow.h"
#include "platform/Events.h"

// Handles every pending message before a frame is drawn; the buffers are swapped also after
// the frame that asks to stop. The exit code is the last message's code.
int main() {
    Application application;
    const bool servicesCreated = createServices();
    const bool started = application.init();
    platform::Message message;
    if (servicesCreated && started) {
        for (;;) {
            if (platform::peekMessage(message)) {
                if (message.isQuit) {
                    break;
                }
                continue;
            }
            const bool stop = application.frame();
            gGLWindow.swapBuffers();
            if (stop) {
                break;
            }
        }
    }
    destroyServices();
    return message.wParam;
}
