#pragma once

#include <cstdint>

// What the operating system knows about this process: how long ago it started and the most
// resident memory it has had.
class ProcessStats {
public:
    // Seconds since the kernel started this process (exec included), from /proc.
    static double secondsSinceProcessStart();
    // VmHWM, the peak resident set, in kibibytes; 0 when unknown.
    static int64_t peakResidentKilobytes();
    // Wall clock seconds on a monotonic clock.
    static double now();
    // Processor seconds used by all the process's threads so far.
    static double processorSeconds();
};
