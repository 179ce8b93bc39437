/*
 * Empties the message queue before drawing; a quit message returns at once, with neither a frame
 * nor a buffer swap.
 */
#include "app/FrameStep.h"

#include "gl/GLWindow.h"

bool runFrameStep(Application& application, platform::Message& lastMessage) {
    while (platform::peekMessage(lastMessage)) {
        if (lastMessage.isQuit) {
            return true;
        }
    }
    const bool stop = application.frame();
    gGLWindow.swapBuffers();
    return stop;
}
