#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {

struct ClockSource {
    bool isVirtual = false;
    uint32_t virtualMilliseconds = 0;
};

ClockSource& source() {
    static ClockSource instance;
    return instance;
}

double secondsSinceEpochOfSteadyClock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

uint32_t Clock::milliseconds() {
    const ClockSource& clock = source();
    if (clock.isVirtual) {
        return clock.virtualMilliseconds;
    }
    // Wraps like a 32-bit millisecond counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(secondsSinceEpochOfSteadyClock() * 1000.0));
}

double Clock::preciseSeconds() {
    const ClockSource& clock = source();
    if (clock.isVirtual) {
        return clock.virtualMilliseconds * 0.001;
    }
    return secondsSinceEpochOfSteadyClock();
}

void Clock::useVirtual(uint32_t milliseconds) {
    source().isVirtual = true;
    source().virtualMilliseconds = milliseconds;
}

void Clock::setVirtual(uint32_t milliseconds) { source().virtualMilliseconds = milliseconds; }

void Clock::advanceVirtual(uint32_t milliseconds) { source().virtualMilliseconds += milliseconds; }

void Clock::useReal() { source().isVirtual = false; }

bool Clock::isVirtual() { return source().isVirtual; }

}  // namespace platform
