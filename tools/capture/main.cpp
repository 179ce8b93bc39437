#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/CaptureOptions.h"
#include "capture/CaptureRun.h"
#include "platform/Display.h"
#include "platform/MemoryReuse.h"
#include "session/HeadlessDemo.h"

namespace {

constexpr int kUsageError = 2;

volatile std::sig_atomic_t gStopRequested = 0;

// Storing to a volatile sig_atomic_t is among the few things a signal handler may do.
void requestStop(int) { gStopRequested = 1; }

void stopOnInterrupt() {
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Records the demo without a display: kovaro-capture --help tells how.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CaptureOptions options;
    std::string error;
    if (!CaptureOptions::parse(arguments, options, error)) {
        std::fprintf(stderr, "kovaro-capture: %s\n(kovaro-capture --help tells the options)\n",
                     error.c_str());
        return kUsageError;
    }
    if (options.help) {
        std::fputs(CaptureOptions::usage(), stdout);
        return 0;
    }
    // Before anything is allocated; each worker, a program of its own, does the same.
    platform::keepFreedMemory();
    platform::Display::useHeadless();
    stopOnInterrupt();
    return CaptureRun(options).execute(gStopRequested);
}
