#include "audio/AudioTestFiles.h"
#include "audio/ReferenceDecode.h"
#include "audio/Mp3EncoderTag.h"
#include "audio/Mp3FrameHeader.h"
#include "audio/Mp3FrameIndex.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frame sizes from the standard's formula: samples / 8 * bit rate / rate, plus the padding byte.
TEST(Mp3FrameHeaderTest, ReadsLayerThreeHeadersOfEveryVersion) {
    struct Case {
        unsigned char bytes[4];
        bool mpeg1;
        int rate;
        int channels;
        int bitRate;
        int frameBytes;
        int samplesPerFrame;
        size_t dataOffset;
    };
    const Case cases[] = {
        {{0xff, 0xfb, 0x90, 0x64}, true, 44100, 2, 128000, 417, 1152, 36},  // 144 * 128000 / 44100
        {{0xff, 0xfb, 0x92, 0x64}, true, 44100, 2, 128000, 418, 1152, 36},  // padded
        {{0xff, 0xfa, 0x90, 0xc4}, true, 44100, 1, 128000, 417, 1152, 23},  // checksum, mono
        {{0xff, 0xfb, 0xe8, 0x00}, true, 32000, 2, 320000, 1440, 1152, 36},
        {{0xff, 0xf3, 0x80, 0xc0}, false, 22050, 1, 64000, 208, 576, 13},  // 72 * 64000 / 22050
        {{0xff, 0xe3, 0x18, 0x00}, false, 8000, 2, 8000, 72, 576, 21},     // MPEG-2.5
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.frameBytes);
        Mp3FrameHeader header;
        ASSERT_TRUE(Mp3FrameHeader::parse(expected.bytes, 4, header));
        EXPECT_EQ(header.mpeg1, expected.mpeg1);
        EXPECT_EQ(header.rate, expected.rate);
        EXPECT_EQ(header.channels, expected.channels);
        EXPECT_EQ(header.bitRate, expected.bitRate);
        EXPECT_EQ(header.frameBytes, expected.frameBytes);
        EXPECT_EQ(header.samplesPerFrame, expected.samplesPerFrame);
        EXPECT_EQ(header.dataOffset(), expected.dataOffset);
    }
}

