#include "platform/Native.h"

#include <emscripten/emscripten.h>

#include "platform/web/PageState.h"

namespace platform::native {

uint32_t milliseconds() {
    // Wraps like a 32-bit millisecond counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

// The browser keeps no press record between queries; the key callbacks record presses for the
// shared key poller.
int keyState(Key key) {
    if (key == Key::Count) {
        return 0;
    }
    constexpr int kDownBit = 0x8000;
    return web::pageState().keyDown[static_cast<int>(key)] ? kDownBit : 0;
}

// One WebAssembly module holds the whole program.
bool isOwnCode(const void*) { return true; }

}  // namespace platform::native
