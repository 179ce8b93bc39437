/*
 * Takes SDL events off the queue one per call and turns them into the program's messages, passing
 * key presses on to Keyboard along the way.
 */
#include "platform/Events.h"

#include <SDL.h>

#include "platform/Keyboard.h"

namespace platform {

namespace {

void recordKeyDown(const SDL_KeyboardEvent& event) {
    // Scancodes name physical keys, whatever the layout. Auto-repeat sends further key-down
    // events, and those are recorded as well.
    switch (event.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE: Keyboard::recordPress(Key::Escape); break;
        case SDL_SCANCODE_LEFT: Keyboard::recordPress(Key::Left); break;
        case SDL_SCANCODE_RIGHT: Keyboard::recordPress(Key::Right); break;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: Keyboard::recordPress(Key::Shift); break;
        default: break;
    }
}

bool isCloseRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

bool peekMessage(Message& message) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        return false;
    }
    // Clears what an earlier call left, so an old isQuit cannot survive. Events of other kinds
    // also return true, with an empty message, so false means the queue had nothing to give.
    message = Message{};
    if (isCloseRequest(event)) {
        message.isQuit = true;
        message.wParam = 0;
    } else if (event.type == SDL_KEYDOWN) {
        recordKeyDown(event.key);
    }
    return true;
}

}  // namespace platform
