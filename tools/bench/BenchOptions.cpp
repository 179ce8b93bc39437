/*
 * Turns the command line of the benchmark into a BenchOptions. parse() walks the arguments once
 * from left to right through an OptionReader and writes the values into the options as it meets
 * them, so what is not mentioned keeps its default and a repeated option keeps its last value. The
 * helpers split and check the list of window sizes. The first bad argument ends the walk with
 * false, and options may then be partly filled.
 */
#include "bench/BenchOptions.h"

#include "common/OptionReader.h"

namespace {

constexpr int kMaxFrames = 100000;

// Accepts whole numbers from 1 up and writes side only on success.
bool parseSide(const std::string& text, int& side) {
    uint32_t number = 0;
    if (!OptionReader::isWholeNumber(text, number) || number == 0) {
        return false;
    }
    side = static_cast<int>(number);
    return true;
}

// Splits at the first x: 640x480 gives 640 and 480. When only the second half is bad the width is
// already stored, so size counts only if the result is true.
bool parseSize(const std::string& text, WindowSize& size) {
    const size_t cross = text.find('x');
    return cross != std::string::npos && parseSide(text.substr(0, cross), size.width) &&
           parseSide(text.substr(cross + 1), size.height);
}

// Replaces what sizes held, defaults included. In 640x480,1024x768 the comma is at 7, so the
// second item begins at 8 and runs to the end.
bool parseSizes(const std::string& list, std::vector<WindowSize>& sizes) {
    sizes.clear();
    size_t begin = 0;
    // The equals sign lets a trailing comma be noticed: for "640x480," begin becomes 8, the length
    // of the text, and the empty item there is refused. An empty list is refused the same way.
    while (begin <= list.size()) {
        const size_t comma = list.find(',', begin);
        const std::string item =
            list.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        WindowSize size;
        if (!parseSize(item, size)) {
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

bool parseSizesOf(const std::string& option, const std::string& list, std::vector<WindowSize>& sizes,
                  std::string& error) {
    if (!parseSizes(list, sizes)) {
        error = option + " takes WxH[,WxH...] with whole numbers from 1, not \"" + list + "\"";
        return false;
    }
    return true;
}

}  // namespace

const char* BenchOptions::usage() {
    return "usage: kovaro-bench [--sizes WxH[,WxH...]] [--frames N] [--effect NAME] [--json FILE]\n"
           "       kovaro-bench --checksum [--sizes WxH] [--effect NAME]\n"
           "       kovaro-bench --profile NAME [--sizes WxH] [--frames N] [--perf-fifo FIFO --perf-ack-fifo "
           "FIFO]\n"
           "Run in the folder that holds gfx/ and sound/. Renders offscreen (SDL offscreen, Mesa).\n"
           "  default        per effect: ms per frame (median, 10th-90th percentile), fps, the\n"
           "                 frame with its GL calls only recorded into a display list, and\n"
           "                 replayed; start-up, peak memory, allocations per frame\n"
           "  --checksum     hashes of the pixels and of the GL feedback of frames at fixed times\n"
           "  --profile      draws NAME's frames in a loop for a sampling profiler; with\n"
           "                 --perf-fifo, tells perf record (-D -1 --control fifo:FIFO,ACK) to sample\n"
           "                 only those frames (see tools/bench/profile-share.sh)\n";
}

bool BenchOptions::parse(int argc, char** argv, BenchOptions& options, std::string& error) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    OptionReader reader(arguments, error);
    while (!reader.done()) {
        const std::string option = reader.take();
        bool ok = true;
        if (option == "--help" || option == "-h") {
            // Help does not end the walk: a bad option after it still makes parse() fail, and a
            // later --checksum or --profile replaces the mode.
            options.mode = Mode::Help;
        } else if (option == "--checksum") {
            options.mode = Mode::Checksum;
        } else if (option == "--profile") {
            // Shares its field with --effect, so whichever stands later names the effect.
            ok = reader.takeValue(option, options.effect);
            options.mode = Mode::Profile;
        } else if (option == "--perf-fifo") {
            ok = reader.takeValue(option, options.perfFifo);
        } else if (option == "--perf-ack-fifo") {
            ok = reader.takeValue(option, options.perfAckFifo);
        } else if (option == "--sizes") {
            std::string list;
            // The list is examined only when takeValue() succeeded, so a missing value does not
            // get the message about the WxH form.
            ok = reader.takeValue(option, list) && parseSizesOf(option, list, options.sizes, error);
        } else if (option == "--frames") {
            ok = reader.takeNumber(option, 1, kMaxFrames, options.frames);
        } else if (option == "--effect") {
            ok = reader.takeValue(option, options.effect);
        } else if (option == "--json") {
            ok = reader.takeValue(option, options.jsonPath);
        } else {
            return reader.refuse(option);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}
