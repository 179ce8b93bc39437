// Feeds arbitrary bytes to the MP3 decoder as the music player does: open from memory, read
// the whole stream, seek and read again. Only the decoder's public interface is used, so any
// decoder behind it can be fuzzed the same way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "platform/Mp3Decoder.h"

namespace {

using platform::Mp3Decoder;

constexpr int kChunkFrames = 1152;
// Guards between the chunks: a read that writes past what it was asked for shows up here, as
// the sanitizer sees only the whole buffer.
constexpr int16_t kGuard = 0x5a5a;

// Reads until the end; false when a read claims more than it was asked for, or the frames read
// are not the frames from the place sought to the end.
bool readToEnd(Mp3Decoder& decoder, int64_t expected) {
    int16_t buffer[(kChunkFrames + 1) * Mp3Decoder::kChannels];
    int64_t total = 0;
    for (;;) {
        std::fill(std::begin(buffer), std::end(buffer), kGuard);
        const int got = decoder.read(buffer, kChunkFrames);
        if (got < 0 || got > kChunkFrames || buffer[kChunkFrames * Mp3Decoder::kChannels] != kGuard) {
            return false;
        }
        total += got;
        if (got < kChunkFrames) {
            return total == expected;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Mp3Decoder decoder;
    if (!decoder.open(data, size)) {
        return 0;
    }
    const int64_t length = decoder.lengthFrames();
    if (decoder.rate() <= 0 || length <= 0 || !readToEnd(decoder, length)) {
        std::abort();
    }
    // Seek to a place the input picks, then beyond the end, and read on.
    const int64_t target = size > 0 ? static_cast<int64_t>(data[size - 1]) * length / 255 : 0;
    for (const int64_t frame : {target, length + 1000}) {
        if (!decoder.seek(frame) || !readToEnd(decoder, length - std::min(frame, length))) {
            std::abort();
        }
    }
    return 0;
}
