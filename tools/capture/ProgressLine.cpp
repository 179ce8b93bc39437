/*
 * Keeps one progress line on standard error up to date. begin names the stage and restarts the
 * clock, update redraws the line at most about four times a second, and end closes it with a
 * newline if anything was drawn.
 */
#include "capture/ProgressLine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr double kRefreshSeconds = 0.25;

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine()
    : enabled_(isatty(STDERR_FILENO) != 0) {}

ProgressLine ProgressLine::quiet() {
    ProgressLine line;
    line.enabled_ = false;
    return line;
}

void ProgressLine::begin(const char* stage, uint32_t total) {
    stage_ = stage;
    total_ = total;
    startSeconds_ = wallSeconds();
    lastPrintSeconds_ = 0.0;
    printed_ = false;
}

void ProgressLine::update(uint32_t done) {
    update(done, total_ > 0 ? static_cast<double>(done) / total_ : 1.0);
}

void ProgressLine::update(uint32_t done, double shareDone) {
    if (!enabled_) {
        return;
    }
    const double now = wallSeconds();
    // Reaching the total bypasses the throttle, so the finished count is shown however soon it
    // follows the last redraw.
    if (now - lastPrintSeconds_ < kRefreshSeconds && done < total_) {
        return;
    }
    lastPrintSeconds_ = now;
    print(done, shareDone);
}

void ProgressLine::print(uint32_t done, double shareDone) {
    const double elapsed = wallSeconds() - startSeconds_;
    const double rate = elapsed > 0.0 ? done / elapsed : 0.0;
    // Scales the elapsed time by work left over work done: 30 s at a share of 0.25 gives 30 * 0.75
    // / 0.25 = 90 s, shown as 1:30.
    const double left = shareDone > 0.0 ? elapsed * (1.0 - shareDone) / shareDone : 0.0;
    const int minutes = static_cast<int>(left) / 60;
    const int seconds = static_cast<int>(left) % 60;
    std::fprintf(stderr, "\r%s: %u/%u frames, %.1f frames/s, %d:%02d left   ", stage_, done, total_, rate,
                 minutes, seconds);
    std::fflush(stderr);
    printed_ = true;
}

void ProgressLine::end() {
    if (enabled_ && printed_) {
        std::fputc('\n', stderr);
        printed_ = false;
    }
}
