#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "capture/CaptureWorkFolder.h"
#include "capture/PngSequence.h"
#include "resources/Image.h"
#include "resources/PngFile.h"

namespace {

namespace fs = std::filesystem;

// Started with execv, which does not search PATH, so the tool is found even when a test passes a
// PATH without any programs.
const char* const kCaptureProgram = KOVARO_BINARY_DIR "/tools/capture/kovaro-capture";

// The exit code stays -1 if the fork fails or the child is ended by a signal, which matches none
// of the expected codes.
struct Outcome {
    int exitCode = -1;
    std::string errorText;
};

// Runs the built tool in folder with the given PATH; standard error is kept.
Outcome runCaptureIn(const fs::path& folder, const std::vector<std::string>& arguments,
                     const std::string& path) {
    // Beside the tests' other files: the folder itself may take none.
    const fs::path errorFile = captureWorkFolder() / "capture-stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen(errorFile.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(kCaptureProgram)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(kCaptureProgram, argv.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    std::ifstream error(errorFile);
    std::stringstream text;
    text << error.rdbuf();
    outcome.errorText = text.str();
    return outcome;
}

// In the work folder that sees the shipped data.
Outcome runCapture(const std::vector<std::string>& arguments, const std::string& path) {
    return runCaptureIn(captureWorkFolder(), arguments, path);
}

std::string systemPath() {
    const char* const path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

// "codec_type=video", "duration=1.000000", ... one per line, streams then the container.
std::vector<std::string> probeVideo(const fs::path& file) {
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_type,codec_name,duration,width,height"
        " -show_entries format=duration -of default=noprint_wrappers=1 " +
        shellQuoted(file);
    std::vector<std::string> lines;
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return lines;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        lines.push_back(text);
    }
    pclose(pipe);
    return lines;
}

// Returns the first value of the key below the marker line: with "codec_type=video" and later
// "duration=1.000000" it gives 1.0. If the marker or the key is missing the result is -1, which
// fails the duration checks.
double valueAfter(const std::vector<std::string>& lines, const std::string& marker, const std::string& key) {
    bool inside = false;
    for (const std::string& line : lines) {
        if (line == marker) {
            inside = true;
        } else if (inside && line.rfind(key + "=", 0) == 0) {
            return std::atof(line.c_str() + key.size() + 1);
        }
    }
    return -1.0;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

TEST(CaptureBinaryTest, WritesAOneSecondH264VideoWithTheMusicInSync) {
    const fs::path video = captureWorkFolder() / "one-second.mp4";
    // A video left by an earlier run could otherwise pass the checks although this run wrote
    // nothing.
    fs::remove(video);
    const Outcome outcome = runCapture({"--width", "320", "--height", "240", "--fps", "30", "--from", "14000",
                                        "--to", "15000", "--out", video.string()},
                                       systemPath());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    const std::vector<std::string> lines = probeVideo(video);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(contains(lines, "codec_name=h264"));
    EXPECT_TRUE(contains(lines, "width=320"));
    EXPECT_TRUE(contains(lines, "height=240"));
    EXPECT_TRUE(contains(lines, "codec_name=aac"));
    EXPECT_NEAR(valueAfter(lines, "codec_type=video", "duration"), 1.0, 0.001);
    // AAC comes in 1024-sample packets: the track ends within one packet of the picture.
    EXPECT_NEAR(valueAfter(lines, "codec_type=audio", "duration"), 1.0, 0.05);
}

TEST(CaptureBinaryTest, APngFrameOfTheRangeIsWrittenWithoutTheMusic) {
    const fs::path frames = captureWorkFolder() / "frames";
    fs::remove_all(frames);
    const Outcome outcome = runCapture({"--width", "160", "--height", "120", "--fps", "10", "--from", "1000",
                                        "--to", "1200", "--frames", frames.string()},
                                       "/nonexistent");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    EXPECT_TRUE(fs::is_regular_file(frames / "frame-000000.png"));
    EXPECT_TRUE(fs::is_regular_file(frames / "frame-000001.png"));
    EXPECT_FALSE(fs::exists(frames / "frame-000002.png"));
}

// Far into the demo, where drawing every earlier frame first would take minutes.
TEST(CaptureBinaryTest, AStillMidDemoIsWrittenAsAPngOfTheAskedSize) {
    const fs::path still = captureWorkFolder() / "still.png";
    fs::remove(still);
    const Outcome outcome = runCapture(
        {"--width", "160", "--height", "120", "--at", "115000", "--png", still.string()}, "/nonexistent");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    Image image;
    std::string error;
    ASSERT_TRUE(PngFile::read(still.c_str(), image, error)) << error;
    EXPECT_EQ(image.getWidth(), 160u);
    EXPECT_EQ(image.getHeight(), 120u);
    // The wormhole is on screen then: not a cleared frame.
    const uint8_t* const pixels = image.getPixels();
    bool lit = false;
    for (size_t i = 0; i < size_t{160} * 120 * Image::kBytesPerPixel && !lit; i += Image::kBytesPerPixel) {
        lit = pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
    }
    EXPECT_TRUE(lit);
}

// The folder is right; a picture in it is not, and the capture says which and why.
TEST(CaptureBinaryTest, APictureThatDoesNotServeIsNamedNotTheFolder) {
    const fs::path folder = captureWorkFolder() / "spoilt-picture";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(KOVARO_SOURCE_DIR) / "gfx", folder / "gfx", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / "sound", folder / "sound");
    fs::copy_file(fs::path(KOVARO_FOREIGN_PICTURES) / "im-alpha.pcx", folder / "gfx" / "credits.pcx",
                  fs::copy_options::overwrite_existing);
    const Outcome outcome = runCaptureIn(
        folder, {"--width", "160", "--height", "120", "--at", "1000", "--png", "never.png"}, systemPath());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errorText.find("is this the folder"), std::string::npos) << outcome.errorText;
    EXPECT_NE(outcome.errorText.find(
                  "kovaro-capture: the demo could not start on a picture: gfx/credits.pcx: 32 bits "
                  "a pixel in 4 planes (red, green, blue and alpha)"),
              std::string::npos)
        << outcome.errorText;
    EXPECT_NE(outcome.errorText.find("\n  kovaro-assets check says what every picture needs\n"),
              std::string::npos)
        << outcome.errorText;
    EXPECT_FALSE(fs::exists(folder / "never.png"));
    fs::remove_all(folder);
}

