/*
 * Turns finished measurements into text: a table for people and a JSON document for programs, both
 * written to a FILE that is neither opened nor closed here. The object takes over the machine
 * facts and the results for each window size when it is built, and the printing methods only read
 * them. describeMachine() gathers those facts beforehand. With exactly two sizes the table also
 * estimates which part of the processor time grows with the pixel count; the JSON leaves that
 * estimate out.
 */
#include "bench/BenchReport.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kKilobytesPerMegabyte = 1024.0;

// Writes one key with its object and no comma or line break around it; the caller puts the
// separators.
void writeStatistics(FILE* out, const char* key, const FrameStatistics& statistics) {
    std::fprintf(
        out,
        "\"%s\": {\"median_ms\": %.3f, \"p10_ms\": %.3f, \"p90_ms\": %.3f, \"min_ms\": %.3f, \"frames\": %d}",
        key, statistics.median, statistics.low, statistics.high, statistics.minimum, statistics.count);
}

}  // namespace

BenchReport::BenchReport(MachineInfo machine, std::vector<SizeResult> sizes)
    : machine_(std::move(machine)),
      sizes_(std::move(sizes)) {}

// Needs a current GL context: without one glGetString gives null and the renderer is reported as
// unknown. The table calls the load average the one at start, so this belongs before the
// measuring, which would raise it.
MachineInfo BenchReport::describeMachine(int framesPerMode) {
    MachineInfo machine;
    const GLubyte* const renderer = glGetString(GL_RENDERER);
    machine.renderer = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "unknown";
    machine.cores = sysconf(_SC_NPROCESSORS_ONLN);
    double load[1] = {0.0};
    // getloadavg returns the number of samples it filled in, or -1, so any result but 1 keeps the
    // default of loadAverage.
    if (getloadavg(load, 1) == 1) {
        machine.loadAverage = load[0];
    }
    machine.framesPerMode = framesPerMode;
    return machine;
}

// Solves cost = fixed + pixels * perPixel from two sizes. Example: 640 x 480 is 307200 pixels at
// 5.00 ms and 1024 x 768 is 786432 at 8.12 ms; 3.12 ms over 479232 more pixels makes 2.00 ms of
// fill for the small size and leaves 3.00 ms fixed. The index effect must be valid in both
// results.
BenchReport::CostSplit BenchReport::splitCost(const SizeResult& small, const SizeResult& large,
                                              size_t effect) {
    CostSplit split;
    // The cast comes before the multiplication, so the product is formed in double and cannot
    // overflow an int.
    const double smallPixels = static_cast<double>(small.size.width) * small.size.height;
    const double largePixels = static_cast<double>(large.size.width) * large.size.height;
    // Without growth there is no slope to compute, and equal pixel counts would divide by zero.
    if (largePixels <= smallPixels) {
        return split;
    }
    const double smallCost = small.effects[effect].fullProcessor.median;
    const double largeCost = large.effects[effect].fullProcessor.median;
    // When noise makes the larger window come out cheaper, the slope and the fill are negative and
    // the fixed part exceeds the whole cost.
    const double perPixel = (largeCost - smallCost) / (largePixels - smallPixels);
    split.fillMilliseconds = perPixel * smallPixels;
    split.fixedMilliseconds = smallCost - split.fillMilliseconds;
    return split;
}

void BenchReport::printBounds(FILE* out) const {
    // The split needs two points, and effects are paired by index, so both sizes must list the
    // same effects in the same order. The smaller size has to come first, as it does in the
    // defaults of BenchOptions.
    if (sizes_.size() != 2 || sizes_[0].effects.size() != sizes_[1].effects.size()) {
        return;
    }
    const SizeResult& small = sizes_[0];
    std::fprintf(out, "\nprocessor ms per frame at %d x %d, split by the growth to %d x %d\n",
                 small.size.width, small.size.height, sizes_[1].size.width, sizes_[1].size.height);
    std::fprintf(out, "%-10s %9s %9s %9s  %s\n", "effect", "cpu ms", "fixed", "fill", "bound by");
    for (size_t e = 0; e < small.effects.size(); ++e) {
        // An even split is labelled fill, since only a larger fixed part counts as vertices and
        // primitives.
        const CostSplit split = splitCost(small, sizes_[1], e);
        std::fprintf(out, "%-10s %9.1f %9.1f %9.1f  %s\n", small.effects[e].name.c_str(),
                     small.effects[e].fullProcessor.median, split.fixedMilliseconds, split.fillMilliseconds,
                     split.fixedMilliseconds > split.fillMilliseconds ? "vertices and primitives" : "fill");
    }
}

