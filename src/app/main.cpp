/*
 * Runs the desktop program from service creation to teardown; frames run only if both start-up
 * steps succeeded, but destroyServices runs either way.
 */
#include "app/Application.h"
#include "app/FrameStep.h"
#include "app/Services.h"

// The exit code is the last message's code.
int main() {
    Application application;
    const bool servicesCreated = createServices();
    const bool started = application.init();
    platform::Message message;
    if (servicesCreated && started) {
        while (!runFrameStep(application, message)) {
        }
    }
    destroyServices();
    return message.wParam;
}
