#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchOptions.h"
#include "bench/EffectBenchmark.h"

// Everything measured at one window size.
struct SizeResult {
    WindowSize size;
    double startUpSeconds = 0.0;               // services created and the demo started, no dialog
    double startUpProcessorSeconds = 0.0;      // processor time of all threads during the start-up
    double processToFirstFrameSeconds = -1.0;  // from exec to the first finished frame; first size only
    double firstFrameMilliseconds = 0.0;
    uint64_t startUpAllocations = 0;    // the program's own allocations during the start-up
    int64_t peakResidentKilobytes = 0;  // the process's peak so far
    std::vector<EffectResult> effects;
};

// The conditions of the run, so that figures from different machines are not compared blindly.
struct MachineInfo {
    std::string renderer;
    long cores = 0;
    double loadAverage = 0.0;  // one-minute load average when the run started
    int framesPerMode = 0;
};

// The results as a table for people and as JSON for comparing commits.
class BenchReport {
public:
    BenchReport(MachineInfo machine, std::vector<SizeResult> sizes);

    void printTable(FILE* out) const;
    void writeJson(FILE* out) const;

    static MachineInfo describeMachine(int framesPerMode);

    // Splits an effect's processor time per frame, measured at two sizes, into a part that
    // does not depend on the window size (vertices, primitives, our code) and a part that
    // grows with the pixel count (fill): cpu = fixed + perPixel * pixels.
    struct CostSplit {
        double fixedMilliseconds = 0.0;
        double fillMilliseconds = 0.0;  // at the first size
    };
    static CostSplit splitCost(const SizeResult& small, const SizeResult& large, size_t effect);

private:
    void printBounds(FILE* out) const;

    MachineInfo machine_;
    std::vector<SizeResult> sizes_;
};
