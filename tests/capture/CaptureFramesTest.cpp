#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "capture/CaptureWorkFolder.h"
#include "capture/FrameGrabber.h"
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
std::vector<Frame> capture(uint32_t from, uint32_t to, int fps, Size size, Warm warm) {
    std::vector<Frame> frames;
    EXPECT_EQ(chdir(captureWorkFolder().c_str()), 0);
    HeadlessDemo demo;
    std::string error;
    EXPECT_TRUE(demo.start(size.width, size.height, error)) << error;
    if (!error.empty()) {
        return frames;
    }
    const FrameSchedule schedule(from, to, fps);
    ProgressLine quiet;
    const volatile std::sig_atomic_t neverStop = 0;
    EXPECT_TRUE(warm == Warm::EveryFrame ? WarmUp::runFull(demo, schedule, quiet, neverStop)
                                         : WarmUp::run(demo, schedule, quiet, neverStop, error))
        << error;
    FrameGrabber grabber(size.width, size.height);
    for (uint32_t i = 0; i < schedule.frameCount(); ++i) {
        demo.drawFrame(schedule.timeOf(i));
        const Image& image = grabber.grab();
        frames.emplace_back(image.getPixels(), image.getPixels() + image.getByteCount());
        demo.present();
    }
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

}  // namespace
