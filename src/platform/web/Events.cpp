#include "platform/Events.h"

#include "platform/web/PageState.h"

namespace platform {

// Keys reach the key poller from the browser's key callbacks; the one message left is the
// page being closed, which quits with code 0.
bool peekMessage(Message& message) {
    web::PageState& page = web::pageState();
    if (!page.pageClosing || page.quitDelivered) {
        return false;
    }
    page.quitDelivered = true;
    message = Message{};
    message.isQuit = true;
    message.wParam = 0;
    return true;
}

}  // namespace platform
