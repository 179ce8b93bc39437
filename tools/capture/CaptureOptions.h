#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one run of the capture tool is asked to do, read from its command line.
struct CaptureOptions {
    enum class Output {
        Video,       // an MP4 file through ffmpeg
        Frames,      // one PNG file per frame in a folder
        Still,       // a single frame as one PNG file
        RenderOnly,  // frames rendered and dropped: what rendering alone costs
    };

    // A common video size and rate by name: "1080p60" is 1920 x 1080 at 60 frames a second.
    struct Preset {
        const char* name;
        int width;
        int height;
        int fps;
    };

    static constexpr uint32_t kDemoEnd = 196000;
    static constexpr int kMinimumSize = 16;
    static constexpr int kMaximumSize = 4096;
    static constexpr int kMaximumFps = 240;
    static constexpr int kMaximumJobs = 256;
    static constexpr int kSupersampleFactor = 2;

    int width = 640;
    int height = 480;
    int fps = 60;
    uint32_t from = 0;
    uint32_t to = kDemoEnd;
    uint32_t at = 0;
    Output output = Output::Video;
    std::string path = "out/kovaro.mp4";
    bool audio = true;
    // FFV1 and FLAC in Matroska instead of H.264 and AAC in MP4.
    bool archive = false;
    // Before frames later than 0: samples of each earlier effect (quick: seconds, some pixels
    // may differ from a recording from 0; the default for a still), every earlier frame in
    // one GL context (everyFrame: minutes, the frames of a recording made the same way), or,
    // the default for a range, what a recording from 0 does at the start of the effect and
    // every frame since (the frames of a recording from 0, pixel for pixel).
    bool quickWarmUp = false;
    bool everyFrameWarmUp = false;
    // Each frame drawn at this many times its width and height and filtered down: 1 or 2.
    int supersample = 1;
    // Worker processes sharing the range; 0 for one a core.
    int jobs = 0;
    // The number of the first PNG file of --frames (a worker's share of a range).
    uint32_t numberFrom = 0;
    bool help = false;

    // False with a one-line reason in error when the arguments (program name excluded) are
    // not a valid request.
    static bool parse(const std::vector<std::string>& arguments, CaptureOptions& options, std::string& error);
    static const char* usage();
    static const std::vector<Preset>& presets();
};
