#include "audio/AudioTestFiles.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "diag/Log.h"
#include "timeline/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kDisabledNotice = "Can't load file: Sound suppor disabled";
constexpr const char* kCannotOpen = "Can't open file or file not found.";

std::string readText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The colour of the log row that holds message: "" for a plain row, "missing" when absent.
std::string rowColour(const std::string& log, const std::string& message) {
    const size_t at = log.find(message);
    if (at == std::string::npos) {
        return "missing";
    }
    const size_t rowStart = log.rfind("<tr>", at);
    const size_t colour = log.find("color=\"", rowStart);
    if (colour == std::string::npos || colour > at) {
        return "";
    }
    const size_t first = colour + 7;
    return log.substr(first, log.find('"', first) - first);
}

// Each test starts with a fresh log, no sound service and sound off, on the dummy output. Its
// files are named after the test, as tests run side by side in one directory.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        testName_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        logName_ = "audio-" + testName_ + ".htm";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(Log::create(logName_.c_str()), nullptr);
        Sound::setEnabled(false);
    }

    void TearDown() override {
        music_.stop();
        music_.free();
        gMusic.free();
        Sound::release();
        Timer::release();
        Sound::setEnabled(false);
        Log::free();
        std::remove(logName_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(scratch(), ignored);
    }

    // A folder of this test's own, for files and folders made on purpose.
    std::filesystem::path scratch() const { return "audio-" + testName_ + "-scratch"; }

    void startSound() {
        ASSERT_NE(Sound::create(gLog), nullptr);
        Sound::setEnabled(true);
        ASSERT_TRUE(Sound::initLibrary(gLog));
    }

    std::string log() const { return readText(logName_.c_str()); }

    std::string testName_;
    std::string logName_;  // the log keeps the pointer, so the name lives as long as the test
    Music music_;
};

TEST_F(MusicTest, WithSoundOffLoadOnlyLogsAndNothingPlays) {
    ASSERT_NE(Sound::create(gLog), nullptr);
    ASSERT_TRUE(Sound::initLibrary(gLog));
    EXPECT_TRUE(music_.load(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str(), gLog));
    EXPECT_TRUE(music_.load("sound/no-such-song.mp3", gLog));
    EXPECT_EQ(rowColour(log(), kDisabledNotice), "");
    EXPECT_EQ(rowColour(log(), kCannotOpen), "missing");
    music_.play(gLog);
    music_.setPosition(1000);
    EXPECT_EQ(music_.getPosition(), 0);
    music_.stop();
    EXPECT_EQ(music_.getPosition(), 0);
}

TEST_F(MusicTest, SecondCreateIsRefusedAndTheFirstServiceStays) {
    Sound* const first = Sound::create(gLog);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Sound::create(gLog), nullptr);
    EXPECT_EQ(gSound, first);
    EXPECT_EQ(rowColour(log(), "Singleton error: Instance is allready running."), "#550000");
    Sound::setEnabled(true);
    EXPECT_TRUE(Sound::initLibrary(gLog));
    EXPECT_TRUE(music_.load(audioFixturePath("tone-22050-mono-cbr.mp3").c_str(), gLog));
    music_.setPosition(400);
    EXPECT_EQ(music_.getPosition(), 400);
}

TEST_F(MusicTest, ReleaseWithoutAServiceIsHarmlessAndCreateWorksAfterwards) {
    Sound::release();
    EXPECT_EQ(gSound, nullptr);
    startSound();
    Sound::release();
    EXPECT_EQ(gSound, nullptr);
    EXPECT_NE(Sound::create(gLog), nullptr);
}

TEST_F(MusicTest, MissingFileLogsAndClosesThePlayer) {
    startSound();
    EXPECT_FALSE(music_.load("sound/no-such-song.mp3", gLog));
    EXPECT_EQ(rowColour(log(), kCannotOpen), "#ff0000");
    EXPECT_FALSE(gSound->player().isInitialised());
    EXPECT_EQ(music_.getPosition(), 0);
    music_.play(gLog);
    EXPECT_EQ(music_.getPosition(), 0);
}

