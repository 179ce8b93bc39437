/*
 * Feeds argument lists to CaptureOptions::parse and checks the request that comes out, or the
 * reason given for refusing it. Two tables drive this: an accepted row lists the arguments and the
 * values they should leave in the options, a rejected row lists the arguments and a piece of the
 * expected error text. Both kinds of row start from a fresh CaptureOptions, so what a row does not
 * ask for is checked against the parser's defaults. A separate test covers the help request and
 * compares the usage text with a list of option names and with the preset table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/CaptureOptions.h"

namespace {

using Output = CaptureOptions::Output;

// Rows are filled by position, so a new field belongs at the end with a default value, or the
// existing rows shift or stop compiling. The millisecond given to --at has no field here: the
// still rows check the output kind, the path and the warm-up, while from and to keep their
// defaults of 0 and 196000.
struct AcceptedCase {
    std::vector<std::string> arguments;
    int width;
    int height;
    int fps;
    uint32_t from;
    uint32_t to;
    Output output;
    // Expected even where the output kind writes no video: the --render-only row still finds the
    // default out/kovaro.mp4 here.
    std::string path;
    bool audio;
    // The last three fields have defaults, so a row may end after audio and then expects no
    // warm-up flag and a supersample of 1. A row that sets supersample has to spell out both flags
    // first.
    bool quickWarmUp = false;
    bool everyFrameWarmUp = false;
    int supersample = 1;
};

// Holds no state; it only ties the row type to the TEST_P below.
class AcceptedArguments : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedArguments, GiveTheRequest) {
    const AcceptedCase& c = GetParam();
    CaptureOptions options;
    std::string error;
    // Stops the row here when parsing fails, since comparing half-filled options would bury the
    // real cause; the parser's own message is printed instead.
    ASSERT_TRUE(CaptureOptions::parse(c.arguments, options, error)) << error;
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.fps, c.fps);
    EXPECT_EQ(options.from, c.from);
    EXPECT_EQ(options.to, c.to);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.path, c.path);
    EXPECT_EQ(options.audio, c.audio);
    // Both flags are compared because they are not opposites: a range that names no warm-up
    // expects both to be false, while a still that names none expects quickWarmUp to be true.
    EXPECT_EQ(options.quickWarmUp, c.quickWarmUp);
    EXPECT_EQ(options.everyFrameWarmUp, c.everyFrameWarmUp);
    EXPECT_EQ(options.supersample, c.supersample);
}

// The first row passes no arguments and so pins down the defaults. After the path, the values are
// audio, quick warm-up, every-frame warm-up and supersample: a row ending in true, false, false, 2
// expects sound, neither warm-up flag and doubled drawing. The --archive row shows that the
// default path changes with the container, from .mp4 to .mkv. The --jobs value in the supersample
// row only has to be accepted, as no field compares it. GoogleTest numbers the rows by position,
// so a row inserted in the middle renames the tests after it.
INSTANTIATE_TEST_SUITE_P(
    CaptureOptionsTest, AcceptedArguments,
    testing::Values(
        AcceptedCase{{}, 640, 480, 60, 0, 196000, Output::Video, "out/kovaro.mp4", true},
        AcceptedCase{{"--width", "1024", "--height", "768", "--fps", "30"},
                     1024,
                     768,
                     30,
                     0,
                     196000,
                     Output::Video,
                     "out/kovaro.mp4",
                     true},
        AcceptedCase{{"--from", "101000", "--to", "101300", "--frames", "gap"},
                     640,
                     480,
                     60,
                     101000,
                     101300,
                     Output::Frames,
                     "gap",
                     true},
        AcceptedCase{
            {"--out", "a.mp4", "--no-audio", "--to", "1"}, 640, 480, 60, 0, 1, Output::Video, "a.mp4", false},
        // A still warms up the quick way unless asked otherwise; a range the exact way.
        AcceptedCase{{"--at", "196000", "--png", "end.png"},
                     640,
                     480,
                     60,
                     0,
                     196000,
                     Output::Still,
                     "end.png",
                     true,
                     true},
        AcceptedCase{{"--at", "115000", "--exact-warm-up", "--png", "x.png"},
                     640,
                     480,
                     60,
                     0,
                     196000,
                     Output::Still,
                     "x.png",
                     true,
                     false,
                     true},
        AcceptedCase{{"--at", "115000", "--png", "x.png", "--quick-warm-up"},
                     640,
                     480,
                     60,
                     0,
                     196000,
                     Output::Still,
                     "x.png",
                     true,
                     true},
        AcceptedCase{{"--from", "42500", "--quick-warm-up", "--frames", "f"},
                     640,
                     480,
                     60,
                     42500,
                     196000,
                     Output::Frames,
                     "f",
                     true,
                     true},
        AcceptedCase{{"--from", "42500", "--exact-warm-up", "--frames", "f"},
                     640,
                     480,
                     60,
                     42500,
                     196000,
                     Output::Frames,
                     "f",
                     true,
                     false,
                     true},
        // A still or PNG frames have no 4:2:0 colour, so odd sizes are fine there.
        AcceptedCase{{"--width", "641", "--height", "17", "--frames", "odd"},
                     641,
                     17,
                     60,
                     0,
                     196000,
                     Output::Frames,
                     "odd",
                     true},
        // An archive is a lossless Matroska file: full colour, so odd sizes are fine.
        AcceptedCase{{"--archive"}, 640, 480, 60, 0, 196000, Output::Video, "out/kovaro.mkv", true},
        AcceptedCase{{"--archive", "--width", "641", "--height", "17", "--out", "a.mkv"},
                     641,
                     17,
                     60,
                     0,
                     196000,
                     Output::Video,
                     "a.mkv",
                     true},
        // The presets: the height and rate in the name, 16:9.
        AcceptedCase{
            {"--preset", "1080p60"}, 1920, 1080, 60, 0, 196000, Output::Video, "out/kovaro.mp4", true},
        AcceptedCase{{"--preset", "2160p30", "--out", "4k.mp4"},
                     3840,
                     2160,
                     30,
                     0,
                     196000,
                     Output::Video,
                     "4k.mp4",
                     true},
        AcceptedCase{{"--preset", "720p60", "--from", "1000", "--frames", "f"},
                     1280,
                     720,
                     60,
                     1000,
                     196000,
                     Output::Frames,
                     "f",
                     true},
        AcceptedCase{{"--render-only", "--fps", "240", "--from", "195999"},
                     640,
                     480,
                     240,
                     195999,
                     196000,
                     Output::RenderOnly,
                     "out/kovaro.mp4",
                     true},
        // Supersampling keeps the asked size: the drawing is twice it, the frame not.
        AcceptedCase{{"--preset", "1080p60", "--supersample", "2", "--jobs", "4"},
                     1920,
                     1080,
                     60,
                     0,
                     196000,
                     Output::Video,
                     "out/kovaro.mp4",
                     true,
                     false,
                     false,
                     2},
        AcceptedCase{{"--supersample", "1", "--at", "1000", "--png", "a.png"},
                     640,
                     480,
                     60,
                     0,
                     196000,
                     Output::Still,
                     "a.png",
                     true,
                     true,
                     false,
                     1}));

struct RejectedCase {
    std::vector<std::string> arguments;
    // A piece of the message rather than the whole, so wording around it can change freely. It
    // must not be empty: an empty string is found in any text, and the row would then pass
    // whatever the error said.
    std::string reasonPart;
};

// Stateless like AcceptedArguments, with its own row type.
class RejectedArguments : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedArguments, AreToldWhy) {
    const RejectedCase& c = GetParam();
    CaptureOptions options;
    std::string error;
    // Not an ASSERT, so the message is still checked and printed when a bad command line is
    // wrongly accepted.
    EXPECT_FALSE(CaptureOptions::parse(c.arguments, options, error));
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << "error was: " << error;
}

// The rows sit at or just past the edges of what is allowed. The range excludes its end, so 5000
// to 5000 is empty, and so is --from 196000 with the default end of 196000. The twenty-digit
// --from is larger than 64 bits can hold and must be refused, not wrapped into range. Width 641
// fails here because the default output is a video, while the accepted table takes it for PNG
// frames and archives. The two rows that mix a preset with --fps or --width put the preset first
// and then last, so the conflict must be found in either order.
INSTANTIATE_TEST_SUITE_P(
    CaptureOptionsTest, RejectedArguments,
    testing::Values(RejectedCase{{"--from", "5000", "--to", "5000"}, "range is empty"},
                    RejectedCase{{"--from", "9000", "--to", "3000"}, "range is empty"},
                    RejectedCase{{"--from", "196000"}, "range is empty"},
                    RejectedCase{{"--to", "196001"}, "--to takes a whole number from 0 to 196000"},
                    RejectedCase{{"--from", "-1"}, "not \"-1\""},
                    RejectedCase{{"--from", "1.5"}, "not \"1.5\""},
                    RejectedCase{{"--from", "12ms"}, "not \"12ms\""},
                    RejectedCase{{"--from", "99999999999999999999"}, "--from takes"},
                    RejectedCase{{"--at", "196001", "--png", "x.png"}, "--at takes"},
                    RejectedCase{{"--fps", "0"}, "--fps takes a whole number from 1 to 240"},
                    RejectedCase{{"--width", "8"}, "--width takes a whole number from 16 to 4096"},
                    RejectedCase{{"--height"}, "--height needs a value"},
                    RejectedCase{{"--width", "641"}, "even width and height"},
                    RejectedCase{{"--at", "1000"}, "--at and --png go together"},
                    RejectedCase{{"--png", "x.png"}, "--at and --png go together"},
                    RejectedCase{{"--at", "1000", "--png", "x.png", "--from", "0"}, "does not combine"},
                    RejectedCase{{"--out", "a.mp4", "--frames", "dir"}, "choose one of"},
                    RejectedCase{{"--frames", "dir", "--render-only"}, "choose one of"},
                    RejectedCase{{"--out", ""}, "output path is empty"},
                    RejectedCase{{"--at", "1000", "--png", "x.png", "--quick-warm-up", "--exact-warm-up"},
                                 "choose one of --quick-warm-up and --exact-warm-up"},
                    RejectedCase{{"--fullscreen"}, "unknown option \"--fullscreen\""},
                    RejectedCase{{"--preset", "1080p"}, "no preset \"1080p\""},
                    RejectedCase{{"--jobs", "0"}, "--jobs takes a whole number from 1 to 256"},
                    RejectedCase{{"--archive", "--frames", "f"}, "--archive is a kind of video"},
                    RejectedCase{{"--preset"}, "--preset needs a value"},
                    RejectedCase{{"--preset", "1080p60", "--fps", "30"},
                                 "--preset sets the size and the rate"},
                    RejectedCase{{"--width", "800", "--preset", "720p60"}, "does not combine with --width"},
                    RejectedCase{{"--supersample", "3"}, "--supersample takes 2 (twice the width and height"},
                    RejectedCase{{"--supersample", "4"}, "--supersample takes 2"},
                    RejectedCase{{"--supersample", "0"}, "--supersample takes 2"},
                    RejectedCase{{"--supersample"}, "--supersample needs a value"}));

TEST(CaptureOptionsTest, HelpIsAskedForAndTheUsageNamesEveryOption) {
    CaptureOptions options;
    std::string error;
    // The range runs backwards on purpose: 9 to 3 would be refused as empty on its own, so this
    // passes only if --help wins over the other checks.
    ASSERT_TRUE(CaptureOptions::parse({"--from", "9", "--to", "3", "--help"}, options, error));
    EXPECT_TRUE(options.help);
    const std::string usage = CaptureOptions::usage();
    // This list is kept by hand, so a new option is checked only once its name is added here.
    for (const char* option :
         {"--width", "--height", "--fps", "--from", "--to", "--out", "--frames", "--no-audio", "--at",
          "--png", "--render-only", "--quick-warm-up", "--exact-warm-up", "--preset", "--jobs",
          "--number-from", "--archive", "--supersample"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // Taken from the parser's own table, so a new preset is covered without touching this test.
    for (const CaptureOptions::Preset& preset : CaptureOptions::presets()) {
        EXPECT_NE(usage.find(preset.name), std::string::npos) << preset.name;
    }
    // Which warm-up each kind of request gets when none is asked for.
    EXPECT_NE(usage.find("(the default for --at)"), std::string::npos);
    // Only the end of the phrase is matched, which leaves the words and line breaks before it
    // free.
    EXPECT_NE(usage.find("for a range)"), std::string::npos);
}

}  // namespace
