#include "audio/AudioTestFiles.h"
#include "audio/ReferenceDecode.h"
#include "platform/Mp3Decoder.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using platform::Mp3Decoder;

namespace {

// What the test reads of a clean file itself, from the layout of layer III frame headers and
// of the encoder tag the fixtures carry: an ID3 tag, then frames back to back.
struct CleanFile {
    std::vector<unsigned char> bytes;
    std::vector<size_t> frameStarts;  // every frame, the tag frame first if there is one, then the end
    int samplesPerFrame = 0;
    bool tagged = false;
    size_t tagAt = 0;  // "Info" or "Xing"
    int64_t counted = 0;
    int delay = 0;
    int padding = 0;

    size_t firstMusicFrame() const { return tagged ? 1 : 0; }
    int64_t musicFrames() const { return static_cast<int64_t>(frameStarts.size() - 1 - firstMusicFrame()); }
    // Frames [from, to) of the file, counting the tag frame.
    std::vector<unsigned char> frames(size_t from, size_t to) const {
        return std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(frameStarts[from]),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(frameStarts[to]));
    }
    void setCount(uint32_t count) {
        for (int i = 0; i < 4; ++i) {
            bytes[tagAt + 8 + i] = static_cast<unsigned char>(count >> (24 - 8 * i));
        }
    }
    void setDelayAndPadding(int newDelay, int newPadding) {
        unsigned char* field = bytes.data() + tagAt + kEncoderExtension + 21;
        field[0] = static_cast<unsigned char>(newDelay >> 4);
        field[1] = static_cast<unsigned char>((newDelay & 0xf) << 4 | newPadding >> 8);
        field[2] = static_cast<unsigned char>(newPadding & 0xff);
    }

    // The fixtures' tags hold every field: id, flags, count, bytes, 100 bytes of seek table,
    // quality, then the encoder's extension.
    static constexpr size_t kEncoderExtension = 4 + 4 + 4 + 4 + 100 + 4;
};