void BenchReport::printTable(FILE* out) const {
    std::fprintf(out, "renderer: %s, %ld cores, load average %.1f at start, %d frames per effect and mode\n",
                 machine_.renderer.c_str(), machine_.cores, machine_.loadAverage, machine_.framesPerMode);
    for (const SizeResult& size : sizes_) {
        std::fprintf(out, "\n%d x %d\n", size.size.width, size.size.height);
        std::fprintf(out, "%-10s %9s %13s %6s %9s %9s %9s %7s %7s\n", "effect", "ms/frame", "p10-p90", "fps",
                     "cpu ms", "recorded", "replayed", "allocs", "effect");
        for (const EffectResult& effect : size.effects) {
            // The two percentiles are joined into one string first, so that the column can be
            // padded as a whole.
            char spread[32];
            std::snprintf(spread, sizeof(spread), "%.1f-%.1f", effect.full.low, effect.full.high);
            std::fprintf(out, "%-10s %9.1f %13s %6.1f %9.1f %9.1f %9.1f %7.1f %7.1f\n", effect.name.c_str(),
                         effect.full.median, spread, effect.full.framesPerSecond(),
                         effect.fullProcessor.median, effect.recorded.median, effect.replayed.median,
                         effect.allocationsPerFrame, effect.effectAllocationsPerFrame);
        }
        // A negative value stands for a time that is not known, and the line is then left out.
        if (size.processToFirstFrameSeconds >= 0.0) {
            std::fprintf(out, "process start to first frame: %.0f ms\n",
                         size.processToFirstFrameSeconds * kMillisecondsPerSecond);
        }
        // Times held in seconds are printed in milliseconds: 0.25 gives 250 ms. The cast makes the
        // allocation count fit %llu whatever integer type the field has.
        std::fprintf(out,
                     "start-up (window, pictures, effects, textures, font): %.0f ms (cpu %.0f ms), %llu own "
                     "allocations; first frame %.1f ms\n",
                     size.startUpSeconds * kMillisecondsPerSecond,
                     size.startUpProcessorSeconds * kMillisecondsPerSecond,
                     static_cast<unsigned long long>(size.startUpAllocations), size.firstFrameMilliseconds);
        std::fprintf(out, "peak resident memory so far: %.1f MiB\n",
                     static_cast<double>(size.peakResidentKilobytes) / kKilobytesPerMegabyte);
    }
    // Adds nothing unless there are two comparable sizes; the legend below is printed either way
    // and explains fixed and fill too.
    printBounds(out);
    std::fprintf(
        out, "\nms/frame: wall time of one frame until glFinish (median; p10-p90 spread); cpu ms: processor\n"
             "time of all threads in that frame; recorded: ms to run the frame with its GL calls\n"
             "compiled into a display list (our code runs, the driver records, nothing is drawn);\n"
             "replayed: ms for the driver to draw that list without our code; allocs: the\n"
             "program's own allocations per frame (operator new called from our code, the blocks\n"
             "the leak report would list; the GL driver's and the C++ runtime's are not counted),\n"
             "whole frame and the effect's update and render alone; start-up counts the same;\n"
             "fixed: processor time that does not grow with the window (vertices, primitives, our\n"
             "code); fill: the part that grows with the pixel count.\n");
}

// Builds the document piece by piece, so brackets and commas have to balance across separate
// calls. In both loops an element writes its comma before itself unless it is the first, which
// leaves none after the last.
void BenchReport::writeJson(FILE* out) const {
    std::fprintf(
        out, "{\n  \"renderer\": \"%s\", \"cores\": %ld, \"load_average\": %.2f, \"frames_per_mode\": %d,\n",
        machine_.renderer.c_str(), machine_.cores, machine_.loadAverage, machine_.framesPerMode);
    std::fprintf(out, "  \"sizes\": [");
    for (size_t s = 0; s < sizes_.size(); ++s) {
        const SizeResult& size = sizes_[s];
        std::fprintf(out,
                     "%s\n    {\"width\": %d, \"height\": %d, \"start_up_ms\": %.1f, "
                     "\"start_up_processor_ms\": %.1f, ",
                     s == 0 ? "" : ",", size.size.width, size.size.height,
                     size.startUpSeconds * kMillisecondsPerSecond,
                     size.startUpProcessorSeconds * kMillisecondsPerSecond);
        // This key is optional, so a program reading the file has to expect sizes without it.
        if (size.processToFirstFrameSeconds >= 0.0) {
            std::fprintf(out, "\"process_start_to_first_frame_ms\": %.1f, ",
                         size.processToFirstFrameSeconds * kMillisecondsPerSecond);
        }
        std::fprintf(out,
                     "\"start_up_allocations\": %llu, \"first_frame_ms\": %.2f, \"peak_resident_kib\": "
                     "%lld,\n      \"effects\": [",
                     static_cast<unsigned long long>(size.startUpAllocations), size.firstFrameMilliseconds,
                     static_cast<long long>(size.peakResidentKilobytes));
        for (size_t e = 0; e < size.effects.size(); ++e) {
            const EffectResult& effect = size.effects[e];
            std::fprintf(out,
                         "%s\n        {\"name\": \"%s\", \"fps\": %.2f, \"allocations_per_frame\": %.2f, "
                         "\"effect_allocations_per_frame\": %.2f,\n         ",
                         e == 0 ? "" : ",", effect.name.c_str(), effect.full.framesPerSecond(),
                         effect.allocationsPerFrame, effect.effectAllocationsPerFrame);
            writeStatistics(out, "full", effect.full);
            std::fprintf(out, ",\n         ");
            writeStatistics(out, "full_processor", effect.fullProcessor);
            std::fprintf(out, ",\n         ");
            writeStatistics(out, "recorded", effect.recorded);
            std::fprintf(out, ",\n         ");
            writeStatistics(out, "replayed", effect.replayed);
            std::fprintf(out, "}");
        }
        // Closes the effects array and then the object of this size, which the first fprintf of
        // the loop body opened.
        std::fprintf(out, "]}");
    }
    std::fprintf(out, "\n  ]\n}\n");
}
