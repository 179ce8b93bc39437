/*
 * Gives the audio tests their fixture table, file reading, decoding and two measurements on
 * interleaved stereo samples. A test usually turns a fixture name into a path, reads the bytes and
 * hands them to decodeAll, whose samples go to measureFrequency or findFrames. A file that can't
 * be opened or decoded comes back as an empty vector, so the caller has to check for that.
 */
#include "audio/AudioTestFiles.h"

#include "platform/Mp3Decoder.h"
#include "support/GLTestContext.h"

#include <cstdio>
#include <cstring>

using platform::Mp3Decoder;

const ToneFixture kToneFixtures[5] = {
    {"tone-22050-mono-cbr.mp3", 22050, false},      {"tone-32000-stereo-vbr.mp3", 32000, true},
    {"tone-44100-stereo-cbr-id3.mp3", 44100, true}, {"tone-44100-stereo-vbr.mp3", 44100, true},
    {"tone-48000-mono-vbr.mp3", 48000, false},
};

std::string audioFixturePath(const char* name) { return std::string(sourcePath("tests/data/audio/")) + name; }

std::vector<unsigned char> readBinaryFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    unsigned char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    std::fclose(file);
    return bytes;
}

std::vector<int16_t> decodeAll(const std::vector<unsigned char>& file) {
    Mp3Decoder decoder;
    std::vector<int16_t> samples;
    if (!decoder.open(file.data(), file.size())) {
        return samples;
    }
    samples.resize(static_cast<size_t>(decoder.lengthFrames()) * Mp3Decoder::kChannels);
    const int frames = decoder.read(samples.data(), static_cast<int>(decoder.lengthFrames()));
    // Cuts the buffer to what the read returned, so a short read leaves no zero samples at the
    // end.
    samples.resize(static_cast<size_t>(frames) * Mp3Decoder::kChannels);
    return samples;
}

double measureFrequency(const std::vector<int16_t>& stereo, int channel, int rate, size_t from, size_t to) {
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t frame = from + 1; frame < to; ++frame) {
        const int16_t before = stereo[(frame - 1) * 2 + channel];
        const int16_t now = stereo[frame * 2 + channel];
        if (before < 0 && now >= 0) {
            if (crossings == 0) {
                first = frame;
            }
            last = frame;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // N crossings span N - 1 periods: 441 crossings from frame 100 to frame 44200 at 44100 Hz give
    // 440 * 44100 / 44100 = 440 Hz. A single crossing would divide by zero, hence the check above.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

int64_t findFrames(const std::vector<int16_t>& haystack, const int16_t* needle, size_t needleFrames,
                   size_t fromFrame) {
    const size_t frames = haystack.size() / 2;
    const size_t bytes = needleFrames * 2 * sizeof(int16_t);
    // Steps by whole frames, so a match can't begin on a right sample. Adding needleFrames to
    // start, not subtracting it from frames, keeps the unsigned bound from wrapping when the
    // haystack is the shorter one.
    for (size_t start = fromFrame; start + needleFrames <= frames; ++start) {
        if (std::memcmp(haystack.data() + start * 2, needle, bytes) == 0) {
            return static_cast<int64_t>(start);
        }
    }
    return -1;
}
