#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tone fixtures: 1.5 s of a rising 440 Hz tone (660 Hz on the right of stereo files).
struct ToneFixture {
    const char* name;
    int rate;
    bool stereo;
};

inline constexpr double kToneSeconds = 1.5;
inline constexpr double kLeftHz = 440.0;
inline constexpr double kRightHz = 660.0;

extern const ToneFixture kToneFixtures[5];

std::string audioFixturePath(const char* name);
std::vector<unsigned char> readBinaryFile(const std::string& path);

// Interleaved stereo frames of the whole file, decoded from the start.
std::vector<int16_t> decodeAll(const std::vector<unsigned char>& file);

// Frequency of one channel, from the rising zero crossings between two frames.
double measureFrequency(const std::vector<int16_t>& stereo, int channel, int rate, size_t from, size_t to);

// The first frame of haystack from which the frames of needle follow exactly, or -1.
int64_t findFrames(const std::vector<int16_t>& haystack, const int16_t* needle, size_t needleFrames,
                   size_t fromFrame = 0);
