#pragma once

#include <mutex>

#include "platform/SpinLock.h"

namespace platform {

// A mutex that is constant-initialised and trivially destroyed, so that it serves before any
// constructor has run and after every destructor. The threads libraries of Windows and of the
// browser have no such mutex; the spin lock stands in there.
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
using StaticMutex = SpinLock;
#else
using StaticMutex = std::mutex;
#endif

}  // namespace platform
