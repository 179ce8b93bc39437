#pragma once

#include <cstdint>
#include <ctime>

#include "platform/Keyboard.h"

// What each backend provides beneath the platform code that all backends share.
namespace platform::native {

// The system's millisecond counter; wraps at 2^32.
uint32_t milliseconds();

// The key's state as the system reports it: bit 15 while the key is down, bit 0 when it was
// pressed since the previous query (where the system keeps that record).
int keyState(Key key);

// True when address lies in the program's own code rather than in a library's inside the
// process (GL driver, dialog toolkit, the C++ runtime's compiled part). Where the program is
// one image with its runtime (linked statically, or one WebAssembly module) every caller is
// its own. Called from operator new, even during static initialisation: it allocates nothing.
bool isOwnCode(const void* address);

// The local time, from the system's thread-safe conversion.
std::tm localTime(std::time_t time);

}  // namespace platform::native
