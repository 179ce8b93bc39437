#pragma once

namespace platform {

struct Message {
    bool isQuit = false;
    int wParam = 0;  // the quit code for a quit message
};

// Takes one pending message off the queue, like a non-blocking peek-and-remove; false when
// none is pending. Closing the window yields a quit message with code 0. Key presses are
// recorded for the key poller on the way.
bool peekMessage(Message& message);

}  // namespace platform