TEST(Mp3FrameHeaderTest, RefusesWhatIsNoLayerThreeHeader) {
    const struct {
        const char* what;
        unsigned char bytes[4];
    } cases[] = {
        {"free format", {0xff, 0xfb, 0x00, 0x64}},  {"bit rate index 15", {0xff, 0xfb, 0xf0, 0x64}},
        {"rate index 3", {0xff, 0xfb, 0x9c, 0x64}}, {"layer II", {0xff, 0xfd, 0x90, 0x64}},
        {"layer I", {0xff, 0xff, 0x90, 0x64}},      {"reserved version", {0xff, 0xeb, 0x90, 0x64}},
        {"no sync", {0xfe, 0xfb, 0x90, 0x64}},      {"half a sync", {0xff, 0x1b, 0x90, 0x64}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Mp3FrameHeader header;
        EXPECT_FALSE(Mp3FrameHeader::parse(entry.bytes, 4, header));
    }
    const unsigned char valid[4] = {0xff, 0xfb, 0x90, 0x64};
    Mp3FrameHeader header;
    EXPECT_FALSE(Mp3FrameHeader::parse(valid, 3, header));
}

// A silent first frame carrying a tag: "Xing" or "Info", flags, the fields the flags name,
// then an encoder's name and, 21 bytes into its extension, 12 bits of delay and 12 of padding.
std::vector<unsigned char> tagFrame(const char* id, uint32_t flags, const char* encoder,
                                    bool checksum = false) {
    const unsigned char header[4] = {0xff, static_cast<unsigned char>(checksum ? 0xfa : 0xfb), 0x90, 0x64};
    std::vector<unsigned char> frame(417, 0);
    std::memcpy(frame.data(), header, 4);
    size_t at = 36;  // after the side info, with or without a checksum
    std::memcpy(frame.data() + at, id, 4);
    for (int i = 0; i < 4; ++i) {
        frame[at + 4 + i] = static_cast<unsigned char>(flags >> (24 - 8 * i));
    }
    at += 8;
    if (flags & 1) {
        frame[at + 3] = 100;  // frames
        at += 4;
    }
    at += (flags & 2) ? 4 : 0;
    at += (flags & 4) ? 100 : 0;
    at += (flags & 8) ? 4 : 0;
    std::memcpy(frame.data() + at, encoder, std::strlen(encoder));
    // delay 576 = 0x240, padding 1234 = 0x4d2
    frame[at + 21] = 0x24;
    frame[at + 22] = 0x04;
    frame[at + 23] = 0xd2;
    return frame;
}

TEST(Mp3EncoderTagTest, ReadsFrameCountDelayAndPadding) {
    const struct {
        const char* what;
        std::vector<unsigned char> frame;
        bool hasFrameCount;
        bool hasDelayAndPadding;
    } cases[] = {
        {"Info with every field", tagFrame("Info", 0xf, "ENC1.2345"), true, true},
        {"Xing with the frame count only", tagFrame("Xing", 0x1, "Enc99"), true, true},
        {"with a checksum", tagFrame("Info", 0xf, "ENC1.2345", true), true, true},
        {"no fields", tagFrame("Info", 0x0, "ENC1.2345"), false, true},
        {"no encoder extension", tagFrame("Xing", 0x1, "\x01\x02"), true, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Mp3FrameHeader header;
        ASSERT_TRUE(Mp3FrameHeader::parse(entry.frame.data(), entry.frame.size(), header));
        Mp3EncoderTag tag;
        ASSERT_TRUE(Mp3EncoderTag::read(entry.frame.data(), header, tag));
        EXPECT_EQ(tag.hasFrameCount, entry.hasFrameCount);
        EXPECT_EQ(tag.frames, entry.hasFrameCount ? 100 : 0);
        EXPECT_EQ(tag.hasDelayAndPadding, entry.hasDelayAndPadding);
        EXPECT_EQ(tag.delay, entry.hasDelayAndPadding ? 576 : 0);
        EXPECT_EQ(tag.padding, entry.hasDelayAndPadding ? 1234 : 0);
    }
}

TEST(Mp3EncoderTagTest, AFrameWithoutTheIdIsMusic) {
    std::vector<unsigned char> frame = tagFrame("Info", 0xf, "ENC1.2345");
    frame[36] = 'i';
    Mp3FrameHeader header;
    ASSERT_TRUE(Mp3FrameHeader::parse(frame.data(), frame.size(), header));
    Mp3EncoderTag tag;
    EXPECT_FALSE(Mp3EncoderTag::read(frame.data(), header, tag));
}

// Each fixture holds 1.5 s of tone: the music is exactly that long, and the decoded samples
// before it are the encoder's delay and the decoder's 529.
TEST(Mp3FrameIndexTest, FixturesAreTheirToneLongAfterTheEncoderDelay) {
    for (const ToneFixture& fixture : kToneFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::vector<unsigned char> file = readBinaryFile(audioFixturePath(fixture.name));
        Mp3FrameIndex index;
        ASSERT_TRUE(index.build(file.data(), file.size()));
        EXPECT_EQ(index.format().rate, fixture.rate);
        EXPECT_EQ(index.format().channels, fixture.stereo ? 2 : 1);
        ASSERT_TRUE(index.hasEncoderTag());
        EXPECT_EQ(static_cast<int64_t>(index.frames().size()), index.encoderTag().frames);
        EXPECT_EQ(index.lengthSamples(), static_cast<int64_t>(fixture.rate * kToneSeconds));
        EXPECT_EQ(index.leadingSamples(), index.encoderTag().delay + 529);
    }
}

// Whole and cut files: the music's length is what the Linux build's decoder reports.
TEST(Mp3FrameIndexTest, LengthIsTheReferenceDecodersWholeAndCut) {
    ASSERT_FALSE(referenceDecode().lengths.empty());
    for (const ReferenceLength& expected : referenceDecode().lengths) {
        SCOPED_TRACE(expected.path + " cut to " + std::to_string(expected.percent) + " %");
        const std::vector<unsigned char> file =
            cutFile(readBinaryFile(sourcePath(expected.path.c_str())), expected.percent);
        Mp3FrameIndex index;
        ASSERT_TRUE(index.build(file.data(), file.size()));
        EXPECT_EQ(index.lengthSamples(), expected.frames);
    }
}

// Bytes that are no frame, before the first frame or between two, are stepped over; so is
// a lone pattern that looks like a frame header.
TEST(Mp3FrameIndexTest, StepsOverTagsAndGarbage) {
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    Mp3FrameIndex original;
    ASSERT_TRUE(original.build(file.data(), file.size()));
    const size_t tenth = original.frames()[10].offset;
    const std::vector<unsigned char> lookalike = {0xff, 0xfb, 0x90, 0x64, 'x', 'y', 'z'};
    std::vector<unsigned char> tag = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 1, 0};  // 128 bytes, footer
    tag.insert(tag.end(), 128, 0xff);
    tag.insert(tag.end(), {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 1, 0});

    struct Case {
        const char* what;
        size_t at;
        std::vector<unsigned char> inserted;
    };
    const Case cases[] = {
        {"text between frames", tenth, std::vector<unsigned char>(300, 'J')},
        {"a lone header between frames", tenth, lookalike},
        {"a tag with a footer before everything", 0, tag},
        {"a lone header before everything", 0, lookalike},
        {"a tag after the last frame", file.size(), std::vector<unsigned char>(128, 'T')},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        std::vector<unsigned char> changed = file;
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(entry.at), entry.inserted.begin(),
                       entry.inserted.end());
        Mp3FrameIndex index;
        ASSERT_TRUE(index.build(changed.data(), changed.size()));
        ASSERT_EQ(index.frames().size(), original.frames().size());
        EXPECT_EQ(index.lengthSamples(), original.lengthSamples());
        EXPECT_EQ(index.leadingSamples(), original.leadingSamples());
        for (size_t i = 0; i < index.frames().size(); ++i) {
            const size_t shift = original.frames()[i].offset >= entry.at ? entry.inserted.size() : 0;
            ASSERT_EQ(index.frames()[i].offset, original.frames()[i].offset + shift) << i;
        }
    }
}

