#include "platform/BrowserProgram.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/Clock.h"
#include "platform/web/PageState.h"

namespace platform {

namespace {

void setTestTime(web::PageState& page) {
    if (page.testTimeCount == 0) {
        return;
    }
    const int index = page.nextTestTime < page.testTimeCount ? page.nextTestTime++ : page.testTimeCount - 1;
    Clock::setVirtual(page.testTimes[index]);
}

void runOneFrame(void*) {
    web::PageState& page = web::pageState();
    setTestTime(page);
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
void shutDownForClosing() {
    web::pageState().pageClosing = true;
    runOneFrame(nullptr);
}

}  // namespace

void runFrameLoop(FrameStep step, LoopEnded ended, void* user) {
    web::PageState& page = web::pageState();
    page.frameStep = step;
    page.loopEnded = ended;
    page.loopUser = user;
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

// The page is hidden for good: closed, or left for another page. The page calls this from its
// pagehide handler, which every browser runs, also where none asks before closing (phones),
// and which takes the exit that ends the run.
extern "C" EMSCRIPTEN_KEEPALIVE void kovaro_page_hidden_for_good() { platform::shutDownForClosing(); }

// The page's test parameter: the clock starts at 0 when the program starts, and each frame is
// drawn at the next of these times.
extern "C" EMSCRIPTEN_KEEPALIVE void kovaro_test_clock_add(uint32_t milliseconds) {
    platform::web::PageState& page = platform::web::pageState();
    if (page.testTimeCount == platform::web::PageState::kMaxTestTimes) {
        return;
    }
    if (page.testTimeCount == 0) {
        platform::Clock::useVirtual(0);
    }
    page.testTimes[page.testTimeCount++] = milliseconds;
}
