// Feeds arbitrary bytes to the MP3 encoder tag reader: the input's first frame, given exactly
// as many bytes as its header says it holds, as the frame index gives it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/Mp3EncoderTag.h"
#include "audio/Mp3FrameHeader.h"

namespace {

// Twelve bits each.
constexpr int kLargestDelayOrPadding = 4095;
constexpr int64_t kLargestCount = 0xffffffffLL;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Mp3FrameHeader header;
    if (!Mp3FrameHeader::parse(data, size, header) || static_cast<size_t>(header.frameBytes) > size) {
        return 0;
    }
    const std::vector<unsigned char> frame(data, data + header.frameBytes);
    Mp3EncoderTag tag;
    if (!Mp3EncoderTag::read(frame.data(), header, tag)) {
        return 0;
    }
    if (tag.frames < 0 || tag.frames > kLargestCount || (!tag.hasFrameCount && tag.frames != 0) ||
        tag.delay < 0 || tag.delay > kLargestDelayOrPadding || tag.padding < 0 ||
        tag.padding > kLargestDelayOrPadding) {
        std::abort();
    }
    return 0;
}