// A file that exists but holds no music: refused with the same message, nothing plays, and
// nothing hangs or crashes on the way.
TEST_F(MusicTest, EmptyOrCorruptFileIsRefused) {
    std::string noise(30000, '\0');
    std::srand(11);
    for (char& byte : noise) {
        byte = static_cast<char>(std::rand());
    }
    const std::string fixture = readText(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str());
    std::string scrambled = fixture;
    for (size_t i = 0; i < scrambled.size(); i += 3) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
    }
    const struct {
        const char* what;
        std::string content;
    } cases[] = {{"empty", ""}, {"noise", noise}, {"scrambled", scrambled}};
    startSound();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const std::string path = "audio-" + testName_ + "-" + entry.what + ".mp3";
        std::ofstream(path, std::ios::binary) << entry.content;
        std::remove(logName_.c_str());
        EXPECT_FALSE(music_.load(path.c_str(), gLog));
        EXPECT_EQ(rowColour(log(), kCannotOpen), "#ff0000");
        music_.play(gLog);
        EXPECT_EQ(music_.getPosition(), 0);
        music_.free();
        std::remove(path.c_str());
    }
    EXPECT_TRUE(music_.load(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str(), gLog));
}

TEST_F(MusicTest, FreeBeforeLoadAndTwiceDoesNothing) {
    music_.free();
    music_.free();
    startSound();
    ASSERT_TRUE(music_.load(audioFixturePath("tone-48000-mono-vbr.mp3").c_str(), gLog));
    music_.setPosition(250);
    EXPECT_EQ(music_.getPosition(), 250);
    music_.free();
    music_.free();
    EXPECT_EQ(music_.getPosition(), 0);
    music_.setPosition(250);
    EXPECT_EQ(music_.getPosition(), 0);
}

// Seeking before the start, as the Left key can near the start, lands on the start.
TEST_F(MusicTest, NegativePositionClampsToTheStart) {
    startSound();
    ASSERT_TRUE(music_.load(audioFixturePath("tone-32000-stereo-vbr.mp3").c_str(), gLog));
    music_.play(gLog);
    music_.setPosition(700);
    EXPECT_EQ(music_.getPosition(), 700);
    music_.setPosition(-500);
    EXPECT_EQ(music_.getPosition(), 0);
    music_.setPosition(music_.getPosition() - 5000);
    EXPECT_EQ(music_.getPosition(), 0);
}

