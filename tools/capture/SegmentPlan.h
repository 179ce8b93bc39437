#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a recording is shared among worker processes: contiguous runs of its frames, each
// starting on a frame whose time is a whole number of ms from the range's start (so that
// the worker's own schedule gives the same times), balanced by what each costs to draw,
// warm-up included, rather than by length.
class SegmentPlan {
public:
    // One effect's window and what a frame of it costs, in any unit shared by all; drawn
    // unseen in a warm-up, a frame costs warmUpShare of that.
    struct CostWindow {
        uint32_t start = 0;
        uint32_t end = 0;
        double frameCost = 0.0;
        double warmUpShare = 1.0;
    };
    struct Segment {
        uint32_t firstFrame = 0;
        uint32_t frameCount = 0;
        double cost = 0.0;  // warm-up included
        double warmUpCost = 0.0;
    };

    // The cost of a frame of the named effect (ms of CPU at 1920 x 1080, rendering only), and
    // the share of it that the same frame costs drawn unseen in a warm-up.
    static double frameCostOf(const std::string& effectName);
    static double warmUpShareOf(const std::string& effectName);

    // At most `jobs` segments covering frames [0, frameCount) of a range that starts at `from`
    // at `fps`: as many as end soonest on `cores` cores, each further worker adding its
    // warm-up to the work they share; one when the range starts off the millisecond grid.
    static std::vector<Segment> plan(uint32_t from, uint32_t frameCount, int fps, int jobs, int cores,
                                     const std::vector<CostWindow>& windows);

    // False where one process keeps all `cores` busy: then no plan shares the range, so the
    // demo need not be started to read its timeline.
    static bool canShare(int cores);

    // Frames that may start a segment are a multiple of this apart: fps / gcd(fps, 1000).
    static uint32_t cutStep(int fps);
};
