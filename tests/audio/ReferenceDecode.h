#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// tests/data/audio/reference-decode.txt: what the Linux build's decoder gives for the tone
// fixtures and the shipped song, for the Windows decoder to be held against.
struct ReferenceLength {
    std::string path;   // relative to the source folder
    int percent = 100;  // of the file's bytes, from the start
    int64_t frames = 0;
};

struct ReferenceWindow {
    std::string path;
    int64_t firstFrame = 0;
    std::vector<int16_t> samples;  // interleaved stereo
};

struct ReferenceDecode {
    std::vector<ReferenceLength> lengths;
    std::vector<ReferenceWindow> windows;
};

const ReferenceDecode& referenceDecode();

// The first percent of the file's bytes.
std::vector<unsigned char> cutFile(const std::vector<unsigned char>& file, int percent);

// How far a sample of our decoder may lie from the reference. On Linux the decoder is the one
// the reference was made with. The system codec on Windows rounds differently, and its
// rounding after a restart in mid-stream depends on where it restarted (measured under Wine:
// at most 2 from the reference from the start, at most 3 after a seek).
#ifdef _WIN32
inline constexpr int kDecoderSampleTolerance = 4;
#else
inline constexpr int kDecoderSampleTolerance = 0;
#endif

// After a seek the decoder's synthesis filter bank may run in another phase than in a read
// from the start, which can change the last bit of a sample (seen on Linux with MPEG-2
// streams: exact when the decoder starts afresh a multiple of eight frames before, off by one
// otherwise).
#ifdef _WIN32
inline constexpr int kSeekSampleTolerance = kDecoderSampleTolerance;
#else
inline constexpr int kSeekSampleTolerance = 1;
#endif
