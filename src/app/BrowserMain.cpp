#include <cstdio>

#include "app/Application.h"
#include "app/FrameStep.h"
#include "app/Services.h"
#include "platform/BrowserProgram.h"

// The same run as on a desktop, split where the browser answers later: the dialog's answer and
// every frame come back as calls from the page, so the run outlives main.
namespace {

struct Run {
    Application application;
    bool servicesCreated = false;
    platform::Message message;
};

void endRun(void* user) {
    Run* const run = static_cast<Run*>(user);
    destroyServices();
    int exitCode = run->message.wParam;
    if (!run->application.pictureProblem().empty()) {
        std::fprintf(stderr, "kovaro: %s\n", run->application.pictureProblemReport().c_str());
        exitCode = Application::kPictureRefusedExitCode;
    }
    delete run;
    platform::endProgram(exitCode);
}

bool stepRun(void* user) {
    Run* const run = static_cast<Run*>(user);
    return runFrameStep(run->application, run->message);
}

void startAfterDialog(void* user) {
    Run* const run = static_cast<Run*>(user);
    const bool started = run->application.startAfterDialog();
    if (run->servicesCreated && started) {
        platform::runFrameLoop(stepRun, endRun, run);
    } else {
        endRun(run);
    }
}

}  // namespace

int main() {
    Run* const run = new Run;
    run->servicesCreated = createServices();
    run->application.askSettings(startAfterDialog, run);
    platform::returnToPage();
}
