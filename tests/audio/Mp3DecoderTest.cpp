/*
 * Checks Mp3Decoder on the tone fixtures, on bytes that hold no music and on a file cut in half.
 * The parameterized tests run for each entry of kToneFixtures and take the expected rate, length
 * and pitch from it. A full decode by decodeAll, which opens a decoder of its own, supplies the
 * samples that reads after a seek are compared with.
 */
#include "audio/AudioTestFiles.h"
#include "audio/ReferenceDecode.h"
#include "platform/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using platform::Mp3Decoder;

namespace {

class Mp3DecoderFixtureTest : public ::testing::TestWithParam<ToneFixture> {};

// Rate, exact length and pitch: what decides that the music plays at the right speed and
// reports the right position, for each rate, channel layout, bit-rate mode and tagging.
TEST_P(Mp3DecoderFixtureTest, DecodesAtTheFileRateWithExactLengthAndPitch) {
    const ToneFixture& fixture = GetParam();
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath(fixture.name));
    ASSERT_FALSE(file.empty());
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(file.data(), file.size()));
    EXPECT_EQ(decoder.rate(), fixture.rate);
    // The fixture rates are all even, so 1.5 s is a whole number of frames, such as 33075 at 22050
    // Hz, and the cast drops nothing.
    EXPECT_EQ(decoder.lengthFrames(), static_cast<int64_t>(fixture.rate * kToneSeconds));

    const std::vector<int16_t> samples = decodeAll(file);
    ASSERT_EQ(samples.size(), static_cast<size_t>(decoder.lengthFrames()) * 2);
    // Leaves a tenth of a second out at each end: at 44100 Hz, frames 4410 to 61740 of 66150 are
    // measured.
    const size_t from = static_cast<size_t>(fixture.rate / 10);
    const size_t to = samples.size() / 2 - from;
    EXPECT_NEAR(measureFrequency(samples, 0, fixture.rate, from, to), kLeftHz, 1.0);
    // A mono file is decoded to two channels, so its right channel has to carry the left tone.
    EXPECT_NEAR(measureFrequency(samples, 1, fixture.rate, from, to), fixture.stereo ? kRightHz : kLeftHz,
                1.0);
}

// After a seek the next sample read is the sample at that frame of a read from the start
// (within the codec's rounding where it depends on the place decoding started).
TEST_P(Mp3DecoderFixtureTest, SeekLandsOnTheSampleAskedFor) {
    const ToneFixture& fixture = GetParam();
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath(fixture.name));
    const std::vector<int16_t> reference = decodeAll(file);
    ASSERT_FALSE(reference.empty());
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(file.data(), file.size()));
    const int64_t length = decoder.lengthFrames();
    constexpr int kWindow = 300;
    // One decoder takes all the seeks, so they go both forwards and backwards from where the last
    // read ended: for 66150 frames, to 33075, 1, 65850, 0 and 22057. length - kWindow is the last
    // place from which a full window can still be read.
    for (const int64_t frame : {length / 2, int64_t{1}, length - kWindow, int64_t{0}, length / 3 + 7}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder.seek(frame));
        std::vector<int16_t> window(kWindow * 2);
        ASSERT_EQ(decoder.read(window.data(), kWindow), kWindow);
        const std::vector<int16_t> expected(reference.begin() + frame * 2,
                                            reference.begin() + (frame + kWindow) * 2);
        if (kDecoderSampleTolerance == 0) {
            EXPECT_EQ(window, expected);
        } else {
            int worst = 0;
            for (size_t i = 0; i < window.size(); ++i) {
                // The samples are promoted to int before the subtraction, so even opposite
                // extremes of int16_t don't overflow.
                worst = std::max(worst, std::abs(window[i] - expected[i]));
            }
            EXPECT_LE(worst, kDecoderSampleTolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ToneFiles, Mp3DecoderFixtureTest, ::testing::ValuesIn(kToneFixtures),
                         [](const ::testing::TestParamInfo<ToneFixture>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite: "tone-22050-mono-cbr.mp3" becomes
                             // "tone_22050_mono_cbr".
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST(Mp3DecoderTest, RefusesDataThatHoldsNoMusic) {
    std::vector<unsigned char> noise(20000);
    // A fixed seed gives the same noise on every run with the same C library, so a failure can be
    // repeated.
    std::srand(7);
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(std::rand());
    }
    const std::string text = "This is not a song, only a few words of text.\n";
    struct Case {
        const char* what;
        const unsigned char* data;
        size_t size;
    };
    // The first two cases part the two ways of having no input: a valid pointer with size 0, and a
    // null pointer with a size that isn't 0.
    const Case cases[] = {
        {"empty", noise.data(), 0},
        {"no data", nullptr, 100},
        {"noise", noise.data(), noise.size()},
        {"text", reinterpret_cast<const unsigned char*>(text.data()), text.size()},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        Mp3Decoder decoder;
        EXPECT_FALSE(decoder.open(entry.data, entry.size));
        EXPECT_FALSE(decoder.isOpen());
        int16_t frame[2] = {1, 1};
        // After a refused open the decoder must still be usable to the extent that a read returns
        // no frames.
        EXPECT_EQ(decoder.read(frame, 1), 0);
    }
}

// A file cut short plays what it holds and ends there.
TEST(Mp3DecoderTest, TruncatedFilePlaysUpToTheCut) {
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    const std::vector<unsigned char> half(file.begin(), file.begin() + file.size() / 2);
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(half.data(), half.size()));
    EXPECT_GT(decoder.lengthFrames(), 0);
    EXPECT_LT(decoder.lengthFrames(), static_cast<int64_t>(44100 * kToneSeconds));
    const std::vector<int16_t> samples = decodeAll(half);
    EXPECT_GT(samples.size(), 0u);
    // An upper bound only: the read may return fewer frames than the reported length, but not
    // more.
    EXPECT_LE(samples.size(), static_cast<size_t>(decoder.lengthFrames()) * 2);
}

}  // namespace
