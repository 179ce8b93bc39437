#include "platform/BrowserProgram.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/PageState.h"

namespace platform {

namespace {

void runOneFrame(void*) {
    web::PageState& page = web::pageState();
    if (page.frameStep == nullptr || !page.frameStep(page.loopUser)) {
        return;
    }
    emscripten_cancel_main_loop();
    const LoopEnded ended = page.loopEnded;
    void* const user = page.loopUser;
    page.frameStep = nullptr;
    page.loopEnded = nullptr;
    ended(user);
}

// The page is going away: the last step sees the quit message and the run shuts down in its
// order before the page is gone.
const char* onPageClosing(int, const void*, void*) {
    web::pageState().pageClosing = true;
    runOneFrame(nullptr);
    return nullptr;  // no question to the viewer
}

}  // namespace

void runFrameLoop(FrameStep step, LoopEnded ended, void* user) {
    web::PageState& page = web::pageState();
    page.frameStep = step;
    page.loopEnded = ended;
    page.loopUser = user;
    emscripten_set_beforeunload_callback(nullptr, onPageClosing);
    // Once per frame the browser shows; a hidden tab draws nothing, and the next frame shown
    // is drawn at the clock's time then.
    constexpr int kBrowserFrameRate = 0;
    constexpr int kReturnAtOnce = 0;
    emscripten_set_main_loop_arg(runOneFrame, nullptr, kBrowserFrameRate, kReturnAtOnce);
}

void returnToPage() { emscripten_exit_with_live_runtime(); }

// Forced: the runtime was kept alive for the page's callbacks, and a plain exit would leave it
// running without its exit handlers.
void endProgram(int exitCode) { emscripten_force_exit(exitCode); }

}  // namespace platform
