#include "audio/Mp3FrameIndex.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kNotFound = static_cast<size_t>(-1);
constexpr size_t kTagHeaderBytes = 10;
constexpr size_t kTagFooterBytes = 10;
constexpr unsigned char kTagHasFooter = 0x10;
constexpr unsigned char kSyncSafeBit = 0x80;
// In the header's second byte: set when no checksum follows the header.
constexpr unsigned char kNoChecksumBit = 0x01;
// How far back a frame's data may start in the frames before it (the bit reservoir), by the
// width of the side info's pointer.
constexpr size_t kReservoirReachMpeg1 = 511;
constexpr size_t kReservoirReachMpeg2 = 255;
// The sought frame overlaps the output of the frame before it, and that one the output of
// the one before: both must decode whole, as must whatever their data reaches back into.
constexpr int kOverlappedFrames = 2;
// Never fewer than this: it was found to make every seek exact at the common bit rates.
constexpr int kMinimumSeekRunUp = 12;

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
    size_t smallestMainData = kNotFound;
    while ((offset = findFrame(data, size, offset)) != kNotFound) {
        headerAt(data, size, offset, header);
        // Files joined end to end: each one's tag frame is silence, not music.
        Mp3EncoderTag joinedTag;
        if (!Mp3EncoderTag::read(data + offset, header, joinedTag)) {
            frames_.push_back(Frame{offset, header.frameBytes});
            const int mainData = header.frameBytes - static_cast<int>(header.dataOffset());
            smallestMainData = std::min(smallestMainData, static_cast<size_t>(std::max(mainData, 1)));
        }
        offset += static_cast<size_t>(header.frameBytes);
    }
    if (frames_.empty()) {
        return false;
    }
    trimToMusic();
    measureSeekRunUp(smallestMainData);
    return true;
}

// ID3 version 2 tags: "ID3", version, flags, then the size in four 7-bit bytes. A size byte
// with its top bit set is no such size: then this is no tag, and the search starts here.
size_t Mp3FrameIndex::skipLeadingTags(const unsigned char* data, size_t size) {
    size_t offset = 0;
    while (size - offset >= kTagHeaderBytes && std::memcmp(data + offset, "ID3", 3) == 0) {
        const unsigned char* header = data + offset;
        if (((header[6] | header[7] | header[8] | header[9]) & kSyncSafeBit) != 0) {
            return offset;
        }
        const size_t body = static_cast<size_t>(header[6]) << 21 | static_cast<size_t>(header[7]) << 14 |
                            static_cast<size_t>(header[8]) << 7 | header[9];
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
bool Mp3FrameIndex::headerAt(const unsigned char* data, size_t size, size_t offset, Mp3FrameHeader& header) {
    ++headersTried_;
    return offset < size && Mp3FrameHeader::parse(data + offset, size - offset, header) &&
           static_cast<size_t>(header.frameBytes) <= size - offset;
}

// A frame at offset that can belong to this stream.
bool Mp3FrameIndex::candidateAt(const unsigned char* data, size_t size, size_t offset,
                                Mp3FrameHeader& header) {
    const bool formatKnown = !frames_.empty() || hasTag_;
    return headerAt(data, size, offset, header) && (!formatKnown || header.sameStreamAs(format_));
}

// True when the frame ends the data or another frame of its stream follows it.
bool Mp3FrameIndex::chained(const unsigned char* data, size_t size, size_t offset,
                            const Mp3FrameHeader& header) {
    const size_t following = offset + static_cast<size_t>(header.frameBytes);
    Mp3FrameHeader next;
    return following == size || (headerAt(data, size, following, next) && next.sameStreamAs(header));
}

// The first frame followed by another that starts in [from, to).
size_t Mp3FrameIndex::findChained(const unsigned char* data, size_t size, size_t from, size_t to) {
    Mp3FrameHeader header;
    for (size_t offset = from; offset < std::min(to, size); ++offset) {
        if (candidateAt(data, size, offset, header) && chained(data, size, offset, header)) {
            return offset;
        }
    }
    return kNotFound;
}

// The next frame from `from` on. A frame counts when another follows it. Once music has been
// found, a frame followed by bytes that are no frame (garbage, a tag at the end) counts too,
// unless a frame followed by another starts inside it: then it was a pattern that only looks
// like a header. (Only inside it: a search to the end for every such pattern would make a
// long run of them take time growing with the square of its length.)
size_t Mp3FrameIndex::findFrame(const unsigned char* data, size_t size, size_t from) {
    Mp3FrameHeader header;
    for (size_t offset = from; offset < size; ++offset) {
        if (!candidateAt(data, size, offset, header)) {
            continue;
        }
        if (chained(data, size, offset, header)) {
            return offset;
        }
        const size_t following = offset + static_cast<size_t>(header.frameBytes);
        if (!frames_.empty() && findChained(data, size, offset + 1, following) == kNotFound) {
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
    // The decoder's delay moves the padding too; a padding shorter than that delay would
    // leave music past the last decoded sample, which no decoder gives.
    const int64_t end = std::min(decoded, decoded - tag_.padding + kDecoderDelay);
    lengthSamples_ = std::max<int64_t>(end - leadingSamples_, 0);
}

// The last frame's header, without a checksum (none is computed), and side info of zeros:
// no data, no scale, a frame that only lets the one before it end.
std::vector<unsigned char> Mp3FrameIndex::silentFrameAfterTheLast(const unsigned char* data) const {
    const Frame& last = frames_.back();
    std::vector<unsigned char> silence(static_cast<size_t>(last.bytes), 0);
    std::copy(data + last.offset, data + last.offset + Mp3FrameHeader::kBytes, silence.begin());
    silence[1] |= kNoChecksumBit;
    return silence;
}

void Mp3FrameIndex::measureSeekRunUp(size_t smallestMainData) {
    const size_t reach = format_.mpeg1 ? kReservoirReachMpeg1 : kReservoirReachMpeg2;
    const int reservoirFrames = static_cast<int>((reach + smallestMainData - 1) / smallestMainData);
    seekRunUpFrames_ = std::max(kMinimumSeekRunUp, reservoirFrames + kOverlappedFrames);
}