bool samePixels(const fs::path& a, const fs::path& b, std::string& error) {
    Image first;
    Image second;
    if (!PngFile::read(a.c_str(), first, error) || !PngFile::read(b.c_str(), second, error)) {
        return false;
    }
    return first.getByteCount() == second.getByteCount() &&
           std::equal(first.getPixels(), first.getPixels() + first.getByteCount(), second.getPixels());
}

// A range is recorded from where a recording from 0 stands, not from a guess at it: cuts
// inside each effect and where the old samples went wrong (24 500, 60 000, 73 500, 98 000
// and 122 500 ms) give the frames of the recording from 0, pixel for pixel.
TEST(CaptureBinaryTest, ARangeFromAnyCutHasTheFramesOfARecordingFromZero) {
    constexpr int kFps = 2;
    const std::vector<std::string> size = {"--width", "160",   "--height",
                                           "120",     "--fps", std::to_string(kFps)};
    const fs::path whole = captureWorkFolder() / "whole";
    fs::remove_all(whole);
    std::vector<std::string> arguments = size;
    arguments.insert(arguments.end(), {"--to", "186000", "--frames", whole.string()});
    const Outcome reference = runCapture(arguments, "/nonexistent");
    ASSERT_EQ(reference.exitCode, 0) << reference.errorText;
    for (const uint32_t cut : {14000u, 24500u, 42500u, 60000u, 71000u, 73500u, 93000u, 98000u, 115500u,
                               122500u, 141500u, 163000u, 184000u}) {
        SCOPED_TRACE(cut);
        const fs::path part = captureWorkFolder() / ("from-" + std::to_string(cut));
        fs::remove_all(part);
        arguments = size;
        arguments.insert(arguments.end(), {"--from", std::to_string(cut), "--to", std::to_string(cut + 1000),
                                           "--frames", part.string()});
        const Outcome outcome = runCapture(arguments, "/nonexistent");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t inWhole = cut / 1000 * kFps + (cut % 1000) * kFps / 1000 + i;
            std::string error;
            EXPECT_TRUE(
                samePixels(part / PngSequence::fileName(i), whole / PngSequence::fileName(inWhole), error))
                << "frame " << i << " " << error;
        }
    }
}