int frameBytes(const unsigned char* header, int& samplesPerFrame) {
    static const int kKilobitsMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kKilobitsMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRates[] = {44100, 48000, 32000};
    const int version = (header[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const bool mpeg1 = version == 3;
    const int kilobits = (mpeg1 ? kKilobitsMpeg1 : kKilobitsMpeg2)[header[2] >> 4];
    const int rate = kRates[(header[2] >> 2) & 3] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    samplesPerFrame = mpeg1 ? 1152 : 576;
    return samplesPerFrame / 8 * kilobits * 1000 / rate + ((header[2] >> 1) & 1);
}

CleanFile readCleanFile(const std::string& path) {
    CleanFile file;
    file.bytes = readBinaryFile(path);
    const std::vector<unsigned char>& bytes = file.bytes;
    size_t at = 0;
    if (bytes.size() > 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        at = 10 + (size_t{bytes[6]} << 21 | size_t{bytes[7]} << 14 | size_t{bytes[8]} << 7 | bytes[9]);
    }
    while (at + 4 <= bytes.size() && bytes[at] == 0xff) {
        file.frameStarts.push_back(at);
        at += static_cast<size_t>(frameBytes(bytes.data() + at, file.samplesPerFrame));
    }
    file.frameStarts.push_back(std::min(at, bytes.size()));
    const unsigned char* first = bytes.data() + file.frameStarts.front();
    const bool mpeg1 = ((first[1] >> 3) & 3) == 3;
    const bool stereo = (first[3] >> 6) != 3;
    const size_t sideInfo = mpeg1 ? (stereo ? 32 : 17) : (stereo ? 17 : 9);
    file.tagAt = file.frameStarts.front() + 4 + sideInfo;
    const unsigned char* tag = bytes.data() + file.tagAt;
    file.tagged = std::memcmp(tag, "Info", 4) == 0 || std::memcmp(tag, "Xing", 4) == 0;
    if (file.tagged) {
        file.counted = int64_t{tag[8]} << 24 | int64_t{tag[9]} << 16 | int64_t{tag[10]} << 8 | tag[11];
        const unsigned char* field = tag + CleanFile::kEncoderExtension + 21;
        file.delay = field[0] << 4 | field[1] >> 4;
        file.padding = (field[1] & 0xf) << 8 | field[2];
    }
    return file;
}

std::vector<unsigned char> joined(std::vector<unsigned char> first,
                                  const std::vector<unsigned char>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<unsigned char> repeated(const std::vector<unsigned char>& pattern, size_t bytes) {
    std::vector<unsigned char> run;
    while (run.size() < bytes) {
        run.insert(run.end(), pattern.begin(), pattern.end());
    }
    run.resize(bytes);
    return run;
}

constexpr int64_t kRefused = -1;
// The gapless reading every decoder gives: its output starts this long before the signal.
constexpr int64_t kDecoderDelay = 529;

struct Case {
    std::string what;
    std::vector<unsigned char> bytes;
    int64_t length;  // kRefused when no decoder may open it
};

// Damaged and unusual files built from the fixtures and the song, each with the length that
// the frames in it and its tag's delay and padding give: the delay (and the decoder's) cut
// from the start and the padding from the end, shifted by the decoder's delay and never past
// the last decoded sample, when the file holds at least the frames its tag counts; every
// decoded sample when it holds fewer (it was cut short) or has no tag.
std::vector<Case> unusualFiles() {
    CleanFile vbr = readCleanFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    const CleanFile withId3 = readCleanFile(audioFixturePath("tone-44100-stereo-cbr-id3.mp3"));
    const CleanFile checksums = readCleanFile(audioFixturePath("tone-24000-stereo-crc.mp3"));
    const CleanFile lowRate = readCleanFile(audioFixturePath("tone-24000-stereo-8kbps.mp3"));
    const CleanFile song = readCleanFile(sourcePath("sound/song.mp3"));
    const int64_t frame = vbr.samplesPerFrame;
    const int64_t decoded = vbr.musicFrames() * frame;
    const int64_t tone = 44100 * 3 / 2;
    const size_t end = vbr.frameStarts.size() - 1;

    std::vector<Case> cases = {
        {"whole", vbr.bytes, tone},
        {"joined with itself", joined(vbr.bytes, vbr.bytes), 2 * decoded - vbr.delay - vbr.padding},
        {"tag and ten frames", vbr.frames(0, 11), 10 * frame},
        {"tag and one frame", vbr.frames(0, 2), frame},
        {"tag alone", vbr.frames(0, 1), kRefused},
        {"cut inside a frame",
         joined(vbr.frames(0, 11), std::vector<unsigned char>(vbr.bytes.begin() + vbr.frameStarts[11],
                                                              vbr.bytes.begin() + vbr.frameStarts[11] + 100)),
         10 * frame},
        {"frames without the tag", vbr.frames(1, end), decoded},
        {"text after the end", joined(vbr.bytes, repeated({'T', 'A', 'G', 'x', 'y'}, 128)), tone},
        {"the song's first 200 frames", song.frames(0, 201), 200 * int64_t{song.samplesPerFrame}},
        {"frames with checksums", checksums.bytes, 24000 * 3 / 2},
        {"8 kbit/s, no tag", lowRate.bytes, lowRate.musicFrames() * lowRate.samplesPerFrame},
    };
    // Four bytes of a header of this stream, over and over: a 417-byte frame that no header
    // follows wherever the pattern starts, each taken for music (as a frame followed by no
    // frame is), one every 420 bytes.
    const size_t run = 16384;
    const int64_t lookalikes = static_cast<int64_t>((run - 417) / 420 + 1);
    cases.push_back({"a header's bytes repeated after the end",
                     joined(vbr.bytes, repeated({0xff, 0xfb, 0x90, 0x64}, run)),
                     (vbr.musicFrames() + lookalikes) * frame - vbr.delay - vbr.padding});

    for (const uint32_t count : {0u, 1u, 2u}) {
        CleanFile edited = vbr;
        edited.setCount(count);
        cases.push_back({"counted " + std::to_string(count), edited.bytes, tone});
    }
    CleanFile overcounted = vbr;
    overcounted.setCount(static_cast<uint32_t>(vbr.counted + 10));
    cases.push_back({"counted beyond the frames", overcounted.bytes, decoded});
    const struct {
        int delay;
        int padding;
    } trims[] = {{0, 0}, {576, 100}, {576, kDecoderDelay}, {1000, 2000}};
    for (const auto& trim : trims) {
        CleanFile edited = vbr;
        edited.setDelayAndPadding(trim.delay, trim.padding);
        const int64_t musicEnd = std::min(decoded, decoded - trim.padding + kDecoderDelay);
        cases.push_back({"delay " + std::to_string(trim.delay) + ", padding " + std::to_string(trim.padding),
                         edited.bytes, musicEnd - trim.delay - kDecoderDelay});
    }
    CleanFile badId3 = withId3;
    badId3.bytes[8] |= 0x80;  // no sync-safe size: not a tag to skip, only bytes to step over
    cases.push_back({"an ID3 size that is not sync-safe", badId3.bytes, tone});
    return cases;
}

std::vector<int16_t> readToEnd(Mp3Decoder& decoder) {
    constexpr int kChunk = 4096;
    std::vector<int16_t> samples;
    std::vector<int16_t> chunk(kChunk * Mp3Decoder::kChannels);
    int read = 0;
    while ((read = decoder.read(chunk.data(), kChunk)) > 0) {
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + read * Mp3Decoder::kChannels);
    }
    return samples;
}

int largestDifference(const int16_t* a, const int16_t* b, size_t count) {
    int worst = 0;
    for (size_t i = 0; i < count; ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    return worst;
}

// The test's own reading of the fixtures, which the expected lengths rest on.
TEST(Mp3DecoderUnusualFilesTest, TheFixturesAreWhatTheTestReadsThemAs) {
    for (const char* name :
         {"tone-44100-stereo-vbr.mp3", "tone-44100-stereo-cbr-id3.mp3", "tone-24000-stereo-crc.mp3"}) {
        SCOPED_TRACE(name);
        const CleanFile file = readCleanFile(audioFixturePath(name));
        ASSERT_TRUE(file.tagged);
        const size_t after = file.bytes.size() - file.frameStarts.back();
        EXPECT_TRUE(after == 0 ||
                    (after == 128 && file.bytes[file.frameStarts.back()] == 'T'));  // an ID3v1 tag
        EXPECT_EQ(file.musicFrames(), file.counted);
        const int rate = file.samplesPerFrame == 1152 ? 44100 : 24000;
        EXPECT_EQ(file.musicFrames() * file.samplesPerFrame - file.delay - file.padding, rate * 3 / 2);
        EXPECT_GT(file.padding, kDecoderDelay);
    }
    const CleanFile lowRate = readCleanFile(audioFixturePath("tone-24000-stereo-8kbps.mp3"));
    EXPECT_FALSE(lowRate.tagged);
    EXPECT_EQ(lowRate.frameStarts[1] - lowRate.frameStarts[0], 24u);
    EXPECT_GE(lowRate.musicFrames() * lowRate.samplesPerFrame, 24000 * 3 / 2);
    const CleanFile checksums = readCleanFile(audioFixturePath("tone-24000-stereo-crc.mp3"));
    EXPECT_EQ(checksums.bytes[1] & 1, 0);  // the header announces a checksum
}

// Each backend opens or refuses alike, with the length the frames and the tag give; a read
// from the start delivers exactly that; a seek (to the middle, before the start, to the last
// frame, past the end) then reads what the read from the start gave there, within the
// decoder's rounding.
TEST(Mp3DecoderUnusualFilesTest, LengthIsWhatIsReadAndSeeksLandWhereAReadFromTheStartIs) {
    for (const Case& entry : unusualFiles()) {
        SCOPED_TRACE(entry.what);
        Mp3Decoder decoder;
        const bool opened = decoder.open(entry.bytes.data(), entry.bytes.size());
        ASSERT_EQ(opened, entry.length != kRefused) << decoder.error();
        if (!opened) {
            EXPECT_FALSE(decoder.error().empty());
            continue;
        }
        EXPECT_TRUE(decoder.error().empty());
        ASSERT_EQ(decoder.lengthFrames(), entry.length);
        const std::vector<int16_t> fromStart = readToEnd(decoder);
        ASSERT_EQ(static_cast<int64_t>(fromStart.size() / Mp3Decoder::kChannels), entry.length);

        const int64_t length = entry.length;
        for (const int64_t target : {length / 2, int64_t{-1}, length - 1}) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(decoder.seek(target));
            const std::vector<int16_t> after = readToEnd(decoder);
            const int64_t landed = std::max<int64_t>(target, 0);
            const size_t window = std::min<size_t>(after.size(), 8192);
            ASSERT_EQ(static_cast<int64_t>(after.size() / Mp3Decoder::kChannels), length - landed);
            EXPECT_LE(
                largestDifference(after.data(), fromStart.data() + landed * Mp3Decoder::kChannels, window),
                kSeekSampleTolerance);
        }
        ASSERT_TRUE(decoder.seek(length + 1000));
        int16_t sample[Mp3Decoder::kChannels];
        EXPECT_EQ(decoder.read(sample, 1), 0);
    }
}

}  // namespace
