#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "capture/CaptureWorkFolder.h"
#include "capture/FrameFilter.h"
#include "capture/FrameLayout.h"
#include "capture/FrameReader.h"
#include "capture/FrameSchedule.h"
#include "capture/ProgressLine.h"
#include "capture/WarmUp.h"
#include "resources/Image.h"
#include "session/HeadlessDemo.h"

namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kDialogSize = {640, 480};
// Black is black at any size; the small one keeps the long warm-up before the gap quick.
constexpr Size kSmallSize = {320, 240};

using Frame = std::vector<uint8_t>;

enum class Warm { EveryFrame, Samples };

// Captures the range in-process with the tool's own classes, as the tool does: the demo
// started headless, warmed up to the range, every frame read back before the swap.
// The demo is drawn at the 4:3 picture's size and put in a frame of the given size.
std::vector<Frame> capture(uint32_t from, uint32_t to, int fps, Size size, Warm warm) {
    std::vector<Frame> frames;
    EXPECT_EQ(chdir(captureWorkFolder().c_str()), 0);
    const FrameLayout layout(size.width, size.height);
    HeadlessDemo demo;
    std::string error;
    EXPECT_TRUE(demo.start(layout.pictureWidth(), layout.pictureHeight(), error)) << error;
    if (!error.empty()) {
        return frames;
    }
    const FrameSchedule schedule(from, to, fps);
    ProgressLine quiet;
    const volatile std::sig_atomic_t neverStop = 0;
    EXPECT_TRUE(warm == Warm::EveryFrame ? WarmUp::runFull(demo, schedule, quiet, neverStop)
                                         : WarmUp::run(demo, schedule, quiet, neverStop, error))
        << error;
    // Each read collected before the swap, as a picture file would take it.
    FrameReader reader(layout);
    std::vector<uint8_t> readBack(reader.frameBytes());
    Image image;
    EXPECT_TRUE(image.allocate(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height)));
    for (uint32_t i = 0; i < schedule.frameCount(); ++i) {
        demo.drawFrame(schedule.timeOf(i));
        reader.start();
        EXPECT_TRUE(reader.collectOldest(readBack.data()));
        FrameFilter::toPicture(readBack.data(), image);
        frames.emplace_back(image.getPixels(), image.getPixels() + image.getByteCount());
        demo.present();
    }
    reader.release();
    testing::internal::CaptureStdout();  // the demo's shutdown notice about its empty scene list
    demo.stop();
    testing::internal::GetCapturedStdout();
    return frames;
}

bool isBlack(const Frame& frame) {
    for (size_t i = 0; i < frame.size(); i += Image::kBytesPerPixel) {
        if (frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 0) {
            return false;
        }
    }
    return true;
}

TEST(CaptureFramesTest, TheBoundaryAt28000AndTheGapBeforeTheWormholeAreBlack) {
    const std::vector<Frame> boundary = capture(28000, 28001, 60, kSmallSize, Warm::Samples);
    ASSERT_EQ(boundary.size(), 1u);
    EXPECT_TRUE(isBlack(boundary[0]));

    const std::vector<Frame> gap = capture(101000, 101300, 60, kSmallSize, Warm::Samples);
    ASSERT_EQ(gap.size(), 18u);
    for (size_t i = 0; i < gap.size(); ++i) {
        EXPECT_TRUE(isBlack(gap[i])) << "frame " << i;
    }
}

// Palikka leaves the depth mask off, so its frames build on the depth buffer of every
// earlier palikka frame; the idea effect's "Antialised lines" stay on from the demo's start.
TEST(CaptureFramesTest, AMidDemoRangeEqualsTheSameFramesOfACaptureFromTheStart) {
    constexpr int kFps = 1;
    constexpr uint32_t kFrom = 31000;
    constexpr uint32_t kTo = 34000;
    const std::vector<Frame> full = capture(0, kTo, kFps, kDialogSize, Warm::EveryFrame);
    ASSERT_EQ(full.size(), 34u);
    // Both warm-ups: every earlier frame, and the quick samples, which suffice here.
    for (const Warm warm : {Warm::EveryFrame, Warm::Samples}) {
        const std::vector<Frame> middle = capture(kFrom, kTo, kFps, kDialogSize, warm);
        ASSERT_EQ(middle.size(), 3u);
        for (size_t i = 0; i < middle.size(); ++i) {
            const Frame& same = full[full.size() - middle.size() + i];
            EXPECT_FALSE(isBlack(same));
            EXPECT_TRUE(middle[i] == same) << "frame at " << kFrom + i * 1000;
        }
    }
}

struct Pixel {
    uint8_t red, green, blue, alpha;
};

Pixel pixelAt(const Frame& frame, int frameWidth, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * frameWidth + x) * Image::kBytesPerPixel;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

// A frame that is not 4:3 holds the 4:3 recording of its height (or width) untouched, with
// opaque black around it: the idea effect's opening, and the wormhole, whose glow copies the
// framebuffer into textures and draws them back.
TEST(CaptureFramesTest, AFrameThatIsNotFourByThreeHoldsTheFourByThreeRecordingOnOpaqueBlack) {
    constexpr Size kPicture = {240, 180};
    struct Range {
        uint32_t from;
        uint32_t to;
        int fps;
        Warm warm;
    };
    for (const Range range :
         {Range{0, 3000, 2, Warm::EveryFrame}, Range{115000, 115001, 60, Warm::Samples}}) {
        SCOPED_TRACE(range.from);
        const std::vector<Frame> fourByThree = capture(range.from, range.to, range.fps, kPicture, range.warm);
        ASSERT_FALSE(fourByThree.empty());
        EXPECT_FALSE(isBlack(fourByThree.back()));
        // Wider: 320 - 240 = 80 columns of bars, 40 each side; taller: 240 - 180 = 60 rows, 30 each.
        for (const Size frameSize : {Size{320, 180}, Size{240, 240}}) {
            SCOPED_TRACE(testing::Message() << frameSize.width << " x " << frameSize.height);
            const int left = (frameSize.width - kPicture.width) / 2;
            const int top = (frameSize.height - kPicture.height) / 2;
            const std::vector<Frame> framed = capture(range.from, range.to, range.fps, frameSize, range.warm);
            ASSERT_EQ(framed.size(), fourByThree.size());
            for (size_t f = 0; f < framed.size(); ++f) {
                int picturePixelsDiffering = 0;
                int barPixelsNotBlack = 0;
                for (int y = 0; y < frameSize.height; ++y) {
                    for (int x = 0; x < frameSize.width; ++x) {
                        const Pixel got = pixelAt(framed[f], frameSize.width, x, y);
                        const bool inPicture =
                            x >= left && x < left + kPicture.width && y >= top && y < top + kPicture.height;
                        if (!inPicture) {
                            barPixelsNotBlack +=
                                got.red != 0 || got.green != 0 || got.blue != 0 || got.alpha != 255;
                            continue;
                        }
                        const Pixel want = pixelAt(fourByThree[f], kPicture.width, x - left, y - top);
                        picturePixelsDiffering += got.red != want.red || got.green != want.green ||
                                                  got.blue != want.blue || got.alpha != want.alpha;
                    }
                }
                EXPECT_EQ(barPixelsNotBlack, 0) << "frame " << f;
                EXPECT_EQ(picturePixelsDiffering, 0) << "frame " << f;
            }
        }
    }
}

}  // namespace