// The earlier effects' samples, sent unseen, leave what drawing them in full leaves: at one
// frame a second an effect's first frame comes straight after them, and it is the frame the
// quick warm-up gives, which rasterizes every sample (boxworld's glow once differed).
TEST(CaptureBinaryTest, AnEffectsFirstFrameAfterTheSamplesIsTheOneAfterSamplesDrawnInFull) {
    const auto recordOneFrame = [](uint32_t from, const std::string& name, const char* warmUp) {
        const fs::path folder = captureWorkFolder() / name;
        fs::remove_all(folder);
        std::vector<std::string> arguments = {
            "--width",  "160",          "--height",           "120",  "--fps",
            "1",        "--from",       std::to_string(from), "--to", std::to_string(from + 1000),
            "--frames", folder.string()};
        if (warmUp != nullptr) {
            arguments.push_back(warmUp);
        }
        const Outcome outcome = runCapture(arguments, "/nonexistent");
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errorText;
        return folder / PngSequence::fileName(0);
    };
    for (const uint32_t second : {29000u, 58000u, 86000u, 102000u, 130000u, 155000u, 173000u}) {
        SCOPED_TRACE(second);
        const fs::path sent = recordOneFrame(second, "first-sent-" + std::to_string(second), nullptr);
        const fs::path drawn =
            recordOneFrame(second, "first-drawn-" + std::to_string(second), "--quick-warm-up");
        std::string error;
        EXPECT_TRUE(samePixels(sent, drawn, error)) << error;
    }
}

// The frames a range draws unseen before it leave what drawing them seen leaves: at a real
// frame rate (where the driver's vertex stream decides some pixels), a range from a cut 3 s
// into each effect has the frames of a recording from that effect's start.
class ARangeInsideAnEffect : public testing::TestWithParam<uint32_t> {};

TEST_P(ARangeInsideAnEffect, HasAtSixtyFramesASecondTheFramesOfARecordingFromItsStart) {
    constexpr uint32_t kFps = 60;
    constexpr uint32_t kIntoTheEffect = 3000;
    constexpr uint32_t kLength = 250;
    const std::vector<std::string> size = {"--width", "160",   "--height",
                                           "120",     "--fps", std::to_string(kFps)};
    const uint32_t effectStart = GetParam();
    const uint32_t cut = effectStart + kIntoTheEffect;
    const uint32_t end = cut + kLength;
    const fs::path reference = captureWorkFolder() / ("effect-" + std::to_string(effectStart));
    const fs::path part = captureWorkFolder() / ("effect-cut-" + std::to_string(cut));
    fs::remove_all(reference);
    fs::remove_all(part);
    std::vector<std::string> arguments = size;
    arguments.insert(arguments.end(), {"--jobs", "1", "--from", std::to_string(effectStart), "--to",
                                       std::to_string(end), "--frames", reference.string()});
    const Outcome fromStart = runCapture(arguments, "/nonexistent");
    ASSERT_EQ(fromStart.exitCode, 0) << fromStart.errorText;
    arguments = size;
    arguments.insert(arguments.end(), {"--jobs", "1", "--from", std::to_string(cut), "--to",
                                       std::to_string(end), "--frames", part.string()});
    const Outcome fromCut = runCapture(arguments, "/nonexistent");
    ASSERT_EQ(fromCut.exitCode, 0) << fromCut.errorText;
    for (uint32_t i = 0; i < kLength * kFps / 1000; ++i) {
        const uint32_t inReference = kIntoTheEffect * kFps / 1000 + i;
        std::string error;
        EXPECT_TRUE(samePixels(part / PngSequence::fileName(i),
                               reference / PngSequence::fileName(inReference), error))
            << "frame " << i << " " << error;
    }
}

