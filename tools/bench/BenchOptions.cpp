/*
 * Turns the command line of the benchmark into a BenchOptions, starting from the defaults its
 * caller passes in. One pass over the arguments changes only the fields that are named, and a
 * later option overrides an earlier one for the same field. The first argument that cannot be used
 * ends the pass with a message, which leaves the fields set before it changed.
 */
#include "bench/BenchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxFrames = 100000;

// Asks sscanf for one character more than a size has: "640x480" fills two fields and passes, while
// "640x480a" fills three and is refused. Zero and negative sides are refused too.
bool parseSize(const char* text, WindowSize& size) {
    char tail = '\0';
    return std::sscanf(text, "%dx%d%c", &size.width, &size.height, &tail) == 2 &&
           size.width > 0 && size.height > 0;
}

bool parseSizes(const char* text, std::vector<WindowSize>& sizes) {
    // The list replaces the default sizes instead of adding to them.
    sizes.clear();
    std::string list = text;
    size_t begin = 0;
    // The comparison includes the end of the text, so an empty item after a trailing comma is
    // still parsed: "640x480," fails instead of passing as one size.
    while (begin <= list.size()) {
        const size_t comma = list.find(',', begin);
        const std::string item = list.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        WindowSize size;
        if (!parseSize(item.c_str(), size)) {
            return false;
        }
        sizes.push_back(size);
        if (comma == std::string::npos) {
            break;
        }
        begin = comma + 1;
    }
    return !sizes.empty();
}

}  // namespace

const char* BenchOptions::usage() {
    return "usage: kovaro-bench [--sizes WxH[,WxH...]] [--frames N] [--effect NAME] [--json FILE]\n"
           "       kovaro-bench --checksum [--sizes WxH] [--effect NAME]\n"
           "       kovaro-bench --profile NAME [--sizes WxH] [--frames N] [--perf-fifo FIFO --perf-ack-fifo FIFO]\n"
           "Run in the folder that holds gfx/ and sound/. Renders offscreen (SDL offscreen, Mesa).\n"
           "  default        per effect: ms per frame (median, 10th-90th percentile), fps, the\n"
           "                 frame with its GL calls only recorded into a display list, and\n"
           "                 replayed; start-up, peak memory, allocations per frame\n"
           "  --checksum     hashes of the pixels and of the GL feedback of frames at fixed times\n"
           "  --profile      draws NAME's frames in a loop for a sampling profiler; with\n"
           "                 --perf-fifo, tells perf record (-D -1 --control fifo:FIFO,ACK) to sample\n"
           "                 only those frames (see tools/bench/profile-share.sh)\n";
}

// Help is only a mode here: parsing goes on after it, so a bad option later on the line still
// returns false.
bool BenchOptions::parse(int argc, char** argv, BenchOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* const argument = argv[i];
        // An option that needs a value but stands last matches none of the branches below and ends
        // up in the final error.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            options.mode = Mode::Help;
        } else if (std::strcmp(argument, "--checksum") == 0) {
            options.mode = Mode::Checksum;
        } else if (std::strcmp(argument, "--profile") == 0 && hasValue) {
            options.mode = Mode::Profile;
            // Shares its field with --effect, so whichever of the two comes last names the effect.
            options.effect = argv[++i];
        } else if (std::strcmp(argument, "--perf-fifo") == 0 && hasValue) {
            options.perfFifo = argv[++i];
        } else if (std::strcmp(argument, "--perf-ack-fifo") == 0 && hasValue) {
            options.perfAckFifo = argv[++i];
        } else if (std::strcmp(argument, "--sizes") == 0 && hasValue) {
            if (!parseSizes(argv[++i], options.sizes)) {
                // The index has already moved to the value, so the message quotes the rejected
                // text and not the option.
                error = std::string("bad size list: ") + argv[i];
                return false;
            }
        } else if (std::strcmp(argument, "--frames") == 0 && hasValue) {
            // Text without a leading number becomes 0 in atoi, which the lower bound then rejects.
            options.frames = std::atoi(argv[++i]);
            if (options.frames < 1 || options.frames > kMaxFrames) {
                error = std::string("bad frame count: ") + argv[i];
                return false;
            }
        } else if (std::strcmp(argument, "--effect") == 0 && hasValue) {
            options.effect = argv[++i];
        } else if (std::strcmp(argument, "--json") == 0 && hasValue) {
            options.jsonPath = argv[++i];
        } else {
            error = std::string("unknown or incomplete option: ") + argument;
            return false;
        }
    }
    return true;
}
