#include "platform/Mp3FrameIndex.h"

#include <cstring>

namespace platform {

namespace {

constexpr size_t kNotFound = static_cast<size_t>(-1);
constexpr size_t kTagHeaderBytes = 10;
constexpr size_t kTagFooterBytes = 10;
constexpr unsigned char kTagHasFooter = 0x10;

}  // namespace

bool Mp3FrameIndex::build(const unsigned char* data, size_t size) {
    *this = Mp3FrameIndex{};
    if (data == nullptr) {
        return false;
    }
    size_t offset = findFrame(data, size, skipLeadingTags(data, size));
    if (offset == kNotFound) {
        return false;
    }
    headerAt(data, size, offset, format_);
    if (Mp3EncoderTag::read(data + offset, format_, tag_)) {
        hasTag_ = true;
        offset += static_cast<size_t>(format_.frameBytes);
    }
    Mp3FrameHeader header;
    while ((offset = findFrame(data, size, offset)) != kNotFound) {
        headerAt(data, size, offset, header);
        frames_.push_back(Frame{offset, header.frameBytes});
        offset += static_cast<size_t>(header.frameBytes);
    }
    if (frames_.empty()) {
        return false;
    }
    trimToMusic();
    return true;
}

// ID3 version 2 tags: "ID3", version, flags, then the size in four 7-bit bytes.
size_t Mp3FrameIndex::skipLeadingTags(const unsigned char* data, size_t size) {
    size_t offset = 0;
    while (size - offset >= kTagHeaderBytes && std::memcmp(data + offset, "ID3", 3) == 0) {
        const unsigned char* header = data + offset;
        const size_t body = static_cast<size_t>(header[6] & 0x7f) << 21 |
                            static_cast<size_t>(header[7] & 0x7f) << 14 |
                            static_cast<size_t>(header[8] & 0x7f) << 7 | (header[9] & 0x7f);
        const size_t footer = (header[5] & kTagHasFooter) != 0 ? kTagFooterBytes : 0;
        const size_t whole = kTagHeaderBytes + body + footer;
        if (whole > size - offset) {
            return size;
        }
        offset += whole;
    }
    return offset;
}

// A whole frame's header at offset.
bool Mp3FrameIndex::headerAt(const unsigned char* data, size_t size, size_t offset,
                             Mp3FrameHeader& header) {
    return offset < size && Mp3FrameHeader::parse(data + offset, size - offset, header) &&
           static_cast<size_t>(header.frameBytes) <= size - offset;
}

// A frame at offset that can belong to this stream.
bool Mp3FrameIndex::candidateAt(const unsigned char* data, size_t size, size_t offset,
                                Mp3FrameHeader& header) const {
    const bool formatKnown = !frames_.empty() || hasTag_;
    return headerAt(data, size, offset, header) && (!formatKnown || header.sameStreamAs(format_));
}

// True when the frame ends the data or another frame of its stream follows it.
bool Mp3FrameIndex::chained(const unsigned char* data, size_t size, size_t offset,
                            const Mp3FrameHeader& header) {
    const size_t following = offset + static_cast<size_t>(header.frameBytes);
    Mp3FrameHeader next;
    return following == size ||
           (headerAt(data, size, following, next) && next.sameStreamAs(header));
}

size_t Mp3FrameIndex::findChained(const unsigned char* data, size_t size, size_t from) const {
    Mp3FrameHeader header;
    for (size_t offset = from; offset < size; ++offset) {
        if (candidateAt(data, size, offset, header) && chained(data, size, offset, header)) {
            return offset;
        }
    }
    return kNotFound;
}

// The next frame from `from` on. A frame counts when another follows it. Once music has been
// found, a frame followed by bytes that are no frame (garbage, a tag at the end) counts too,
// unless a frame followed by another starts inside it: then it was a pattern that only looks
// like a header.
size_t Mp3FrameIndex::findFrame(const unsigned char* data, size_t size, size_t from) const {
    Mp3FrameHeader header;
    for (size_t offset = from; offset < size; ++offset) {
        if (!candidateAt(data, size, offset, header)) {
            continue;
        }
        if (chained(data, size, offset, header)) {
            return offset;
        }
        const size_t following = offset + static_cast<size_t>(header.frameBytes);
        if (!frames_.empty() && findChained(data, size, offset + 1) >= following) {
            return offset;
        }
    }
    return kNotFound;
}

void Mp3FrameIndex::trimToMusic() {
    const int64_t decoded = static_cast<int64_t>(frames_.size()) * format_.samplesPerFrame;
    const bool gapless = hasTag_ && tag_.hasFrameCount && tag_.hasDelayAndPadding &&
                         static_cast<int64_t>(frames_.size()) >= tag_.frames;
    if (!gapless) {
        leadingSamples_ = 0;
        lengthSamples_ = decoded;
        return;
    }
    leadingSamples_ = tag_.delay + kDecoderDelay;
    const int64_t music = tag_.frames * format_.samplesPerFrame - tag_.delay - tag_.padding;
    lengthSamples_ = music > 0 ? music : 0;
}

}  // namespace platform