// Each effect's start on the timeline.
INSTANTIATE_TEST_SUITE_P(CaptureBinaryTest, ARangeInsideAnEffect,
                         testing::Values(0u, 28000u, 57000u, 85000u, 101300u, 129500u, 154000u, 172000u));

// The frames of each worker's run meet the next run's exactly: none lost, doubled or out of
// order, and each the serial recording's to the pixel.
TEST(CaptureBinaryTest, WorkersSharingARangeWriteTheFramesOfOneProcessAcrossEveryJoin) {
    const std::vector<std::string> range = {"--width", "160",    "--height", "120",  "--fps",
                                            "4",       "--from", "57000",    "--to", "62000"};
    std::vector<fs::path> folders;
    for (const char* jobs : {"1", "4"}) {
        const fs::path folder = captureWorkFolder() / (std::string("jobs-") + jobs);
        fs::remove_all(folder);
        std::vector<std::string> arguments = range;
        arguments.insert(arguments.end(), {"--jobs", jobs, "--frames", folder.string()});
        const Outcome outcome = runCapture(arguments, "/nonexistent");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
        if (std::string(jobs) != "1") {
            EXPECT_TRUE(std::regex_search(outcome.errorText, std::regex("by [234] workers")))
                << outcome.errorText;
        }
        folders.push_back(folder);
    }
    constexpr uint32_t kFrames = 20;
    for (uint32_t i = 0; i < kFrames; ++i) {
        std::string error;
        EXPECT_TRUE(
            samePixels(folders[0] / PngSequence::fileName(i), folders[1] / PngSequence::fileName(i), error))
            << "frame " << i << " " << error;
    }
    EXPECT_FALSE(fs::exists(folders[1] / PngSequence::fileName(kFrames)));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folders[1])) {
        ++files;
    }
    EXPECT_EQ(files, kFrames);
}

// Runs of video without sound are joined as they are and the song is added once: the
// picture and the sound last the range. The file is named as users do, relative to the
// working folder, in a folder with a space and a quote.
TEST(CaptureBinaryTest, WorkersSharingAVideoWriteOneFileWithTheMusicOnce) {
    const fs::path relative = fs::path("Kovaro's recordings") / "shared.mp4";
    const fs::path video = captureWorkFolder() / relative;
    fs::remove_all(video.parent_path());
    fs::create_directories(video.parent_path());
    const Outcome outcome = runCapture({"--width", "160", "--height", "120", "--fps", "30", "--from", "57000",
                                        "--to", "59000", "--jobs", "3", "--out", relative.string()},
                                       systemPath());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    EXPECT_TRUE(std::regex_search(outcome.errorText, std::regex("by [23] workers"))) << outcome.errorText;
    const std::vector<std::string> lines = probeVideo(video);
    EXPECT_TRUE(contains(lines, "codec_name=h264"));
    EXPECT_TRUE(contains(lines, "codec_name=aac"));
    EXPECT_NEAR(valueAfter(lines, "codec_type=video", "duration"), 2.0, 0.001);
    EXPECT_NEAR(valueAfter(lines, "codec_type=audio", "duration"), 2.0, 0.05);
    EXPECT_FALSE(fs::exists(video.string() + ".parts"));
}

