#include "audio/AudioTestFiles.h"
#include "audio/ReferenceDecode.h"
#include "platform/Mp3Decoder.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using platform::Mp3Decoder;

namespace {

TEST(Mp3DecoderReferenceTest, ReferenceCoversEveryFixtureAndTheSong) {
    const ReferenceDecode& reference = referenceDecode();
    // Each file: whole, cut inside the last frames, cut in half; three windows.
    EXPECT_EQ(reference.lengths.size(), (std::size(kToneFixtures) + 1) * 3);
    EXPECT_EQ(reference.windows.size(), (std::size(kToneFixtures) + 1) * 3);
}

// Length as the gapless reading gives it: encoder delay and padding trimmed for a whole file;
// for a file cut short of the frames its tag counts, every decoded sample. A read from the
// start gives exactly that many frames.
TEST(Mp3DecoderReferenceTest, LengthIsTheReferenceLengthWholeAndCut) {
    for (const ReferenceLength& expected : referenceDecode().lengths) {
        SCOPED_TRACE(expected.path + " cut to " + std::to_string(expected.percent) + " %");
        const std::vector<unsigned char> file =
            cutFile(readBinaryFile(sourcePath(expected.path.c_str())), expected.percent);
        Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(file.data(), file.size()));
        EXPECT_EQ(decoder.lengthFrames(), expected.frames);
        if (expected.frames < 1000000) {  // the song's frames are counted below, once
            std::vector<int16_t> samples(static_cast<size_t>(expected.frames + 100) * 2);
            EXPECT_EQ(decoder.read(samples.data(), static_cast<int>(expected.frames + 100)), expected.frames);
        }
    }
}

TEST(Mp3DecoderReferenceTest, TheWholeSongReadsToItsLength) {
    const std::vector<unsigned char> file = readBinaryFile(sourcePath("sound/song.mp3"));
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(file.data(), file.size()));
    constexpr int kChunk = 44100;
    std::vector<int16_t> samples(kChunk * 2);
    int64_t total = 0;
    int read = 0;
    while ((read = decoder.read(samples.data(), kChunk)) > 0) {
        total += read;
    }
    EXPECT_EQ(total, decoder.lengthFrames());
}

// Seeking to each window's first frame and reading gives the reference's samples, in place:
// the tones and the music move by far more than the tolerance from one frame to the next.
TEST(Mp3DecoderReferenceTest, SamplesAfterASeekAreTheReferenceSamples) {
    for (const ReferenceWindow& window : referenceDecode().windows) {
        SCOPED_TRACE(window.path + " at " + std::to_string(window.firstFrame));
        const std::vector<unsigned char> file = readBinaryFile(sourcePath(window.path.c_str()));
        Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(file.data(), file.size()));
        const int frames = static_cast<int>(window.samples.size() / 2);
        std::vector<int16_t> samples(window.samples.size());
        ASSERT_TRUE(decoder.seek(window.firstFrame));
        ASSERT_EQ(decoder.read(samples.data(), frames), frames);
        int worst = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            worst = std::max(worst, std::abs(samples[i] - window.samples[i]));
        }
        EXPECT_LE(worst, kDecoderSampleTolerance);
    }
}

}  // namespace
