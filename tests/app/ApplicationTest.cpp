#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DisplaySettings.h"
#include "app/Services.h"
#include "gl/GLWindow.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/GLTestContext.h"
#include "timeline/Timer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Runs the real start-up (no dialog) in a folder that sees the shipped gfx and sound, with
// the timer on a virtual clock, so each frame is drawn at an exact demo time.
class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        namespace fs = std::filesystem;
        const fs::path work = fs::path(KOVARO_BINARY_DIR) / "app-test-work";
        fs::create_directories(work);
        for (const char* data : {"gfx", "sound"}) {
            const fs::path link = work / data;
            if (!fs::exists(link)) {
                std::error_code noSymlinks;
                fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / data, link, noSymlinks);
                if (noSymlinks) {
                    // Wine makes no folder symlinks; a copy serves as well.
                    fs::copy(fs::path(KOVARO_SOURCE_DIR) / data, link, fs::copy_options::recursive);
                }
            }
        }
        ASSERT_EQ(chdir(work.c_str()), 0);
        platform::Clock::useVirtual(0);
        platform::Keyboard::forgetPresses();
        ASSERT_TRUE(createServices());
        application = new Application;
        DisplaySettings::setResolution(kWidth, kHeight);
        DisplaySettings::setAccepted(true);
        // With sound the demo time is the music's position, which moves with the output
        // device's own fills: only the timer keeps to the virtual clock exactly.
        DisplaySettings::setSound(false);
        ASSERT_TRUE(application->startDemo());
    }

    void TearDown() override {
        delete application;
        testing::internal::CaptureStdout();
        destroyServices();
        testing::internal::GetCapturedStdout();
        gGLWindow.kill();
        platform::Clock::useReal();
    }

    bool frameAt(uint32_t demoMilliseconds) {
        platform::Clock::setVirtual(demoMilliseconds);
        return application->frame();
    }

    static bool isBlack() {
        const std::vector<uint8_t> pixels = readPixels(kWidth, kHeight);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) {
                return false;
            }
        }
        return true;
    }

    Application* application = nullptr;
};

}  // namespace

TEST_F(ApplicationTest, BoundariesAndTheGapAreBlackWhileEffectsDrawInsideTheirWindows) {
    const uint32_t blackTimes[] = {28000, 57000, 85000, 101000, 101150, 101300, 129500};
    for (const uint32_t t : blackTimes) {
        EXPECT_FALSE(frameAt(t));
        EXPECT_TRUE(isBlack()) << "at " << t;
    }
    const uint32_t drawnTimes[] = {14000, 42500, 71000, 93000, 115000};
    for (const uint32_t t : drawnTimes) {
        EXPECT_FALSE(frameAt(t));
        EXPECT_FALSE(isBlack()) << "at " << t;
    }
}

TEST_F(ApplicationTest, StopsOnlyPastTheEndOfTheDemo) {
    EXPECT_FALSE(frameAt(196000));
    EXPECT_TRUE(frameAt(196001));
}

TEST_F(ApplicationTest, SeekKeysMoveTheClockFromTheNextFrameOn) {
    frameAt(1000);
    platform::Keyboard::recordPress(platform::Key::Right);
    frameAt(1000);
    EXPECT_FLOAT_EQ(gTimer->demoTime(), 1000.0f);  // this frame still drew at 1000
    frameAt(1000);
    EXPECT_FLOAT_EQ(gTimer->demoTime(), 1500.0f);

    platform::Keyboard::recordPress(platform::Key::Shift);
    platform::Keyboard::recordPress(platform::Key::Right);
    frameAt(1000);
    frameAt(1000);
    EXPECT_FLOAT_EQ(gTimer->demoTime(), 6500.0f);

    // Far enough back the clock goes below zero and nothing is drawn.
    for (int i = 0; i < 14; ++i) {
        platform::Keyboard::recordPress(platform::Key::Left);
        frameAt(1000);
    }
    frameAt(1000);
    EXPECT_FLOAT_EQ(gTimer->demoTime(), -500.0f);
    EXPECT_TRUE(isBlack());
}

TEST_F(ApplicationTest, EscapeStopsAndTheWindowedTitleShowsTimeAndRate) {
    frameAt(2000);
    char expected[256];
    std::snprintf(expected, sizeof(expected), "Time elapsed:%f FPS:%f",
                  static_cast<double>(gTimer->elapsedSeconds()), static_cast<double>(gTimer->fps()));
    EXPECT_EQ(gGLWindow.getTitle(), expected);
    EXPECT_EQ(std::string(expected), "Time elapsed:2.000000 FPS:1.000000");
    platform::Keyboard::recordPress(platform::Key::Escape);
    EXPECT_TRUE(frameAt(2100));
}
