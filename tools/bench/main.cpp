// kovaro-bench: how fast the demo's effects draw without a GPU, and proof that a speed change
// draws the same frames. See README, "Performance".
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchOptions.h"
#include "bench/BenchReport.h"
#include "bench/EffectBenchmark.h"
#include "bench/FrameChecksum.h"
#include "bench/ProcessStats.h"
#include "diag/MemoryTracker.h"
#include "session/HeadlessDemo.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// An empty name selects the whole timeline in its own order. Otherwise the name must match
// exactly, and no match gives an empty list, which measure() and profile() report as an error.
std::vector<TimelineEntry> selectedEffects(const HeadlessDemo& session, const std::string& only) {
    std::vector<TimelineEntry> effects;
    for (const TimelineEntry& entry : session.timeline()) {
        if (only.empty() || entry.name == only) {
            effects.push_back(entry);
        }
    }
    return effects;
}

bool startSession(HeadlessDemo& session, const WindowSize& size) {
    std::string error;
    if (!session.start(size.width, size.height, error)) {
        std::fprintf(stderr, "kovaro-bench: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Seconds from exec to main, taken before anything else runs.
struct LaunchTime {
    double processToMain;
    // A reading of ProcessStats::now(), which is only useful when subtracted from a later one.
    double mainStart;
};

// Each size gets a session of its own, which ends with its turn of the loop, before the next one
// starts. The report is printed after the last size, so a failure on the way leaves nothing on
// standard output.
int measure(const BenchOptions& options, const LaunchTime& launch) {
    std::vector<SizeResult> results;
    MachineInfo machine;
    for (size_t s = 0; s < options.sizes.size(); ++s) {
        SizeResult result;
        result.size = options.sizes[s];
        HeadlessDemo session;
        const double startBegin = ProcessStats::now();
        const double startProcessorBegin = ProcessStats::processorSeconds();
        const uint64_t allocationsBefore = MemoryTracker::process().ownAllocationCount();
        if (!startSession(session, result.size)) {
            return 1;
        }
        result.startUpSeconds = ProcessStats::now() - startBegin;
        result.startUpProcessorSeconds = ProcessStats::processorSeconds() - startProcessorBegin;
        result.startUpAllocations = MemoryTracker::process().ownAllocationCount() - allocationsBefore;
        const std::vector<TimelineEntry> effects = selectedEffects(session, options.effect);
        if (effects.empty()) {
            std::fprintf(stderr, "kovaro-bench: no effect named \"%s\"\n", options.effect.c_str());
            return 1;
        }
        // This must stay ahead of the benchmark's warm-up: it times the first frame drawn in the
        // new session, with whatever is set up on first use.
        const double frameBegin = ProcessStats::now();
        session.drawFrame(EffectBenchmark::frameTime(effects.front(), 0, options.frames));
        HeadlessDemo::finish();
        const double frameEnd = ProcessStats::now();
        result.firstFrameMilliseconds = (frameEnd - frameBegin) * kMillisecondsPerSecond;
        if (s == 0) {
            // The two launch values come from clocks with different origins, so only durations are
            // added: 0.02 s up to main and 1.5 s from there to the end of the frame give 1.52 s.
            result.processToFirstFrameSeconds = launch.processToMain + (frameEnd - launch.mainStart);
            machine = BenchReport::describeMachine(options.frames);
        }
        // Built after the session has started and destroyed before it, so the display list is
        // created and deleted while the session exists.
        EffectBenchmark benchmark(session, options.frames);
        for (const TimelineEntry& effect : effects) {
            // Progress goes to standard error, which keeps standard output for the table and the
            // JSON.
            std::fprintf(stderr, "%d x %d: %s\n", result.size.width, result.size.height, effect.name.c_str());
            result.effects.push_back(benchmark.measure(effect));
        }
        // The peak belongs to the process, not to this size: it does not fall back when a session
        // ends, so a later size includes what earlier ones reached.
        result.peakResidentKilobytes = ProcessStats::peakResidentKilobytes();
        results.push_back(std::move(result));
    }
    const BenchReport report(machine, std::move(results));
    report.printTable(stdout);
    if (options.jsonPath.empty()) {
        std::printf("\n");
        report.writeJson(stdout);
        return 0;
    }
    FILE* const json = std::fopen(options.jsonPath.c_str(), "w");
    if (json == nullptr) {
        std::fprintf(stderr, "kovaro-bench: cannot write %s\n", options.jsonPath.c_str());
        return 1;
    }
    report.writeJson(json);
    std::fclose(json);
    return 0;
}

// Only the first size is used, so the sizes list must not be empty.
int checksum(const BenchOptions& options) {
    HeadlessDemo session;
    if (!startSession(session, options.sizes.front())) {
        return 1;
    }
    FrameChecksum checksums(session);
    uint64_t combined = 0;
    for (const TimelineEntry& effect : selectedEffects(session, options.effect)) {
        // The total so far is hashed with the effect's hash as the seed, so every effect enters
        // the result and their order counts too.
        combined = FrameChecksum::hashBytes(&combined, sizeof(combined), checksums.printEffect(effect));
    }
    std::printf("all %d x %d     %016" PRIx64 "\n", session.width(), session.height(), combined);
    return 0;
}

int profile(const BenchOptions& options) {
    HeadlessDemo session;
    if (!startSession(session, options.sizes.front())) {
        return 1;
    }
    const std::vector<TimelineEntry> effects = selectedEffects(session, options.effect);
    if (effects.empty()) {
        std::fprintf(stderr, "kovaro-bench: no effect named \"%s\"\n", options.effect.c_str());
        return 1;
    }
    EffectBenchmark benchmark(session, options.frames);
    // The control only points into the strings of options, which main() keeps alive throughout the
    // run.
    ProfilerControl control;
    if (!options.perfFifo.empty()) {
        control.commands = options.perfFifo.c_str();
        // Without an acknowledgement pipe the commands are still sent, but nothing waits for an
        // answer.
        control.acknowledgements = options.perfAckFifo.empty() ? nullptr : options.perfAckFifo.c_str();
    }
    // One effect is profiled: the first of those selected.
    benchmark.profile(effects.front(), options.frames, control);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must stay the first statement, or later work would count as launch time. The braces evaluate
    // left to right, so the two readings are taken back to back.
    const LaunchTime launch{ProcessStats::secondsSinceProcessStart(), ProcessStats::now()};
    BenchOptions options;
    std::string error;
    if (!BenchOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "kovaro-bench: %s\n%s", error.c_str(), BenchOptions::usage());
        // Exit code 2 marks a bad command line; a run that fails returns 1.
        return 2;
    }
    switch (options.mode) {
        case BenchOptions::Mode::Help: std::printf("%s", BenchOptions::usage()); return 0;
        case BenchOptions::Mode::Checksum: return checksum(options);
        case BenchOptions::Mode::Profile: return profile(options);
        case BenchOptions::Mode::Measure: break;
    }
    return measure(options, launch);
}
