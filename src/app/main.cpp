#include <cstdio>

#include "app/Application.h"
#include "app/FrameStep.h"
#include "app/Services.h"

// The exit code is the last message's code, or a failure's when a picture ended the start-up.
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
    if (!application.pictureProblem().empty()) {
        std::fprintf(stderr, "kovaro: %s\n", application.pictureProblemReport().c_str());
        return Application::kPictureRefusedExitCode;
    }
    return message.wParam;
}
