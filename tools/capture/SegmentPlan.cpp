#include "capture/SegmentPlan.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;
// The costs are ms of CPU at 1920 x 1080 (kovaro-capture --render-only over 10 s of each
// effect, and the same 10 s drawn unseen before a range).
// Reading a frame back and encoding it.
constexpr double kWriteCost = 60.0;
// A frame between effects: a clear.
constexpr double kGapCost = 13.0;
// Starting the demo again, as each run does and again at each effect start within it.
constexpr double kStartCost = 1500.0;
// A warm-up frame is drawn unseen, not rasterized; samples come one a second of earlier demo.
constexpr uint32_t kSamplePeriod = 1000;
constexpr int kBisections = 60;
// One process keeps at most about this many cores busy (llvmpipe's threads, the encoder):
// measured 2569 s of CPU in 490 s at 1440 x 1080 on 15 cores.
constexpr double kSpeedUpOfOneProcess = 2.5;
// A worker keeps about this many cores busy for each llvmpipe thread it is given: a run of 2
// threads among 6 workers drew 586 s of CPU in 365 s.
constexpr double kSpeedUpPerThread = 0.8;

struct NamedCost {
    const char* name;
    double cost;
    double warmUpShare;
};

constexpr NamedCost kCosts[] = {
    {"idea", 77.6, 0.19},      {"palikka", 209.3, 0.19}, {"boxworld", 165.3, 0.07}, {"system", 276.1, 0.14},
    {"wormhole", 285.3, 0.09}, {"paths", 188.3, 0.08},   {"death", 252.1, 0.05},    {"life", 169.2, 0.07},
};
constexpr double kUnknownCost = 200.0;
constexpr double kUnknownWarmUpShare = 0.2;

class CostModel {
public:
    CostModel(uint32_t from, int fps, const std::vector<SegmentPlan::CostWindow>& windows)
        : from_(from),
          fps_(fps),
          windows_(windows) {}

    uint32_t timeOf(uint32_t frame) const {
        return from_ + static_cast<uint32_t>(frame * kMillisecondsPerSecond / static_cast<uint64_t>(fps_));
    }

    double drawCost(uint32_t time) const {
        for (const SegmentPlan::CostWindow& window : windows_) {
            if (window.start < time && time < window.end) {
                return window.frameCost;
            }
        }
        return kGapCost;
    }

    // A start, the samples up to the effect's start, then every frame of the effect before
    // `time`, all unseen.
    double warmUpCost(uint32_t time) const {
        uint32_t effectStart = 0;
        double effectFrameCost = kGapCost;
        double samples = 0.0;
        for (const SegmentPlan::CostWindow& window : windows_) {
            const double unseen = window.frameCost * window.warmUpShare;
            if (window.start <= time && window.start >= effectStart) {
                effectStart = window.start;
                effectFrameCost = unseen;
            }
            if (window.end <= time) {
                samples += static_cast<double>((window.end - window.start) / kSamplePeriod + 2) * unseen;
            }
        }
        const double frames =
            static_cast<double>(static_cast<uint64_t>(time - effectStart) * fps_ / kMillisecondsPerSecond) *
            effectFrameCost;
        return kStartCost + samples + frames;
    }

private:
    uint32_t from_;
    int fps_;
    const std::vector<SegmentPlan::CostWindow>& windows_;
};

// The fewest segments, none dearer than `limit`, and where they start; false when that needs
// more than `jobs`. A segment starting at frame j costs its warm-up there and its frames;
// segments may end only where the next may start (a multiple of `step`) or at the end.
// The starts are visited in order, each handing its reach to the starts not yet reached:
// with the segment's reach growing with its start, the first to reach one uses fewest.
bool cutWithin(const CostModel& model, const std::vector<double>& prefix, uint32_t step, int jobs,
               double limit, std::vector<SegmentPlan::Segment>& segments) {
    segments.clear();
    const uint32_t frames = static_cast<uint32_t>(prefix.size() - 1);
    std::vector<uint32_t> ends;  // every place a segment may end: the next one's start, or the end
    for (uint32_t frame = step; frame < frames; frame += step) {
        ends.push_back(frame);
    }
    ends.push_back(frames);
    constexpr int kUnreached = -1;
    std::vector<int> count(ends.size(), kUnreached);
    std::vector<size_t> from(ends.size(), 0);
    size_t reached = 0;  // ends [0, reached) have a count
    for (size_t start = 0; start <= ends.size(); ++start) {
        // start 0 is frame 0; start s > 0 is ends[s - 1]
        const uint32_t first = start == 0 ? 0 : ends[start - 1];
        const int used = start == 0 ? 0 : count[start - 1];
        if (used == kUnreached || first >= frames) {
            continue;
        }
        const double warmUp = start == 0 ? 0.0 : model.warmUpCost(model.timeOf(first));
        for (size_t end = std::max(reached, start); end < ends.size(); ++end) {
            if (warmUp + prefix[ends[end]] - prefix[first] > limit) {
                break;
            }
            count[end] = used + 1;
            from[end] = start;
            reached = end + 1;
        }
    }
    if (count.back() == kUnreached || count.back() > jobs) {
        return false;
    }
    for (size_t end = ends.size() - 1;;) {
        const size_t start = from[end];
        const uint32_t first = start == 0 ? 0 : ends[start - 1];
        const double warmUp =
            start == 0 ? model.warmUpCost(model.timeOf(0)) : model.warmUpCost(model.timeOf(first));
        segments.insert(segments.begin(),
                        SegmentPlan::Segment{first, ends[end] - first,
                                             prefix[ends[end]] - prefix[first] + (start == 0 ? 0.0 : warmUp),
                                             warmUp});
        if (start == 0) {
            break;
        }
        end = start - 1;
    }
    return true;
}

}  // namespace

