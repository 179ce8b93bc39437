#pragma once

#include <cstdint>

#include "platform/BrowserProgram.h"
#include "platform/Keyboard.h"
#include "platform/ModalDialog.h"

namespace platform::web {

// What the browser's callbacks need to reach: they carry no pointer of ours, so the backend
// keeps this one object for the whole page.
struct PageState {
    bool keyDown[static_cast<int>(Key::Count)] = {};

    DialogProcedure* dialogProcedure = nullptr;
    DialogClosed dialogClosed = nullptr;
    void* dialogUser = nullptr;
    bool dialogEnded = false;

    FrameStep frameStep = nullptr;
    LoopEnded loopEnded = nullptr;
    void* loopUser = nullptr;
    bool pageClosing = false;
    bool quitDelivered = false;

    // Demo times a test fixed for the frames, as the capture tool's virtual clock does: each
    // frame takes the next, the last one stays.
    static constexpr int kMaxTestTimes = 1024;
    uint32_t testTimes[kMaxTestTimes] = {};
    int testTimeCount = 0;
    int nextTestTime = 0;
};

PageState& pageState();

}  // namespace platform::web