// The archive's frames decode to the recorded pixels exactly, and its sound is lossless too.
TEST(CaptureBinaryTest, AnArchiveHoldsTheFramesLosslesslyWithTheMusicInFlac) {
    const std::vector<std::string> range = {"--width", "160",    "--height", "120",  "--fps",
                                            "10",      "--from", "57000",    "--to", "58000"};
    const fs::path frames = captureWorkFolder() / "archive-frames";
    const fs::path archive = captureWorkFolder() / "archive.mkv";
    fs::remove_all(frames);
    fs::remove(archive);
    std::vector<std::string> arguments = range;
    arguments.insert(arguments.end(), {"--frames", frames.string()});
    ASSERT_EQ(runCapture(arguments, "/nonexistent").exitCode, 0);
    arguments = range;
    arguments.insert(arguments.end(), {"--archive", "--out", archive.string()});
    const Outcome outcome = runCapture(arguments, systemPath());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    const std::vector<std::string> lines = probeVideo(archive);
    EXPECT_TRUE(contains(lines, "codec_name=ffv1"));
    EXPECT_TRUE(contains(lines, "codec_name=flac"));
    const fs::path decoded = captureWorkFolder() / "archive-decoded";
    fs::remove_all(decoded);
    fs::create_directories(decoded);
    const std::string command = "ffmpeg -v error -i " + shellQuoted(archive) +
                                " -pix_fmt rgba -start_number 0 " + shellQuoted(decoded / "frame-%06d.png");
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (uint32_t i = 0; i < 10; ++i) {
        std::string error;
        EXPECT_TRUE(samePixels(frames / PngSequence::fileName(i), decoded / PngSequence::fileName(i), error))
            << "frame " << i << " " << error;
    }
    EXPECT_FALSE(fs::exists(decoded / PngSequence::fileName(10)));
}

// The mean difference of two pictures of one size, a level a channel; with mirrored, b is
// turned upside down first.
double meanDifference(const Image& a, const Image& b, bool mirrored) {
    const size_t rowBytes = size_t{a.getWidth()} * Image::kBytesPerPixel;
    double total = 0.0;
    for (size_t y = 0; y < a.getHeight(); ++y) {
        const size_t yInB = mirrored ? a.getHeight() - 1 - y : y;
        for (size_t i = 0; i < rowBytes; i += Image::kBytesPerPixel) {
            for (size_t channel = 0; channel < 3; ++channel) {
                total += std::abs(int{a.getPixels()[y * rowBytes + i + channel]} -
                                  int{b.getPixels()[yInB * rowBytes + i + channel]});
            }
        }
    }
    return total / (double(a.getWidth()) * a.getHeight() * 3);
}

// The H.264 file is lossy, so its frame is only near the PNG frame: near it the right way up,
// far from it upside down (boxworld's floor and sky differ).
TEST(CaptureBinaryTest, TheVideoIsTheRightWayUp) {
    const std::vector<std::string> range = {"--width", "160",    "--height", "120",  "--fps",
                                            "2",       "--from", "60000",    "--to", "60500"};
    const fs::path frames = captureWorkFolder() / "upright-frames";
    const fs::path video = captureWorkFolder() / "upright.mp4";
    fs::remove_all(frames);
    fs::remove(video);
    std::vector<std::string> arguments = range;
    arguments.insert(arguments.end(), {"--frames", frames.string()});
    ASSERT_EQ(runCapture(arguments, "/nonexistent").exitCode, 0);
    arguments = range;
    arguments.insert(arguments.end(), {"--no-audio", "--out", video.string()});
    const Outcome outcome = runCapture(arguments, systemPath());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
    const fs::path decoded = captureWorkFolder() / "upright-decoded.png";
    fs::remove(decoded);
    const std::string command =
        "ffmpeg -v error -i " + shellQuoted(video) + " -frames:v 1 -pix_fmt rgba " + shellQuoted(decoded);
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image recorded;
    Image played;
    std::string error;
    ASSERT_TRUE(PngFile::read((frames / PngSequence::fileName(0)).c_str(), recorded, error)) << error;
    ASSERT_TRUE(PngFile::read(decoded.c_str(), played, error)) << error;
    ASSERT_EQ(played.getByteCount(), recorded.getByteCount());
    const double upright = meanDifference(recorded, played, false);
    const double mirrored = meanDifference(recorded, played, true);
    EXPECT_LT(upright, 8.0) << mirrored;  // 5.1 seen: 4:2:0 colour at 160 x 120
    EXPECT_GT(mirrored, 4 * upright) << upright;
}

