#pragma once

// How a program lives in the browser, which calls it back instead of letting it wait: main
// returns to the page early, frames are drawn when the browser shows one, and the end comes
// from a callback. Only the browser backend implements this.
namespace platform {

using FrameStep = bool (*)(void* user);  // true once the program should stop
using LoopEnded = void (*)(void* user);

// Calls step once per frame the browser shows until it returns true, then ended(user); returns
// at once. Closing the page runs one more step, which then sees the quit message.
void runFrameLoop(FrameStep step, LoopEnded ended, void* user);

// Leaves main while the program goes on through the page's callbacks.
[[noreturn]] void returnToPage();

// Ends the program from a callback: exit handlers run (the memory report), then the page
// shows how it ended.
[[noreturn]] void endProgram(int exitCode);

}  // namespace platform
