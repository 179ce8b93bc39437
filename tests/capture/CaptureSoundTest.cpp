/*
 * Runs the built capture program on short ranges and checks that the sound in the resulting video
 * is the song at the right place. The video's track is decoded by ffmpeg and the song by
 * platform::Mp3Decoder, both as interleaved 16-bit stereo at the song's rate, so the same index
 * means the same moment in both. Windows of the recording are then slid along the song to find the
 * offset where they fit best, which must be zero. The decoded song is shared by the cases through
 * song(). ffmpeg has to be on the path for the shell to find.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/CaptureWorkFolder.h"
#include "platform/Mp3Decoder.h"

namespace {

namespace fs = std::filesystem;

// The child changes folder before it runs this, so a relative path would be looked up from the
// work folder.
const char* const kCaptureProgram = KOVARO_BINARY_DIR "/tools/capture/kovaro-capture";
const char* const kSong = KOVARO_SOURCE_DIR "/sound/song.mp3";

// A window of the recording is compared with the demo's decode shifted by up to this many
// sample frames either way: more than an AAC encoder's priming and a frame of slack.
constexpr int kMaxLag = 2048;
constexpr int kWindowFrames = 16384;
// Longer than a window, so windows do not overlap. At 44100 Hz a one-second range gives starts at
// 2048 and 24098; the second ends at 40482, and a third would run past the end.
constexpr int kWindowStep = 22050;

// Returns true only for a normal exit with status 0; a crash or a signal counts as failure. The
// error text is filled in either way.
bool runCapture(const std::vector<std::string>& arguments, std::string& errorText) {
    const fs::path folder = captureWorkFolder();
    const fs::path errorFile = folder / "sound-stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen(errorFile.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout)) {
            // _exit skips the exit handlers and stdio buffers copied from the test process, which
            // exit would run and flush a second time.
            _exit(127);
        }
        std::vector<char*> argv = {const_cast<char*>(kCaptureProgram)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(kCaptureProgram, argv.data());
        // Reached only when execv fails, as it does not return on success.
        _exit(127);
    }
    int status = 0;
    // A failed fork gives -1, which waitpid would take as "any child", hence the test first.
    // Waiting before the file is read makes sure the program has finished writing it.
    const bool ended = child > 0 && waitpid(child, &status, 0) == child;
    std::ifstream error(errorFile);
    errorText.assign(std::istreambuf_iterator<char>(error), std::istreambuf_iterator<char>());
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The track as a video player hears it: ffmpeg's own decode, its start time and edit list applied.
std::vector<int16_t> decodeTrack(const fs::path& video, int rate) {
    // Resampling to the song's rate is what lets the two be compared frame by frame.
    const std::string command = "ffmpeg -v error -i " + shellQuoted(video) +
                                " -map 0:a:0 -f s16le -ac 2 -ar " + std::to_string(rate) + " -";
    std::vector<int16_t> samples;
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return samples;
    }
    int16_t block[4096];
    size_t count = 0;
    while ((count = std::fread(block, sizeof(int16_t), 4096, pipe)) > 0) {
        samples.insert(samples.end(), block, block + count);
    }
    pclose(pipe);
    return samples;
}

struct DemoSound {
    int rate = 0;
    std::vector<int16_t> samples;  // interleaved stereo from the start of the song
};

DemoSound decodeSong() {
    std::ifstream file(kSong, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    platform::Mp3Decoder decoder;
    DemoSound sound;
    if (!decoder.open(bytes.data(), bytes.size())) {
        return sound;
    }
    sound.rate = decoder.rate();
    sound.samples.resize(static_cast<size_t>(decoder.lengthFrames()) * platform::Mp3Decoder::kChannels);
    int64_t done = 0;
    while (done < decoder.lengthFrames()) {
        const int got =
            decoder.read(sound.samples.data() + done * platform::Mp3Decoder::kChannels,
                         static_cast<int>(std::min<int64_t>(decoder.lengthFrames() - done, 65536)));
        // Stops on an error or an early end; without it a read that gives nothing would loop
        // forever.
        if (got <= 0) {
            break;
        }
        done += got;
    }
    // Cuts off the part that was never decoded, so its zeros are not taken for music.
    sound.samples.resize(static_cast<size_t>(done) * platform::Mp3Decoder::kChannels);
    return sound;
}

// Decoded on the first call and kept for the life of the process, so the reference stays valid.
const DemoSound& song() {
    static const DemoSound sound = decodeSong();
    return sound;
}

// Does no bounds check: the caller keeps the frame within the samples.
double mono(const std::vector<int16_t>& samples, int64_t frame) {
    return (samples[frame * 2] + samples[frame * 2 + 1]) * 0.5;
}

struct Match {
    // Positive when the recording plays what the song has later. An uncorrected encoder delay of
    // 1024 frames would show as -1024.
    int lag = 0;
    double correlation = 0.0;
};

// Where the recording's window at frame start best matches the song, in sample frames from
// where the recording says it is.
Match bestMatch(const std::vector<int16_t>& recorded, int64_t start, int64_t songFrame) {
    // Below the lowest possible correlation of -1, so the first lag tried replaces it.
    Match best{0, -2.0};
    double recordedEnergy = 0.0;
    for (int i = 0; i < kWindowFrames; ++i) {
        recordedEnergy += mono(recorded, start + i) * mono(recorded, start + i);
    }
    for (int lag = -kMaxLag; lag <= kMaxLag; ++lag) {
        double product = 0.0;
        double songEnergy = 0.0;
        for (int i = 0; i < kWindowFrames; ++i) {
            const double heard = mono(song().samples, songFrame + start + i + lag);
            product += mono(recorded, start + i) * heard;
            songEnergy += heard * heard;
        }
        // Dividing by both energies makes the result independent of loudness. The small term
        // avoids 0 / 0 in silence, where the result is 0 at every lag and the first one, -2048, is
        // kept.
        const double correlation = product / std::sqrt(recordedEnergy * songEnergy + 1e-9);
        if (correlation > best.correlation) {
            best = {lag, correlation};
        }
    }
    return best;
}

struct SoundCase {
    // Used in the file name and the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    uint32_t from;
    uint32_t to;
    const char* jobs;
    bool archive;
};

class CaptureSoundTest : public ::testing::TestWithParam<SoundCase> {};

// The recorded track is the demo's own decode of the range, found at offset 0 all along it.
TEST_P(CaptureSoundTest, TheTrackIsTheDemosDecodeFromTheFirstFrame) {
    const SoundCase& sound = GetParam();
    ASSERT_GT(song().rate, 0) << "the demo's decoder does not take " << kSong;
    const fs::path video =
        captureWorkFolder() / (std::string("sound-") + sound.name + (sound.archive ? ".mkv" : ".mp4"));
    // A file left from an earlier run must not pass for this one's output.
    fs::remove(video);
    std::vector<std::string> arguments = {"--width",  "160",
                                          "--height", "120",
                                          "--fps",    "30",
                                          "--from",   std::to_string(sound.from),
                                          "--to",     std::to_string(sound.to),
                                          "--jobs",   sound.jobs,
                                          "--out",    video.string()};
    if (sound.archive) {
        arguments.push_back("--archive");
    }
    std::string errorText;
    ASSERT_TRUE(runCapture(arguments, errorText)) << errorText;
    EXPECT_FALSE(fs::exists(video.string() + ".music.raw"));

    const int rate = song().rate;
    const std::vector<int16_t> recorded = decodeTrack(video, rate);
    const int64_t recordedFrames = static_cast<int64_t>(recorded.size() / 2);
    const int64_t rangeFrames = static_cast<int64_t>(sound.to - sound.from) * rate / 1000;
    // AAC ends on a whole packet of 1024 frames.
    EXPECT_NEAR(static_cast<double>(recordedFrames), static_cast<double>(rangeFrames), 1024.0);
    // Widened before multiplying: 60000 * 44100 is 2,646,000,000, too large for a signed 32-bit
    // integer.
    const int64_t songFrame = static_cast<int64_t>(sound.from) * rate / 1000;
    // bestMatch reads up to kMaxLag frames past the recording's end, so the song must reach that
    // far.
    ASSERT_LE(songFrame + recordedFrames + kMaxLag, static_cast<int64_t>(song().samples.size() / 2));

    int windows = 0;
    // Starting at kMaxLag keeps the lowest lag inside the song when the range begins at 0: 0 +
    // 2048 - 2048 is frame 0.
    for (int64_t start = kMaxLag; start + kWindowFrames <= recordedFrames; start += kWindowStep) {
        const Match match = bestMatch(recorded, start, songFrame);
        EXPECT_EQ(match.lag, 0) << "window at frame " << start;
        // Lossy AAC changes the samples, so an exact 1 cannot be asked for.
        EXPECT_GT(match.correlation, 0.95) << "window at frame " << start;
        ++windows;
    }
    // Without this, a recording too short for the loop would skip the offset checks unnoticed.
    EXPECT_GE(windows, 2);
    if (sound.archive) {
        // Lossless: every sample as the demo decodes it.
        ASSERT_EQ(recordedFrames, rangeFrames);
        for (int64_t i = 0; i < static_cast<int64_t>(recorded.size()); ++i) {
            // ASSERT stops at the first difference instead of reporting thousands.
            ASSERT_EQ(recorded[i], song().samples[songFrame * 2 + i]) << "sample " << i;
        }
    }
}

// The 57000 to 59000 rows use several jobs, so a gap or overlap between the parts would move the
// later windows off lag 0.
INSTANTIATE_TEST_SUITE_P(RangesAndJoins, CaptureSoundTest,
                         ::testing::Values(SoundCase{"fromStart", 0, 1000, "1", false},
                                           SoundCase{"fromMinute", 60000, 61000, "1", false},
                                           SoundCase{"acrossJoins", 57000, 59000, "3", false},
                                           SoundCase{"archiveAcrossJoins", 57000, 59000, "2", true}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
