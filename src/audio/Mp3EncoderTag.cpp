#include "audio/Mp3EncoderTag.h"

#include <cstring>

namespace {

constexpr size_t kIdBytes = 4;
constexpr size_t kFlagsBytes = 4;
constexpr uint32_t kHasFrames = 0x1;
constexpr uint32_t kHasBytes = 0x2;
constexpr uint32_t kHasTableOfContents = 0x4;
constexpr uint32_t kHasQuality = 0x8;
constexpr size_t kFieldBytes = 4;
constexpr size_t kTableOfContentsBytes = 100;
// The extension: a nine-character encoder name, then rates, gains and flags, then twelve
// bits of delay and twelve of padding.
constexpr size_t kEncoderNameLetters = 4;
constexpr size_t kDelayAndPaddingOffset = 21;
constexpr size_t kDelayAndPaddingBytes = 3;

uint32_t bigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// An encoder names itself in letters and digits; anything else is no extension.
bool looksLikeEncoderName(const unsigned char* name) {
    for (size_t i = 0; i < kEncoderNameLetters; ++i) {
        const unsigned char c = name[i];
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Mp3EncoderTag::read(const unsigned char* frame, const Mp3FrameHeader& header, Mp3EncoderTag& tag) {
    const size_t frameBytes = static_cast<size_t>(header.frameBytes);
    // Encoders write the tag right after the side info, leaving out the checksum's two bytes
    // even when the header announces them.
    size_t at = Mp3FrameHeader::kBytes + static_cast<size_t>(header.sideInfoBytes);
    if (frame == nullptr || at + kIdBytes + kFlagsBytes > frameBytes) {
        return false;
    }
    if (std::memcmp(frame + at, "Xing", kIdBytes) != 0 && std::memcmp(frame + at, "Info", kIdBytes) != 0) {
        return false;
    }
    const uint32_t flags = bigEndian32(frame + at + kIdBytes);
    at += kIdBytes + kFlagsBytes;
    Mp3EncoderTag parsed;
    if ((flags & kHasFrames) != 0) {
        if (at + kFieldBytes > frameBytes) {
            return false;
        }
        parsed.frames = bigEndian32(frame + at);
        parsed.hasFrameCount = true;
        at += kFieldBytes;
    }
    at += (flags & kHasBytes) != 0 ? kFieldBytes : 0;
    at += (flags & kHasTableOfContents) != 0 ? kTableOfContentsBytes : 0;
    at += (flags & kHasQuality) != 0 ? kFieldBytes : 0;
    if (at + kDelayAndPaddingOffset + kDelayAndPaddingBytes <= frameBytes &&
        looksLikeEncoderName(frame + at)) {
        const unsigned char* field = frame + at + kDelayAndPaddingOffset;
        parsed.delay = field[0] << 4 | field[1] >> 4;
        parsed.padding = (field[1] & 0x0f) << 8 | field[2];
        parsed.hasDelayAndPadding = true;
    }
    tag = parsed;
    return true;
}
