#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "capture/CaptureOptions.h"
#include "capture/SegmentPlan.h"

// A recording shared among worker processes of this program, each drawing one run of
// frames with --jobs 1 into a video of its own without sound (or its numbers of the PNG
// frames); the videos are then joined without re-encoding and the music is added once, so
// no join inserts or drops a sample. Ctrl-C reaches the workers too (one process group):
// each ends its run where it stands, and the runs are kept up to the first short one.
class ParallelCapture {
public:
    explicit ParallelCapture(const CaptureOptions& options)
        : options_(options) {}

    // False when the range is better drawn by one process (short, off the grid, one core).
    bool plan(std::string& error);
    int execute(const volatile std::sig_atomic_t& stopRequested);

    // The environment variable naming the descriptor a worker reports its frames on.
    static constexpr const char* kProgressVariable = "KOVARO_CAPTURE_PROGRESS_FD";
    // A worker's share of the cores for its video encoder.
    static constexpr const char* kEncoderThreadsVariable = "KOVARO_CAPTURE_ENCODER_THREADS";
    static int defaultJobs();

private:
    struct Worker;

    bool startWorker(size_t index, Worker& worker, std::string& error) const;
    std::vector<std::string> workerArguments(size_t index) const;
    std::string partPath(size_t index) const;
    void followWorkers(std::vector<Worker>& workers, const volatile std::sig_atomic_t& stopRequested) const;
    int join(const std::vector<Worker>& workers, double seconds,
             const volatile std::sig_atomic_t& stopRequested);

    const CaptureOptions& options_;
    std::vector<SegmentPlan::Segment> segments_;
    std::string partsFolder_;
};