// The picture drawn at twice the width and height, each 2 x 2 pixels averaged and rounded
// half up, opaque: what a supersampled frame must be.
Image averagedTwoByTwo(const Image& twice) {
    Image averaged;
    const unsigned width = twice.getWidth() / 2;
    const unsigned height = twice.getHeight() / 2;
    if (!averaged.allocate(width, height)) {
        return averaged;
    }
    const auto at = [](const Image& image, unsigned x, unsigned y, unsigned channel) {
        return unsigned{
            image.getPixels()[(size_t{y} * image.getWidth() + x) * Image::kBytesPerPixel + channel]};
    };
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            uint8_t* const pixel = averaged.getPixels() + (size_t{y} * width + x) * Image::kBytesPerPixel;
            for (unsigned channel = 0; channel < 3; ++channel) {
                const unsigned sum = at(twice, 2 * x, 2 * y, channel) + at(twice, 2 * x + 1, 2 * y, channel) +
                                     at(twice, 2 * x, 2 * y + 1, channel) +
                                     at(twice, 2 * x + 1, 2 * y + 1, channel);
                pixel[channel] = static_cast<uint8_t>((sum + 2) / 4);
            }
            pixel[3] = 255;
        }
    }
    return averaged;
}

// Pixels of the picture file that differ from expected in any byte; -1 when it cannot be read
// or has another size.
long pixelsDiffering(const fs::path& file, const Image& expected) {
    Image image;
    std::string error;
    if (!PngFile::read(file.c_str(), image, error) || image.getWidth() != expected.getWidth() ||
        image.getHeight() != expected.getHeight()) {
        return -1;
    }
    long differing = 0;
    for (size_t i = 0; i < image.getByteCount(); i += Image::kBytesPerPixel) {
        differing += !std::equal(image.getPixels() + i, image.getPixels() + i + Image::kBytesPerPixel,
                                 expected.getPixels() + i);
    }
    return differing;
}

