#include "platform/Native.h"

#include <chrono>

namespace platform::native {

uint32_t milliseconds() {
    using namespace std::chrono;
    const double seconds = duration<double>(steady_clock::now().time_since_epoch()).count();
    // Wraps like a 32-bit millisecond counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0));
}

// No keyboard: no key is ever down.
int keyState(Key) { return 0; }

}  // namespace platform::native
