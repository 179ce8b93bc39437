#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/CaptureWorkFolder.h"
#include "resources/Image.h"
#include "resources/PngFile.h"

namespace {

namespace fs = std::filesystem;

const char* const kCaptureProgram = KOVARO_BINARY_DIR "/tools/capture/kovaro-capture";

struct Outcome {
    int exitCode = -1;
    std::string errorText;
};

// Runs the built tool in folder with the given PATH; standard error is kept.
Outcome runCaptureIn(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& path) {
    const fs::path errorFile = folder / "capture-stderr.txt";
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
    const std::string command = "ffprobe -v error -show_entries stream=codec_type,codec_name,duration,width,height"
                                " -show_entries format=duration -of default=noprint_wrappers=1 '" +
                                file.string() + "'";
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
    const Outcome outcome = runCapture(
        {"--width", "160", "--height", "120", "--fps", "10", "--from", "1000", "--to", "1200", "--frames",
         frames.string()},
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
    const Outcome outcome =
        runCapture({"--width", "160", "--height", "120", "--at", "115000", "--png", still.string()}, "/nonexistent");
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
    const Outcome outcome =
        runCaptureIn(folder, {"--width", "160", "--height", "120", "--at", "1000", "--png", "never.png"}, systemPath());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errorText.find("is this the folder"), std::string::npos) << outcome.errorText;
    EXPECT_NE(outcome.errorText.find("kovaro-capture: the demo could not start on a picture: gfx/credits.pcx: 32 bits "
                                     "a pixel in 4 planes (red, green, blue and alpha)"),
              std::string::npos)
        << outcome.errorText;
    EXPECT_NE(outcome.errorText.find("\n  kovaro-assets check says what every picture needs\n"), std::string::npos)
        << outcome.errorText;
    EXPECT_FALSE(fs::exists(folder / "never.png"));
    fs::remove_all(folder);
}

struct FailureCase {
    std::vector<std::string> arguments;
    std::string path;  // PATH for the tool; "system" for the test's own
    int exitCode;
    std::string message;
};

class CaptureBinaryFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(CaptureBinaryFailures, EndAtOnceWithAClearReason) {
    const FailureCase& c = GetParam();
    const Outcome outcome = runCapture(c.arguments, c.path == "system" ? systemPath() : c.path);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_NE(outcome.errorText.find(c.message), std::string::npos) << outcome.errorText;
}

INSTANTIATE_TEST_SUITE_P(
    CaptureBinaryTest, CaptureBinaryFailures,
    testing::Values(
        FailureCase{{"--out", "never.mp4"}, "/nonexistent", 1, "ffmpeg was not found on PATH"},
        FailureCase{{"--out", "/proc/kovaro/never.mp4"}, "system", 1, "cannot write /proc/kovaro/never.mp4"},
        FailureCase{{"--at", "1000", "--png", "/proc/never.png"}, "system", 1, "cannot write /proc/never.png"},
        FailureCase{{"--from", "60000", "--to", "30000"}, "system", 2, "the range is empty"},
        FailureCase{{"--to", "200000"}, "system", 2, "--to takes a whole number from 0 to 196000"}));

}  // namespace