// A still of the wormhole's glow, and PNG frames of boxworld shared among workers in a frame
// wider than 4:3 (the bars averaged with the picture's edge where they meet).
TEST(CaptureBinaryTest, ASupersampledFrameIsTheFrameOfTwiceTheSizeAveragedTwoByTwo) {
    struct Case {
        std::string name;
        std::vector<std::string> twice;  // at twice the size
        std::vector<std::string> supersampled;
        uint32_t frames;  // 0 for a still
    };
    const std::vector<Case> cases = {
        {"still",
         {"--width", "320", "--height", "240", "--at", "115000"},
         {"--width", "160", "--height", "120", "--supersample", "2", "--at", "115000"},
         0},
        {"frames",
         {"--width", "404", "--height", "240", "--fps", "4", "--from", "57000", "--to", "62000", "--jobs",
          "1"},
         {"--width", "202", "--height", "120", "--fps", "4", "--from", "57000", "--to", "62000", "--jobs",
          "2", "--supersample", "2"},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fs::path> outputs;
        for (const auto* arguments : {&c.twice, &c.supersampled}) {
            const fs::path output =
                captureWorkFolder() / ("supersample-" + c.name + "-" + std::to_string(outputs.size()) +
                                       (c.frames == 0 ? ".png" : ""));
            fs::remove_all(output);
            std::vector<std::string> request = *arguments;
            request.insert(request.end(), {c.frames == 0 ? "--png" : "--frames", output.string()});
            const Outcome outcome = runCapture(request, "/nonexistent");
            ASSERT_EQ(outcome.exitCode, 0) << outcome.errorText;
            if (arguments == &c.supersampled && c.frames > 0) {
                EXPECT_NE(outcome.errorText.find("by 2 workers"), std::string::npos) << outcome.errorText;
            }
            outputs.push_back(output);
        }
        const uint32_t files = std::max(c.frames, 1u);
        for (uint32_t i = 0; i < files; ++i) {
            const fs::path twice = c.frames == 0 ? outputs[0] : outputs[0] / PngSequence::fileName(i);
            const fs::path supersampled = c.frames == 0 ? outputs[1] : outputs[1] / PngSequence::fileName(i);
            Image large;
            std::string error;
            ASSERT_TRUE(PngFile::read(twice.c_str(), large, error)) << error;
            EXPECT_EQ(pixelsDiffering(supersampled, averagedTwoByTwo(large)), 0) << "frame " << i;
        }
        if (c.frames > 0) {
            EXPECT_FALSE(fs::exists(outputs[1] / PngSequence::fileName(c.frames)));
        }
    }
}

// Where the working folder takes no files the log goes to the state folder, and the message
// sends the reader there rather than to a loki.htm that is not beside them.
TEST(CaptureBinaryTest, AFailedStartNamesTheLogWhereItWasWritten) {
    const fs::path state = captureWorkFolder() / "state-home";
    fs::remove_all(state);
    // No GL driver can load, so the window cannot be made; /proc takes no files, even root's.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1);
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent", 1);
    const Outcome outcome =
        runCaptureIn("/proc", {"--render-only", "--to", "1000", "--jobs", "1"}, "/nonexistent");
    unsetenv("XDG_STATE_HOME");
    unsetenv("LIBGL_DRIVERS_PATH");
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(outcome.exitCode, 1);
    const fs::path log = state / "kovaro" / "loki.htm";
    EXPECT_NE(outcome.errorText.find("(see " + log.string() + ")"), std::string::npos) << outcome.errorText;
    EXPECT_TRUE(fs::is_regular_file(log));
}

// The message is a part of the error text, not the whole of it.
struct FailureCase {
    std::vector<std::string> arguments;
    std::string path;  // PATH for the tool; "system" for the test's own
    int exitCode;
    std::string message;
};

class CaptureBinaryFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(CaptureBinaryFailures, EndAtOnceWithAClearReason) {
    const FailureCase& c = GetParam();
    // The word "system" is replaced here, when the test runs, so the table does not hold the real
    // PATH.
    const Outcome outcome = runCapture(c.arguments, c.path == "system" ? systemPath() : c.path);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_NE(outcome.errorText.find(c.message), std::string::npos) << outcome.errorText;
}

INSTANTIATE_TEST_SUITE_P(
    CaptureBinaryTest, CaptureBinaryFailures,
    testing::Values(
        FailureCase{{"--out", "never.mp4"}, "/nonexistent", 1, "ffmpeg was not found on PATH"},
        FailureCase{{"--out", "/proc/kovaro/never.mp4"}, "system", 1, "cannot write /proc/kovaro/never.mp4"},
        FailureCase{
            {"--at", "1000", "--png", "/proc/never.png"}, "system", 1, "cannot write /proc/never.png"},
        FailureCase{{"--from", "60000", "--to", "30000"}, "system", 2, "the range is empty"},
        FailureCase{{"--to", "200000"}, "system", 2, "--to takes a whole number from 0 to 196000"}));

}  // namespace
