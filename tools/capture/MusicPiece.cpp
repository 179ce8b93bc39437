/*
 * Decodes a stretch of the song into a raw sample file and owns that file until the next write or
 * the destructor. write turns the start time into a sample frame, seeks there and copies block by
 * block. path_ is set only while a file made here exists, and remove relies on that to know
 * whether there is something to delete.
 */
#include "capture/MusicPiece.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Mp3Decoder.h"

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr int kBlockFrames = 4096;

bool readWhole(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

MusicPiece::~MusicPiece() { remove(); }

// At 44100 Hz, 1 ms is 44.1 sample frames and gives 45.
int64_t MusicPiece::firstFrameAt(uint32_t milliseconds, int rate) {
    // Rounded up, as the demo's playback does, so that no sample is before the time.
    return (static_cast<int64_t>(milliseconds) * rate + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond;
}

bool MusicPiece::write(const std::string& musicPath, uint32_t fromMilliseconds, double seconds,
                       const std::string& path, std::string& error) {
    remove();
    std::vector<unsigned char> bytes;
    if (!readWhole(musicPath, bytes)) {
        error = "cannot read the music " + musicPath;
        return false;
    }
    platform::Mp3Decoder decoder;
    if (!decoder.open(bytes.data(), bytes.size())) {
        error = "cannot decode the music " + musicPath + ": " + decoder.error();
        return false;
    }
    const int64_t first = firstFrameAt(fromMilliseconds, decoder.rate());
    decoder.seek(first);
    FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Set only after the file has opened, so that remove never deletes a path this object failed
    // to open.
    path_ = path;
    rate_ = decoder.rate();
    int64_t left = static_cast<int64_t>(std::ceil(seconds * decoder.rate()));
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * platform::Mp3Decoder::kChannels);
    bool written = true;
    while (left > 0 && written) {
        const int wanted = static_cast<int>(std::min<int64_t>(left, kBlockFrames));
        const int decoded = decoder.read(block.data(), wanted);
        // The song may end before the time asked for: the file is then shorter, and the write
        // still succeeds.
        if (decoded <= 0) {
            break;
        }
        const size_t samples = static_cast<size_t>(decoded) * platform::Mp3Decoder::kChannels;
        written = std::fwrite(block.data(), sizeof(int16_t), samples, file) == samples;
        left -= decoded;
    }
    // fclose comes first in the condition so that the file is closed even after a failed fwrite;
    // its own failure counts too, as buffered samples may reach the disk only here.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        remove();
        return false;
    }
    return true;
}

void MusicPiece::remove() {
    if (!path_.empty()) {
        unlink(path_.c_str());
        path_.clear();
    }
    rate_ = 0;
}
