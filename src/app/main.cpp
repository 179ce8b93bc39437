#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/FrameStep.h"
#include "app/Services.h"
#include "platform/Display.h"

namespace {

constexpr int kNoDisplayExitCode = 1;

// Without a display the setup dialog cannot ask, and the program would end without a word.
void reportNoDisplay(const std::string& reason) {
    std::fprintf(stderr,
                 "kovaro: no display could be opened (%s).\n"
                 "The demo needs a desktop to play on. Without one, kovaro-capture records it to\n"
                 "a video with its music:\n"
                 "  kovaro-capture --out kovaro.mp4\n",
                 reason.c_str());
}

}  // namespace

// The exit code is the last message's code, or a failure's when a picture ended the start-up.
int main() {
    const std::string noDisplay = platform::Display::whyNoWindows();
    if (!noDisplay.empty()) {
        reportNoDisplay(noDisplay);
        return kNoDisplayExitCode;
    }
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
