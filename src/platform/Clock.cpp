/*
 * Answers time queries from either the real clock or a settable virtual one, chosen by a flag in
 * one shared source. In real mode the two queries read different clocks, so their values should
 * not be mixed; in virtual mode both come from the same counter.
 */
#include "platform/Clock.h"

#include <chrono>

#include "platform/Native.h"

namespace platform {

namespace {

struct ClockSource {
    bool isVirtual = false;
    uint32_t virtualMilliseconds = 0;
};

// Built on first use, so it is ready even for a call during static initialisation.
ClockSource& source() {
    static ClockSource instance;
    return instance;
}

// The steady clock's epoch is unspecified: only differences between readings mean anything.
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
    return native::milliseconds();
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

// Leaves the mode alone; in real mode the value stays unseen, and useVirtual overwrites it.
void Clock::setVirtual(uint32_t milliseconds) { source().virtualMilliseconds = milliseconds; }

void Clock::advanceVirtual(uint32_t milliseconds) { source().virtualMilliseconds += milliseconds; }

void Clock::useReal() { source().isVirtual = false; }

bool Clock::isVirtual() { return source().isVirtual; }

}  // namespace platform
