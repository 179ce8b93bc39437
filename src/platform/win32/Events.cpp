#include "platform/Events.h"

#include <windows.h>

namespace platform {

// Keys need no recording here: the system's own key state remembers presses.
bool peekMessage(Message& message) {
    MSG taken;
    if (!PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    message = Message{};
    if (taken.message == WM_QUIT) {
        message.isQuit = true;
        message.wParam = static_cast<int>(taken.wParam);
        return true;
    }
    TranslateMessage(&taken);
    DispatchMessageA(&taken);
    return true;
}

}  // namespace platform
