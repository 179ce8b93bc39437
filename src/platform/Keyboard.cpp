#include "platform/Keyboard.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int kKeyCount = static_cast<int>(Key::Count);

bool& pressedSinceQuery(Key key) {
    static bool pressed[kKeyCount] = {};
    return pressed[static_cast<int>(key)];
}

bool isDownNow(Key key) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    switch (key) {
        case Key::Escape: return state[SDL_SCANCODE_ESCAPE] != 0;
        case Key::Left: return state[SDL_SCANCODE_LEFT] != 0;
        case Key::Right: return state[SDL_SCANCODE_RIGHT] != 0;
        case Key::Shift: return state[SDL_SCANCODE_LSHIFT] != 0 || state[SDL_SCANCODE_RSHIFT] != 0;
        case Key::Count: break;
    }
    return false;
}

}  // namespace

int Keyboard::asyncKeyState(Key key) {
    if (key == Key::Count) {
        return 0;
    }
    constexpr int kDownBit = 0x8000;
    constexpr int kPressedBit = 0x0001;
    int state = 0;
    if (isDownNow(key)) {
        state |= kDownBit;
    }
    if (pressedSinceQuery(key)) {
        state |= kPressedBit;
        pressedSinceQuery(key) = false;
    }
    return state;
}

void Keyboard::recordPress(Key key) {
    if (key != Key::Count) {
        pressedSinceQuery(key) = true;
    }
}

void Keyboard::forgetPresses() {
    for (int i = 0; i < kKeyCount; ++i) {
        pressedSinceQuery(static_cast<Key>(i)) = false;
    }
}

}  // namespace platform