// Two frames, then a long run of four bytes of a header of the stream, where no header falls
// at the end of the frame that one starts: each is taken for music (a frame followed by no
// frame), and telling so looks no further than that frame's end, so the work grows with the
// size, not with its square.
TEST(Mp3FrameIndexTest, ARunOfHeaderBytesCostsWorkInProportionToItsLength) {
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    Mp3FrameIndex original;
    ASSERT_TRUE(original.build(file.data(), file.size()));
    const size_t twoFrames = original.frames()[2].offset;
    const unsigned char pattern[4] = {0xff, 0xfb, 0x90, 0x64};  // 417 bytes, 417 % 4 != 0
    for (const size_t run : {size_t{1} << 20, size_t{4} << 20}) {
        SCOPED_TRACE(run);
        std::vector<unsigned char> changed(file.begin(),
                                           file.begin() + static_cast<std::ptrdiff_t>(twoFrames));
        for (size_t i = 0; i < run; ++i) {
            changed.push_back(pattern[i % 4]);
        }
        Mp3FrameIndex index;
        ASSERT_TRUE(index.build(changed.data(), changed.size()));
        // One lookalike every 417 bytes rounded up to the pattern's 4.
        EXPECT_EQ(index.frames().size(), 2 + (run - 417) / 420 + 1);
        EXPECT_LE(index.headersTried(), 4 * changed.size());
    }
}

// Files joined end to end play whole: the second file's tag frame is left out, and the
// first's count no longer ends the music early.
TEST(Mp3FrameIndexTest, JoinedFilesAreAllMusic) {
    const std::vector<unsigned char> file = readBinaryFile(audioFixturePath("tone-44100-stereo-vbr.mp3"));
    Mp3FrameIndex single;
    ASSERT_TRUE(single.build(file.data(), file.size()));
    std::vector<unsigned char> twice = file;
    twice.insert(twice.end(), file.begin(), file.end());
    Mp3FrameIndex index;
    ASSERT_TRUE(index.build(twice.data(), twice.size()));
    ASSERT_EQ(index.frames().size(), 2 * single.frames().size());
    EXPECT_EQ(index.frames()[single.frames().size()].offset, file.size() + single.frames()[0].offset);
    EXPECT_EQ(index.leadingSamples(), single.leadingSamples());
}

TEST(Mp3FrameIndexTest, FindsNoMusicWhereThereIsNone) {
    std::vector<unsigned char> noise(20000);
    std::srand(11);
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(std::rand());
    }
    const std::string text = "Not a song, only a few words of text.\n";
    const std::vector<unsigned char> tagOnly =
        cutFile(readBinaryFile(audioFixturePath("tone-44100-stereo-cbr-id3.mp3")), 1);
    Mp3FrameIndex index;
    EXPECT_FALSE(index.build(nullptr, 100));
    EXPECT_FALSE(index.build(noise.data(), 0));
    EXPECT_FALSE(index.build(noise.data(), noise.size()));
    EXPECT_FALSE(index.build(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    EXPECT_FALSE(index.build(tagOnly.data(), tagOnly.size()));
    EXPECT_TRUE(index.frames().empty());
}

}  // namespace
