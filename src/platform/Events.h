#pragma once

namespace platform {

struct Message {
    bool isQuit = false;
    int wParam = 0;  // the quit code for a quit message, 0 for any other
};

// Takes one pending message off the queue, like a non-blocking peek-and-remove; false when
// none is pending. Any other message is handled on the way (dispatched to its window, or key
// presses recorded for the key poller). Closing the window yields a quit message with code 0.
bool peekMessage(Message& message);

}  // namespace platform
