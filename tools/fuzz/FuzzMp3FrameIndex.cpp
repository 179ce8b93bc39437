// Feeds arbitrary bytes to the MP3 frame index as the decoders do on open, and checks what it
// claims against the bytes: every frame whole, in order, apart, of one stream, and the music
// inside what those frames decode to.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/Mp3FrameHeader.h"
#include "audio/Mp3FrameIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that a read past its end is seen.
    const std::vector<unsigned char> bytes(data, data + size);
    Mp3FrameIndex index;
    if (!index.build(bytes.data(), bytes.size())) {
        if (!index.frames().empty()) {
            std::abort();  // a refused file must keep no frames
        }
        return 0;
    }
    const Mp3FrameHeader& format = index.format();
    size_t end = 0;
    for (const Mp3FrameIndex::Frame& frame : index.frames()) {
        Mp3FrameHeader header;
        if (frame.offset < end || frame.offset >= size ||
            !Mp3FrameHeader::parse(bytes.data() + frame.offset, size - frame.offset, header) ||
            header.frameBytes != frame.bytes || static_cast<size_t>(frame.bytes) > size - frame.offset ||
            !header.sameStreamAs(format)) {
            std::abort();
        }
        end = frame.offset + static_cast<size_t>(frame.bytes);
    }
    const int64_t decoded = static_cast<int64_t>(index.frames().size()) * format.samplesPerFrame;
    if (index.leadingSamples() < 0 || index.lengthSamples() < 0 ||
        index.leadingSamples() + index.lengthSamples() > decoded || index.seekRunUpFrames() <= 0) {
        std::abort();
    }
    const std::vector<unsigned char> silence = index.silentFrameAfterTheLast(bytes.data());
    Mp3FrameHeader silent;
    if (!Mp3FrameHeader::parse(silence.data(), silence.size(), silent) ||
        silent.frameBytes != static_cast<int>(silence.size()) || silent.hasChecksum ||
        !silent.sameStreamAs(format)) {
        std::abort();
    }
    return 0;
}
