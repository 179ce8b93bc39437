/*
 * Turns the command line of kovaro-capture into a checked CaptureOptions. readArguments() stores
 * the values and notes in Seen which options were given; chooseOutput() and chooseWarmUp() then
 * judge the combinations and settle what depends on several options, and checkRequest() tests the
 * final values. The steps run in that order because the later ones rely on what the earlier ones
 * set. The first problem ends the parse with a message in error.
 */
#include "capture/CaptureOptions.h"

#include "common/OptionReader.h"

namespace {

// Which options were typed, kept apart from their values because a value cannot tell: --fps 60
// leaves the same rate as the default, yet still conflicts with --preset. Width and height share
// one flag, and so do --from and --to.
struct Seen {
    bool archive = false;
    bool size = false;
    bool rate = false;
    bool preset = false;
    bool range = false;
    bool out = false;
    bool frames = false;
    bool at = false;
    bool png = false;
    bool renderOnly = false;
    bool quickWarmUp = false;
    bool exactWarmUp = false;
};

// Names must match exactly. An unknown name leaves the size and rate as they were.
bool applyPreset(const std::string& name, CaptureOptions& options, std::string& error) {
    for (const CaptureOptions::Preset& preset : CaptureOptions::presets()) {
        if (name == preset.name) {
            options.width = preset.width;
            options.height = preset.height;
            options.fps = preset.fps;
            return true;
        }
    }
    error = "no preset \"" + name + "\"; kovaro-capture --help lists them";
    return false;
}

// 1 means no supersampling and is accepted, although the message only offers the factor that
// changes something.
bool checkSupersample(uint32_t factor, std::string& error) {
    if (factor == 1 || factor == CaptureOptions::kSupersampleFactor) {
        return true;
    }
    error =
        "--supersample takes 2 (twice the width and height, filtered down), not " + std::to_string(factor);
    return false;
}

// Reads each option in turn and checks its value alone. Combinations are left to the later steps,
// so the order of the options on the command line does not decide whether they conflict. On
// failure options may be partly filled and should not be used.
bool readArguments(const std::vector<std::string>& arguments, CaptureOptions& options, Seen& seen,
                   std::string& error) {
    OptionReader reader(arguments, error);
    // Shared by the options stored as int: the reader fills this unsigned value and the branch
    // converts it.
    uint32_t number = 0;
    while (!reader.done()) {
        const std::string option = reader.take();
        bool ok = true;
        if (option == "--width" || option == "--height") {
            // Both sizes have the same limits. The conditional in the next statement yields the
            // field itself, so --width 1280 writes options.width and leaves the height alone.
            ok =
                reader.takeNumber(option, CaptureOptions::kMinimumSize, CaptureOptions::kMaximumSize, number);
            (option == "--width" ? options.width : options.height) = static_cast<int>(number);
            seen.size = true;
        } else if (option == "--fps") {
            ok = reader.takeNumber(option, 1, CaptureOptions::kMaximumFps, number);
            options.fps = static_cast<int>(number);
            seen.rate = true;
        } else if (option == "--jobs") {
            ok = reader.takeNumber(option, 1, CaptureOptions::kMaximumJobs, number);
            options.jobs = static_cast<int>(number);
        } else if (option == "--supersample") {
            // The range is wide on purpose, so that a factor such as 3 gets past the reader and is
            // refused by checkSupersample(), whose message explains the option.
            ok = reader.takeNumber(option, 0u, 1000000u, number) && checkSupersample(number, error);
            options.supersample = static_cast<int>(number);
        } else if (option == "--number-from") {
            ok = reader.takeNumber(option, 0, 99999999, options.numberFrom);
        } else if (option == "--preset") {
            std::string name;
            // The name is looked up only when a value could be read. The preset is applied at
            // once, and chooseOutput() later refuses it beside --width, --height or --fps.
            ok = reader.takeValue(option, name) && applyPreset(name, options, error);
            seen.preset = true;
        } else if (option == "--from") {
            ok = reader.takeNumber(option, 0, CaptureOptions::kDemoEnd, options.from);
            seen.range = true;
        } else if (option == "--to") {
            ok = reader.takeNumber(option, 0, CaptureOptions::kDemoEnd, options.to);
            seen.range = true;
        } else if (option == "--at") {
            ok = reader.takeNumber(option, 0, CaptureOptions::kDemoEnd, options.at);
            seen.at = true;
        } else if (option == "--out") {
            // --out, --frames and --png all store into path. The last one read would win, but
            // chooseOutput() refuses more than one of them.
            ok = reader.takeValue(option, options.path);
            seen.out = true;
        } else if (option == "--frames") {
            ok = reader.takeValue(option, options.path);
            seen.frames = true;
        } else if (option == "--png") {
            ok = reader.takeValue(option, options.path);
            seen.png = true;
        } else if (option == "--archive") {
            options.archive = true;
            seen.archive = true;
        } else if (option == "--no-audio") {
            options.audio = false;
        } else if (option == "--quick-warm-up") {
            seen.quickWarmUp = true;
        } else if (option == "--exact-warm-up") {
            seen.exactWarmUp = true;
        } else if (option == "--render-only") {
            seen.renderOnly = true;
        } else if (option == "--help" || option == "-h") {
            // Reading goes on after --help, so a bad value later on the line still fails the
            // parse.
            options.help = true;
        } else {
            return reader.refuse(option);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Refuses options that contradict each other, then sets the output kind. Each check may rely on
// the ones before it having passed.
bool chooseOutput(const Seen& seen, CaptureOptions& options, std::string& error) {
    if (seen.preset && (seen.size || seen.rate)) {
        error = "--preset sets the size and the rate; it does not combine with --width, --height or --fps";
        return false;
    }
    // Each flag counts as 0 or 1: --out with --frames gives 2 and is refused, while 0 leaves the
    // default output.
    const int destinations = int(seen.out) + int(seen.frames) + int(seen.png) + int(seen.renderOnly);
    if (destinations > 1) {
        error = "choose one of --out, --frames, --at with --png, or --render-only";
        return false;
    }
    // Differs when just one of the two was given. Past this point --at implies --png, which is why
    // chooseWarmUp() can take seen.at as the sign of a still.
    if (seen.at != seen.png) {
        error = "--at and --png go together: --at MS --png FILE";
        return false;
    }
    // Tests whether a range was typed, not its value, so even a range equal to the default is
    // refused here.
    if (seen.at && seen.range) {
        error = "--at takes one frame; it does not combine with --from or --to";
        return false;
    }
    if (seen.archive && (seen.frames || seen.png || seen.renderOnly)) {
        error = "--archive is a kind of video; it does not combine with --frames, --png or --render-only";
        return false;
    }
    // A path given with --out is kept, whatever its extension; just the default path changes with
    // the container.
    if (seen.archive && !seen.out) {
        options.path = "out/kovaro.mkv";
    }
    // --out has no branch, because it changes the path and not the kind of output.
    if (seen.frames) {
        options.output = CaptureOptions::Output::Frames;
    } else if (seen.png) {
        options.output = CaptureOptions::Output::Still;
    } else if (seen.renderOnly) {
        options.output = CaptureOptions::Output::RenderOnly;
    }
    return true;
}

// One still is wanted in seconds, a recording exact to the pixel: each is the default for
// its kind, and either can be asked for.
bool chooseWarmUp(const Seen& seen, CaptureOptions& options, std::string& error) {
    if (seen.quickWarmUp && seen.exactWarmUp) {
        error = "choose one of --quick-warm-up and --exact-warm-up";
        return false;
    }
    // A still without either flag gets the quick warm-up, and --exact-warm-up turns that off. A
    // recording without either flag leaves both fields false, which selects the default described
    // at the end of usage().
    options.quickWarmUp = seen.quickWarmUp || (seen.at && !seen.exactWarmUp);
    options.everyFrameWarmUp = seen.exactWarmUp;
    return true;
}

// Looks at the final values, whether they were typed, came from a preset or are defaults. It must
// run after chooseOutput(), which settles the output kind and the archive's path.
bool checkRequest(const CaptureOptions& options, std::string& error) {
    // The range excludes its end, so --from 5000 --to 5000 holds no frame, while --to 5001 is
    // accepted. A still passes with the default range, as --at cannot be combined with another.
    if (options.from >= options.to) {
        error = "the range is empty: --from " + std::to_string(options.from) + " must be less than --to " +
                std::to_string(options.to);
        return false;
    }
    // H.264 with 4:2:0 colour halves both sizes.
    const bool oddSize = options.width % 2 != 0 || options.height % 2 != 0;
    // 853 x 480 is refused for an H.264 video but allowed for --archive, which keeps full colour,
    // and for PNG files and --render-only.
    if (options.output == CaptureOptions::Output::Video && !options.archive && oddSize) {
        error = "a video needs an even width and height, not " + std::to_string(options.width) + " x " +
                std::to_string(options.height);
        return false;
    }
    if (options.path.empty()) {
        error = "the output path is empty";
        return false;
    }
    return true;
}

}  // namespace

// Returns true when options can be used, or when help was asked for; on false, error holds the
// message. Callers should look at options.help first, because the other values have then not been
// checked against each other.
bool CaptureOptions::parse(const std::vector<std::string>& arguments, CaptureOptions& options,
                           std::string& error) {
    // Starts from the defaults, so nothing from an earlier use of the same object is carried over.
    options = CaptureOptions();
    Seen seen;
    if (!readArguments(arguments, options, seen, error)) {
        return false;
    }
    // Help skips the combination checks, so --help beside conflicting options still shows the
    // usage.
    if (options.help) {
        return true;
    }
    // The && stops at the first step that fails, so its message is the one reported.
    return chooseOutput(seen, options, error) && chooseWarmUp(seen, options, error) &&
           checkRequest(options, error);
}

// The one list that applyPreset() searches, each row being name, width, height and frames a
// second. It is built on the first call and lives until the program ends, so the reference stays
// valid. usage() repeats the names by hand, so a preset added here has to be added there as well.
const std::vector<CaptureOptions::Preset>& CaptureOptions::presets() {
    static const std::vector<Preset> kPresets = {
        {"720p60", 1280, 720, 60},   {"1080p30", 1920, 1080, 30}, {"1080p60", 1920, 1080, 60},
        {"1440p60", 2560, 1440, 60}, {"2160p30", 3840, 2160, 30}, {"2160p60", 3840, 2160, 60},
    };
    return kPresets;
}

// The limits, defaults and preset figures are typed into the text and not taken from the
// constants, so a change to kMaximumFps or kDemoEnd, for instance, must be made here too. As an
// example of the frame rule, with --from 1000 and --fps 60 frame 30 shows demo time 1000 + 30 *
// 1000 / 60 = 1500 ms. With --supersample 2 a 1920 x 1080 frame is drawn at 3840 x 2160 and
// averaged down.
const char* CaptureOptions::usage() {
    return "usage: kovaro-capture [--preset NAME | --width W --height H --fps N] [--from MS --to MS]\n"
           "                      [--out FILE.mp4 | --frames DIR | --render-only] [--archive]\n"
           "                      [--no-audio]\n"
           "                      [--quick-warm-up | --exact-warm-up] [--jobs N] [--number-from N]\n"
           "                      [--supersample 2]\n"
           "       kovaro-capture [--width W --height H] --at MS --png FILE [--exact-warm-up]\n"
           "\n"
           "Renders the demo without a display at a fixed frame rate. gfx/ and sound/ are read\n"
           "from the working folder, beside the program or from the installed data folder.\n"
           "Frame i shows demo time FROM + i * 1000 / N ms.\n"
           "\n"
           "  --preset NAME          a common video size and rate; the whole demo takes, on every\n"
           "                         core of a 15-core machine without a GPU (measured):\n"
           "                           720p60   1280 x 720    1.5 min   199 MB\n"
           "                           1080p30  1920 x 1080   1.5 min   304 MB\n"
           "                           1080p60  1920 x 1080   2.5 min   357 MB\n"
           "                           1440p60  2560 x 1440     4 min   539 MB\n"
           "                           2160p30  3840 x 2160   4.5 min   810 MB\n"
           "                           2160p60  3840 x 2160     8 min   979 MB\n"
           "  --width W, --height H  frame size, 16 to 4096 (default 640 x 480); a size that is\n"
           "                         not 4:3 gets the picture at full height (or width) in 4:3,\n"
           "                         centred on black, never stretched\n"
           "  --fps N                frames a second, 1 to 240 (default 60)\n"
           "  --from MS, --to MS     demo time range [FROM, TO) in ms (default 0 to 196000)\n"
           "  --out FILE.mp4         H.264 video with the music (default out/kovaro.mp4)\n"
           "  --frames DIR           PNG frames DIR/frame-000000.png, ... instead of a video\n"
           "  --archive              FFV1 in Matroska, full colour, with the music in FLAC, for\n"
           "                         archives (default out/kovaro.mkv)\n"
           "  --no-audio             a video without the music\n"
           "  --at MS --png FILE     one frame at demo time MS as a PNG file\n"
           "  --render-only          render the frames and write nothing (for timing)\n"
           "  --jobs N               worker processes sharing the range, at most N, 1 to 256\n"
           "                         (default: as many as end soonest, up to one a processor\n"
           "                         core; 1 draws it in this process)\n"
           "  --number-from N        the first PNG file's number for --frames (default 0)\n"
           "  --supersample 2        draw each frame at twice the width and height and average\n"
           "                         each 2 x 2 pixels, for smoother edges; takes 1.5 (palikka)\n"
           "                         to 4 times (idea) as long, measured at 1080p60\n"
           "\n"
           "Each effect of a recording starts in a GL context of its own, so a range later than 0\n"
           "starts where a recording from 0 stands: the demo draws, unseen, samples of the earlier\n"
           "effects and every frame since the start of the range's first effect (the default\n"
           "for a range), and the frames are those of a recording from 0, pixel for pixel. Or:\n"
           "  --quick-warm-up        draw the samples only: seconds, but some pixels may differ\n"
           "                         from a recording from 0 (the default for --at)\n"
           "  --exact-warm-up        draw every earlier frame in one GL context and record the\n"
           "                         range in it too, without starting each effect afresh: up to\n"
           "                         minutes\n";
}
