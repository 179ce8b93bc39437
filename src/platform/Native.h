#pragma once

#include <cstdint>

#include "platform/Keyboard.h"

// What each backend provides beneath the platform code that all backends share.
namespace platform::native {

// The system's millisecond counter; wraps at 2^32.
uint32_t milliseconds();

// The key's state as the system reports it: bit 15 while the key is down, bit 0 when it was
// pressed since the previous query (where the system keeps that record).
int keyState(Key key);

}  // namespace platform::native
