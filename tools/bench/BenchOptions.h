#pragma once

#include <string>
#include <vector>

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The command line of kovaro-bench.
struct BenchOptions {
    enum class Mode { Measure, Checksum, Profile, Help };

    Mode mode = Mode::Measure;
    std::vector<WindowSize> sizes = {{640, 480}, {1024, 768}};
    int frames = 30;
    std::string effect;  // only this effect; empty means all
    std::string jsonPath;
    std::string perfFifo;     // perf record's control pipe, for --profile
    std::string perfAckFifo;  // and its acknowledgement pipe  // empty: the JSON goes to standard output
                              // after the table

    // False with a reason in error when the command line makes no sense.
    static bool parse(int argc, char** argv, BenchOptions& options, std::string& error);
    static const char* usage();
};
