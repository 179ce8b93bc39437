#include "platform/Native.h"

#include <SDL.h>

#include <chrono>

namespace platform::native {

uint32_t milliseconds() {
    using namespace std::chrono;
    const double seconds = duration<double>(steady_clock::now().time_since_epoch()).count();
    // Wraps like a 32-bit millisecond counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0));
}

// SDL keeps no press record between queries; the event pump records presses for the shared
// key poller instead.
int keyState(Key key) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    bool down = false;
    switch (key) {
        case Key::Escape: down = state[SDL_SCANCODE_ESCAPE] != 0; break;
        case Key::Left: down = state[SDL_SCANCODE_LEFT] != 0; break;
        case Key::Right: down = state[SDL_SCANCODE_RIGHT] != 0; break;
        case Key::Shift: down = state[SDL_SCANCODE_LSHIFT] != 0 || state[SDL_SCANCODE_RSHIFT] != 0; break;
        case Key::Count: break;
    }
    constexpr int kDownBit = 0x8000;
    return down ? kDownBit : 0;
}

}  // namespace platform::native