TEST_F(MusicTest, PlayingMusicAdvancesTheClock) {
    startSound();
    ASSERT_TRUE(music_.load(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str(), gLog));
    EXPECT_EQ(music_.getPosition(), 0);
    music_.play(gLog);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (music_.getPosition() < 200 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(music_.getPosition(), 200);
    music_.stop();
    const int32_t stopped = music_.getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(music_.getPosition(), stopped);
}

// No usable output: the player's start fails with its message and sound is turned off, so the
// demo runs on the timer and the load only notes that sound is off. Only SDL can be told to
// find no output from inside the process; the Windows device's refusal of an output that
// does not exist is tested with the device.
#ifndef _WIN32
TEST_F(MusicTest, NoAudioOutputTurnsSoundOff) {
    setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    ASSERT_NE(Sound::create(gLog), nullptr);
    Sound::setEnabled(true);
    EXPECT_FALSE(Sound::initLibrary(gLog));
    EXPECT_EQ(rowColour(log(), "Can't initialize FMOD Output"), "#ff0000");
    EXPECT_FALSE(Sound::isEnabled());
    EXPECT_TRUE(music_.load(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str(), gLog));
    EXPECT_EQ(rowColour(log(), kDisabledNotice), "");
    EXPECT_EQ(music_.getPosition(), 0);
}
#endif

// What cannot be read whole as a plain file fails like a missing file, before anything its
// size would ask for is allocated: a folder (whose reported length is absurd) and a file longer
// than any song (made sparse, so it takes no disk).
TEST_F(MusicTest, FolderOrHugeFileFailsLikeAMissingFile) {
    namespace fs = std::filesystem;
    const fs::path folder = scratch() / "folder.mp3";
    const fs::path huge = scratch() / "huge.mp3";
    fs::create_directories(folder);
    const std::uintmax_t hugeSize = std::uintmax_t{1} << 40;
    {
        // A seek and one byte at the far end leave the hole; resize_file fails under Wine.
        std::ofstream file(huge, std::ios::binary);
        file.put('\xff');
        file.seekp(static_cast<std::streamoff>(hugeSize - 1));
        file.put('\0');
    }
    ASSERT_EQ(fs::file_size(huge), hugeSize);
    for (const fs::path& path : {folder, huge}) {
        SCOPED_TRACE(path.string());
        startSound();
        std::remove(logName_.c_str());
        EXPECT_FALSE(music_.load(path.string().c_str(), gLog));
        EXPECT_EQ(rowColour(log(), kCannotOpen), "#ff0000");
        EXPECT_FALSE(gSound->player().isInitialised());
        music_.play(gLog);
        EXPECT_EQ(music_.getPosition(), 0);
        Sound::release();
    }
}

// The two tests below fake the failures through SDL's audio driver settings, which the Windows
// device does not read; its own refusals are tested with the device.
#ifndef _WIN32
// Each way the player can fail to start logs its code and turns sound off, so the demo runs on
// the timer: a layer older than the player needs (3), no output (4, below), an output that
// cannot be opened (5: the file output into a folder that does not exist).
TEST_F(MusicTest, PlayerThatCannotStartLogsItsCodeAndTurnsSoundOff) {
    const struct {
        const char* message;
        const char* driver;
        bool tooOld;
    } cases[] = {
        {"Wrong version of FMOD detected.", "dummy", true},
        {"FMOD initialization failed.", "disk", false},
    };
    setenv("SDL_DISKAUDIOFILE", (scratch() / "no-such-folder" / "out.raw").string().c_str(), 1);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.message);
        setenv("SDL_AUDIODRIVER", entry.driver, 1);
        ASSERT_NE(Sound::create(gLog), nullptr);
        if (entry.tooOld) {
            gSound->player().requireNewerLayer();
        }
        Sound::setEnabled(true);
        std::remove(logName_.c_str());
        EXPECT_FALSE(Sound::initLibrary(gLog));
        EXPECT_EQ(rowColour(log(), entry.message), "#ff0000");
        EXPECT_FALSE(Sound::isEnabled());
        EXPECT_FALSE(gSound->player().isInitialised());
        Sound::release();
    }
}

// The player started, but the output cannot be reopened at the music's own rate when play
// asks for it (its file's folder is gone by then): no channel. The code is logged, sound goes
// off and the demo clock is the timer's, which moves.
TEST_F(MusicTest, NoChannelLogsAndTheDemoRunsOnTheTimer) {
    const std::filesystem::path outputFolder = scratch() / "output";
    std::filesystem::create_directories(outputFolder);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (outputFolder / "out.raw").string().c_str(), 1);
    startSound();
    ASSERT_TRUE(gMusic.load(audioFixturePath("tone-22050-mono-cbr.mp3").c_str(), gLog));
    std::filesystem::remove_all(outputFolder);
    ASSERT_NE(Timer::create(), nullptr);
    gTimer->start();
    gMusic.play(gLog);
    EXPECT_EQ(rowColour(log(), "Couldn't play the music."), "#ff0000");
    EXPECT_FALSE(Sound::isEnabled());
    const float started = gTimer->demoTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gTimer->tick();
    EXPECT_GE(gTimer->demoTime(), started + 40.0f);
}
#endif

}  // namespace
