#include "audio/AudioTestFiles.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "diag/Log.h"
#include "platform/Mp3Decoder.h"
#include "platform/win32/Win32TestSupport.h"
#include "timeline/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// This suite runs only with the system's MP3 codec taken away (cmake/WindowsTests.cmake
// disables Wine's), as Windows Server without the desktop and the N editions without their
// media pack have none.

namespace {

using OpenFailure = platform::Mp3Decoder::OpenFailure;

// The decoder tells a system without the codec from a file that is no MP3.
TEST(WithoutMp3Codec, TheDecoderSaysThatNoDecoderTakesTheMusic) {
    const std::vector<unsigned char> music = readBinaryFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    const std::vector<unsigned char> notMusic(30000, 0x5a);
    platform::Mp3Decoder decoder;
    EXPECT_FALSE(decoder.open(music.data(), music.size()));
    EXPECT_EQ(decoder.openFailure(), OpenFailure::NoDecoder);
    EXPECT_FALSE(decoder.open(notMusic.data(), notMusic.size()));
    EXPECT_EQ(decoder.openFailure(), OpenFailure::NotMp3);
}

// The music file is there and read, but cannot be decoded: the log says why (not that the file
// is missing), sound goes off, and the demo clock is the timer's, which moves.
TEST(WithoutMp3Codec, TheDemoLogsWhyAndRunsSilentOnTheTimer) {
    constexpr const char* kLogName = "without-mp3-codec.htm";
    const std::string path = audioFixturePath("tone-44100-stereo-vbr.mp3");
    ASSERT_NE(Log::create(kLogName), nullptr);
    ASSERT_NE(Sound::create(gLog), nullptr);
    ASSERT_NE(Timer::create(), nullptr);
    Sound::setEnabled(true);
    ASSERT_TRUE(Sound::initLibrary(gLog));

    EXPECT_TRUE(gMusic.load(path.c_str(), gLog));
    const std::string log = readLogText(kLogName);
    const std::string row = "<font color=\"#ff0000\">\n-->Log::writeToLog(char *text): </font>\nNo MP3 "
                            "decoder on this system for " +
                            path + ": the demo plays without sound</td>";
    EXPECT_NE(log.find(row), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't open file or file not found."), std::string::npos);
    EXPECT_FALSE(Sound::isEnabled());

    gTimer->start();
    gMusic.play(gLog);
    EXPECT_EQ(readLogText(kLogName).find("Couldn't play the music."), std::string::npos);
    const float started = gTimer->demoTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gTimer->tick();
    EXPECT_GE(gTimer->demoTime(), started + 40.0f);

    gMusic.stop();
    gMusic.free();
    Sound::release();
    Timer::release();
    Log::free();
    std::remove(kLogName);
}

}  // namespace
