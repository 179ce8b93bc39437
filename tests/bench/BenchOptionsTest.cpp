/*
 * Feeds command lines to BenchOptions::parse and checks either the options that come out or that a
 * refusal brings a message. One table holds accepted and refused lines alike, and a single loop
 * walks it through a helper that supplies the program name. A separate test pins the exact message
 * for one refused line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/BenchOptions.h"

namespace {

// The fields after accepted are compared only when it is true; refused rows just fill them in.
struct OptionsCase {
    std::vector<const char*> arguments;
    bool accepted;
    BenchOptions::Mode mode;
    std::vector<WindowSize> sizes;
    int frames;
    std::string effect;
};

// Takes the arguments by value, so putting the program name in front leaves the table's row
// unchanged. {"--frames", "5"} reaches the parser as three entries.
bool parse(std::vector<const char*> arguments, BenchOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "kovaro-bench");
    return BenchOptions::parse(static_cast<int>(arguments.size()), const_cast<char**>(arguments.data()),
                               options, error);
}

// What a line without --sizes must give, in this order. It has to stay above kCases, whose rows
// copy it while being initialised.
const std::vector<WindowSize> kBothSizes = {{640, 480}, {1024, 768}};

const OptionsCase kCases[] = {
    {{}, true, BenchOptions::Mode::Measure, kBothSizes, 30, ""},
    {{"--sizes", "800x600", "--frames", "5"}, true, BenchOptions::Mode::Measure, {{800, 600}}, 5, ""},
    {{"--sizes", "640x480,1024x768,320x200"},
     true,
     BenchOptions::Mode::Measure,
     {{640, 480}, {1024, 768}, {320, 200}},
     30,
     ""},
    {{"--checksum", "--effect", "life"}, true, BenchOptions::Mode::Checksum, kBothSizes, 30, "life"},
    {{"--profile", "palikka", "--frames", "12"},
     true,
     BenchOptions::Mode::Profile,
     kBothSizes,
     12,
     "palikka"},
    {{"--sizes", "640x"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--sizes", "640x480,"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--sizes", "0x480"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--frames", "0"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--frames", "12abc"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--sizes", "640x480x2"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--frames"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--profile"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
    {{"--fast"}, false, BenchOptions::Mode::Measure, {}, 0, ""},
};

}  // namespace

TEST(BenchOptions, CommandLinesAreReadOrRefusedWithAReason) {
    for (const OptionsCase& c : kCases) {
        std::string line;
        for (const char* argument : c.arguments) {
            line += std::string(argument) + " ";
        }
        SCOPED_TRACE(line);
        BenchOptions options;
        std::string error;
        ASSERT_EQ(parse(c.arguments, options, error), c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.mode, c.mode);
        // Stops the test on a different count, as the loop below indexes both lists by the
        // expected length.
        ASSERT_EQ(options.sizes.size(), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(options.sizes[i].width, c.sizes[i].width);
            EXPECT_EQ(options.sizes[i].height, c.sizes[i].height);
        }
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.effect, c.effect);
    }
}

TEST(BenchOptions, AFrameCountWithTrailingLettersIsRefusedNotReadAsItsDigits) {
    BenchOptions options;
    std::string error;
    EXPECT_FALSE(parse({"--frames", "12abc"}, options, error));
    // Still the default: a 12 here would mean the leading digits were stored before the refusal.
    EXPECT_EQ(options.frames, 30);
    EXPECT_EQ(error, "--frames takes a whole number from 1 to 100000, not \"12abc\"");
}
