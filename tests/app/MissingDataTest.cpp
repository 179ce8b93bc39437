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
#include "resources/PictureCheck.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kFontPath = "gfx\\font32.pcx";
#else
constexpr const char* kFontPath = "gfx/font32.pcx";
#endif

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

    // The opening of a row written in red; the row's text goes on after it.
    static std::string redRow(const std::string& text) {
        return "<font color=\"#ff0000\">\n-->Log::writeToLog(char *text): </font>\n" + text;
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

// A start-up that ends on a picture says so: a red row that names the file and why, the same
// on standard error, and the application tells its caller for the exit code.
TEST_F(MissingDataTest, WithoutPicturesTheStartUpStopsBeforeTheUploadNamingTheFirstPicture) {
    Application application;
    EXPECT_FALSE(startDemo(application));
    const std::string text = log();
    EXPECT_EQ(text.find("Uploading textures"), std::string::npos);
    const std::string reason = std::string(kFontPath) + ": cannot open: No such file or directory";
    EXPECT_EQ(application.pictureProblem(), reason);
    EXPECT_NE(text.find(redRow("Couldn't use picture " + reason +
                               " (kovaro-assets check says what every picture needs)")),
              std::string::npos)
        << text;
    EXPECT_EQ(application.pictureProblemReport(),
              reason + "\n  the demo needs every one of its 8 pictures in its gfx folder"
                       "\n  kovaro-assets check says what every picture needs");
}

struct SpoiltPicture {
    const char* name;
    const char* file;         // in gfx/
    const char* replacement;  // written by an encoder at build time
    const char* reason;       // after the file's path
    std::string remedy;       // the report's lines after the reason
};

// A picture that the reader refuses, or that it reads but the demo would draw wrong, ends the
// start-up as kovaro-assets check judges it.
TEST_F(MissingDataTest, APictureThatDoesNotServeEndsTheStartUpWithTheChecksReason) {
    const SpoiltPicture cases[] = {
        {"alpha planes", "credits.pcx", "im-alpha.pcx",
         ": 32 bits a pixel in 4 planes (red, green, blue and alpha); the demo reads 8 bits a pixel "
         "with a palette (256 colours) or in three planes (true colour)",
         std::string("\n  ") + PictureCheck::kConversionRemedy},
        {"small font", "font32.pcx", "font-128.pcx",
         " is 128 x 128, must be 256 x 256: the demo cuts it into cells of 32 x 32, 8 to a row (font: "
         "63 glyphs in cells of 32 x 32)",
         ""},
    };
    for (const SpoiltPicture& entry : cases) {
        SCOPED_TRACE(entry.name);
        fs::remove_all(work_ / "gfx");
        fs::copy(fs::path(KOVARO_SOURCE_DIR) / "gfx", work_ / "gfx", fs::copy_options::recursive);
        // Removed first: the Windows build's library does not overwrite with copy_file.
        fs::remove(work_ / "gfx" / entry.file);
        fs::copy_file(fs::path(KOVARO_FOREIGN_PICTURES) / entry.replacement, work_ / "gfx" / entry.file);
        Application application;
        EXPECT_FALSE(startDemo(application));
        const std::string reason = (fs::path("gfx") / entry.file).make_preferred().string() + entry.reason;
        EXPECT_EQ(application.pictureProblem(), reason);
        EXPECT_NE(log().find(redRow("Couldn't use picture " + reason)), std::string::npos) << log();
        EXPECT_EQ(log().find("Uploading textures"), std::string::npos);
        EXPECT_EQ(application.pictureProblemReport(),
                  reason + entry.remedy + "\n  kovaro-assets check says what every picture needs");
        // The next case starts as a new run does, with a new log.
        testing::internal::CaptureStdout();
        destroyServices();
        testing::internal::GetCapturedStdout();
        gGLWindow.kill();
        fs::remove(work_ / "loki.htm");
        ASSERT_TRUE(createServices());
    }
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
