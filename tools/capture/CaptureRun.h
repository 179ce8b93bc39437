#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "capture/CaptureOptions.h"

class FrameSchedule;

// One capture from start to finish: checks the output, starts the demo, draws the unseen
// warm-up frames, then draws, reads back and writes every frame of the range.
class CaptureRun {
public:
    enum ExitCode {
        kDone = 0,
        kFailed = 1,
        kInterrupted = 130,
    };

    explicit CaptureRun(const CaptureOptions& options)
        : options_(options) {}

    // Stops after the current frame once stopRequested is set (from a signal handler) and
    // still finishes the output with what was done.
    int execute(const volatile std::sig_atomic_t& stopRequested);

    static constexpr const char* kMusicPath = "sound/song.mp3";

private:
    bool checkOutput(std::string& error) const;
    void reportDone(uint32_t done, const FrameSchedule& schedule, double seconds) const;

    const CaptureOptions& options_;
};
