/*
 * Builds the complete WAV image in memory, header first and then interleaved samples, and only
 * then opens the file. Values are split into bytes by shifting, so the output is little-endian on
 * any host.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void put32(std::vector<unsigned char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void put16(std::vector<unsigned char>& out, uint16_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

int16_t toPcm(float sample) {
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
    return static_cast<int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

bool writeWav(const char* path, const StereoBuffer& buffer) {
    // Four bytes per frame; the total has to fit the format's 32-bit size fields.
    const uint32_t dataBytes = static_cast<uint32_t>(buffer.frames() * 4);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);
    put32(out, kSampleRate);
    put32(out, kSampleRate * 4);
    put16(out, 4);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        put16(out, static_cast<uint16_t>(toPcm(buffer.left(i))));
        put16(out, static_cast<uint16_t>(toPcm(buffer.right(i))));
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing comes first so that it happens even after a short write, and a failed final flush
    // also counts as failure.
    return std::fclose(file) == 0 && written;
}
