/*
 * Decodes the four header bytes of an MPEG layer III frame into rates and sizes. parse rejects
 * what it cannot size, then derives the frame length that lets a caller step to the next frame;
 * dataOffset and sameStreamAs work on the fields it filled.
 */
#include "audio/Mp3FrameHeader.h"

namespace {

// Kilobits per second, indexed by the top four bits of the third byte. The zeros at both ends mark
// indexes that parse refuses.
constexpr int kBitRatesMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kBitRatesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kRatesMpeg1[3] = {44100, 48000, 32000};
constexpr int kVersionMpeg25 = 0;
constexpr int kVersionReserved = 1;
constexpr int kVersionMpeg1 = 3;
constexpr int kLayerThree = 1;
constexpr int kModeMono = 3;
constexpr int kChecksumBytes = 2;
constexpr int kSamplesPerFrameMpeg1 = 1152;

}  // namespace

bool Mp3FrameHeader::parse(const unsigned char* bytes, size_t available, Mp3FrameHeader& header) {
    // A frame starts with eleven set bits: the whole first byte and the top three of the second.
    if (bytes == nullptr || available < kBytes || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0) {
        return false;
    }
    const int version = (bytes[1] >> 3) & 3;
    const int layer = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    if (version == kVersionReserved || layer != kLayerThree || rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = version == kVersionMpeg1;
    const int kilobits = (mpeg1 ? kBitRatesMpeg1 : kBitRatesMpeg2)[bitRateIndex];
    if (kilobits == 0) {
        return false;  // free format or a forbidden index
    }
    Mp3FrameHeader parsed;
    parsed.mpeg1 = mpeg1;
    // The lower versions halve or quarter the MPEG-1 rate: 44100 becomes 22050 for MPEG-2 and
    // 11025 for MPEG-2.5.
    parsed.rate = kRatesMpeg1[rateIndex] / (mpeg1 ? 1 : version == kVersionMpeg25 ? 4 : 2);
    parsed.channels = (bytes[3] >> 6) == kModeMono ? 1 : 2;
    parsed.bitRate = kilobits * 1000;
    parsed.hasChecksum = (bytes[1] & 1) == 0;
    parsed.samplesPerFrame = mpeg1 ? kSamplesPerFrameMpeg1 : kSamplesPerFrameMpeg1 / 2;
    const int padding = (bytes[2] >> 1) & 1;
    // Multiplying before dividing keeps the precision. For 128000 bits at 44100 Hz, 144 * 128000 /
    // 44100 rounds down to 417, or 418 with the padding byte.
    parsed.frameBytes = parsed.samplesPerFrame / 8 * parsed.bitRate / parsed.rate + padding;
    if (mpeg1) {
        parsed.sideInfoBytes = parsed.channels == 1 ? 17 : 32;
    } else {
        parsed.sideInfoBytes = parsed.channels == 1 ? 9 : 17;
    }
    // Written only on success, so a failed parse leaves the caller's header untouched.
    header = parsed;
    return true;
}

size_t Mp3FrameHeader::dataOffset() const {
    // MPEG-1 stereo gives 4 + 32 = 36, or 38 with a checksum.
    return kBytes + (hasChecksum ? kChecksumBytes : 0) + static_cast<size_t>(sideInfoBytes);
}

bool Mp3FrameHeader::sameStreamAs(const Mp3FrameHeader& other) const {
    // Bit rate is left out on purpose: it may change between frames of one variable-rate stream.
    return mpeg1 == other.mpeg1 && rate == other.rate && channels == other.channels;
}
