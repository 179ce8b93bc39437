#include "audio/AudioTestFiles.h"
#include "platform/Mp3Decoder.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using platform::Mp3Decoder;

namespace {

constexpr double kDemoEndSeconds = 196.0;
constexpr double kMinimumSeconds = 196.5;

// Root mean square of both channels from one time to another, 0 to 1.
double loudness(Mp3Decoder& decoder, double from, double to) {
    const int rate = decoder.rate();
    const int frames = static_cast<int>((to - from) * rate);
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(decoder.seek(static_cast<int64_t>(from * rate)));
    const int read = decoder.read(samples.data(), frames);
    double sum = 0.0;
    for (int i = 0; i < read * 2; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return read > 0 ? std::sqrt(sum / (read * 2)) / 32768.0 : 0.0;
}

class ShippedSongTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = readBinaryFile(sourcePath("sound/song.mp3"));
        ASSERT_FALSE(file_.empty());
        ASSERT_TRUE(decoder_.open(file_.data(), file_.size()));
    }

    std::vector<unsigned char> file_;
    Mp3Decoder decoder_;
};

TEST_F(ShippedSongTest, OutlastsTheDemo) {
    EXPECT_EQ(decoder_.rate(), 44100);
    EXPECT_GE(static_cast<double>(decoder_.lengthFrames()) / decoder_.rate(), kMinimumSeconds);
}

// The music follows the timeline: silent in the black gap between the build-up and the drop,
// playing on both sides of it and through every part, silent once the demo is over.
TEST_F(ShippedSongTest, PlaysThroughTheTimelineWithTheGapAndTheEnd) {
    constexpr double kAudible = 0.01;
    constexpr double kSilent = 0.001;
    const struct {
        double from;
        double to;
        bool audible;
    } spans[] = {
        {1.0, 27.0, true},       {29.0, 56.0, true},
        {58.0, 84.0, true},      {86.0, 100.9, true},
        {101.02, 101.28, false}, {101.32, 129.0, true},
        {130.0, 153.0, true},    {155.0, 171.0, true},
        {173.0, 192.0, true},    {kDemoEndSeconds, kMinimumSeconds, false},
    };
    for (const auto& span : spans) {
        SCOPED_TRACE(span.from);
        const double level = loudness(decoder_, span.from, span.to);
        if (span.audible) {
            EXPECT_GT(level, kAudible);
        } else {
            EXPECT_LT(level, kSilent);
        }
    }
}

}  // namespace
