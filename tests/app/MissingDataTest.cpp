#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "app/DisplaySettings.h"
#include "app/Services.h"
#include "gl/GLWindow.h"

namespace fs = std::filesystem;

namespace {

// The start-up in a working folder without the data, from a test binary that has none beside
// it or installed either: it must end through the demo's own failure path.
class MissingDataTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        work_ = fs::path(KOVARO_BINARY_DIR) / ("missing-data-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        previous_ = fs::current_path();
        fs::current_path(work_);
        ASSERT_TRUE(createServices());
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        destroyServices();
        testing::internal::GetCapturedStdout();
        gGLWindow.kill();
        DisplaySettings::reset();
        fs::current_path(previous_);
        fs::remove_all(work_);
    }

    // The settings are made after the application, whose dialog resets them.
    static bool startDemo(Application& application) {
        DisplaySettings::setResolution(320, 240);
        DisplaySettings::setSound(true);
        DisplaySettings::setAccepted(true);
        return application.startDemo();
    }

    std::string log() const {
        std::ifstream in(work_ / "loki.htm");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path work_;
    fs::path previous_;
};

}  // namespace

TEST_F(MissingDataTest, WithoutPicturesTheStartUpStopsBeforeTheUpload) {
    Application application;
    EXPECT_FALSE(startDemo(application));
    EXPECT_EQ(log().find("Uploading textures"), std::string::npos);
}

// The path as the viewer's system writes it.
TEST_F(MissingDataTest, WithoutMusicTheStreamRowsNameTheWorkingFolderPath) {
    std::error_code noSymlinks;
    fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / "gfx", work_ / "gfx", noSymlinks);
    if (noSymlinks) {
        // Wine makes no folder symlinks; a copy serves as well.
        fs::copy(fs::path(KOVARO_SOURCE_DIR) / "gfx", work_ / "gfx", fs::copy_options::recursive);
    }
    Application application;
    EXPECT_FALSE(startDemo(application));
    const std::string text = log();
    EXPECT_NE(text.find("Uploading textures"), std::string::npos);
    EXPECT_NE(text.find("Can't open file or file not found."), std::string::npos);
#ifdef _WIN32
    EXPECT_NE(text.find("Stream file: sound\\song.mp3 not loaded"), std::string::npos);
#else
    EXPECT_NE(text.find("Stream file: sound/song.mp3 not loaded"), std::string::npos);
#endif
}
