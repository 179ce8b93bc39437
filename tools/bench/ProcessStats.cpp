/*
 * Reads this process's times and peak memory from the Linux clocks and /proc. The clock functions
 * return seconds as a double, and callers subtract two readings to get a duration.
 */
#include "bench/ProcessStats.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int kStartTimeField = 22;  // starttime in /proc/<pid>/stat, in clock ticks since boot

double secondsSinceBoot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process name in field 2 may hold spaces; the fields after it are counted from its ')'.
double processStartSinceBoot() {
    FILE* const file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr) {
        return 0.0;
    }
    char line[1024] = {};
    // One byte is held back for the terminator. fread does not stop at a newline, which a process
    // name may contain.
    const size_t length = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    line[length] = '\0';
    // The last ')' is the right one, since the name itself may contain brackets.
    const char* cursor = std::strrchr(line, ')');
    if (cursor == nullptr) {
        return 0.0;
    }
    int field = 2;
    unsigned long long startTicks = 0;
    // Each space moves on one field, so the loop stops on the first digit of field 22.
    while (*cursor != '\0' && field < kStartTimeField) {
        if (*cursor == ' ') {
            ++field;
        }
        ++cursor;
    }
    if (std::sscanf(cursor, "%llu", &startTicks) != 1) {
        return 0.0;
    }
    // At 100 ticks a second, 12345 ticks are 123.45 s.
    return static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

// Both values count from boot with suspended time included, which CLOCK_MONOTONIC would leave out.
double ProcessStats::secondsSinceProcessStart() { return secondsSinceBoot() - processStartSinceBoot(); }

int64_t ProcessStats::peakResidentKilobytes() {
    FILE* const file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return 0;
    }
    char line[256];
    long long kilobytes = 0;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        // Other lines fail to match the label and leave kilobytes at 0.
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1) {
            break;
        }
    }
    std::fclose(file);
    return kilobytes;
}

double ProcessStats::now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Threads add up: two threads busy for 10 ms use 20 ms, so this can grow faster than now().
double ProcessStats::processorSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}