double SegmentPlan::frameCostOf(const std::string& effectName) {
    for (const NamedCost& named : kCosts) {
        if (effectName == named.name) {
            return named.cost;
        }
    }
    return kUnknownCost;
}

double SegmentPlan::warmUpShareOf(const std::string& effectName) {
    for (const NamedCost& named : kCosts) {
        if (effectName == named.name) {
            return named.warmUpShare;
        }
    }
    return kUnknownWarmUpShare;
}

uint32_t SegmentPlan::cutStep(int fps) {
    return static_cast<uint32_t>(fps / std::gcd(fps, static_cast<int>(kMillisecondsPerSecond)));
}

// Any share's work, warm-ups included, is at least the whole spread over the cores.
bool SegmentPlan::canShare(int cores) { return cores > kSpeedUpOfOneProcess; }

std::vector<SegmentPlan::Segment> SegmentPlan::plan(uint32_t from, uint32_t frameCount, int fps, int jobs,
                                                    int cores, const std::vector<CostWindow>& windows) {
    const CostModel model(from, fps, windows);
    std::vector<double> frameCosts(frameCount);
    for (uint32_t frame = 0; frame < frameCount; ++frame) {
        frameCosts[frame] = model.drawCost(model.timeOf(frame)) + kWriteCost;
    }
    const double total = std::accumulate(frameCosts.begin(), frameCosts.end(), model.warmUpCost(from));
    // A range off the grid is drawn by one worker: its frames are not those of a recording
    // from 0, so no other worker could start where it stands.
    const bool onGrid =
        static_cast<uint64_t>(from) * static_cast<uint64_t>(fps) % kMillisecondsPerSecond == 0;
    if (jobs <= 1 || !onGrid || frameCount == 0) {
        return {Segment{0, frameCount, total, model.warmUpCost(from)}};
    }
    // The first segment also carries the warm-up of the range's own start.
    frameCosts[0] += model.warmUpCost(from);
    std::vector<double> prefix(frameCount + 1, 0.0);
    for (uint32_t frame = 0; frame < frameCount; ++frame) {
        prefix[frame + 1] = prefix[frame] + frameCosts[frame];
    }
    // Each further worker adds its warm-up to the work the cores share: take the number of
    // workers whose slowest segment, or their whole work spread over the cores, ends first.
    std::vector<Segment> best = {Segment{0, frameCount, total, model.warmUpCost(from)}};
    double bestWall = total / kSpeedUpOfOneProcess;
    std::vector<Segment> segments;
    for (int count = 2; count <= jobs; ++count) {
        double low = 0.0;
        double high = total * 2.0;
        std::vector<Segment> found;
        for (int i = 0; i < kBisections; ++i) {
            const double middle = (low + high) / 2.0;
            if (cutWithin(model, prefix, cutStep(fps), count, middle, segments)) {
                high = middle;
                found = segments;
            } else {
                low = middle;
            }
        }
        if (found.empty()) {
            continue;
        }
        double slowest = 0.0;
        double work = 0.0;
        for (const Segment& segment : found) {
            slowest = std::max(slowest, segment.cost);
            work += segment.cost;
        }
        const double threadsEach = std::max(1.0, static_cast<double>(cores / count));
        const double speedUp = std::clamp(threadsEach * kSpeedUpPerThread, 1.0, kSpeedUpOfOneProcess);
        const double wall = std::max(slowest / speedUp, work / cores);
        if (wall < bestWall) {
            bestWall = wall;
            best = found;
        }
    }
    return best;
}
