#pragma once

#include <cstdint>

// One line on standard error, rewritten in place: frames done, frames a second, time left.
// Only when standard error is a terminal; otherwise it stays quiet.
class ProgressLine {
public:
    ProgressLine();
    // Never prints: for work done inside another stage's line.
    static ProgressLine quiet();

    void begin(const char* stage, uint32_t total);
    void update(uint32_t done);
    // For work whose frames cost unequally: the time left follows the share of the work done.
    void update(uint32_t done, double shareDone);
    // Ends the line so that later messages start on a fresh one.
    void end();

private:
    void print(uint32_t done, double shareDone);

    bool enabled_;
    const char* stage_ = "";
    uint32_t total_ = 0;
    double startSeconds_ = 0.0;
    double lastPrintSeconds_ = 0.0;
    bool printed_ = false;
};
