#include <gtest/gtest.h>

#include <string>

#include "ImageTestFiles.h"
#include "resources/Image.h"

using imagetest::append;
using imagetest::appendRepeated;
using imagetest::Bytes;
using imagetest::pcxHeader;
using imagetest::writeTempFile;

namespace {

// A palette whose entry i is (i, 255 - i, i / 2), behind the usual marker byte.
void appendPalette(Bytes& file) {
    file.push_back(12);
    for (int i = 0; i < 256; ++i) {
        append(file, {i, 255 - i, i / 2});
    }
}

bool loadSilently(Image& image, const std::string& path, std::string& messages) {
    ::testing::internal::CaptureStderr();
    const bool loaded = image.loadPCX(path.c_str());
    messages = ::testing::internal::GetCapturedStderr();
    return loaded;
}

const std::uint8_t* pixelAt(const Image& image, unsigned column, unsigned row) {
    return image.getPixels() + (static_cast<std::size_t>(row) * image.getWidth() + column) * 4;
}

TEST(ImagePcx, PaletteIndexedPictureTakesColoursFromTheFilesEnd) {
    // 320 x 100: every row is the run 0xC0 + 63 of index r, repeated until the row is full.
    Bytes file = pcxHeader(8, 1, 320, 0, 99);
    for (int row = 0; row < 100; ++row) {
        for (int run = 0; run < 5; ++run) {
            append(file, {0xC0 + 63, row});
        }
        append(file, {0xC0 + 5, row});
    }
    appendPalette(file);
    Image image;
    std::string messages;
    ASSERT_TRUE(loadSilently(image, writeTempFile(file, ".pcx"), messages));
    EXPECT_EQ(image.getWidth(), 320u);
    EXPECT_EQ(image.getHeight(), 100u);
    EXPECT_EQ(image.getBitsPerPixel(), 8u);
    for (const unsigned row : {0u, 1u, 57u, 99u}) {
        for (const unsigned column : {0u, 200u, 319u}) {
            const std::uint8_t* pixel = pixelAt(image, column, row);
            EXPECT_EQ(pixel[0], row);
            EXPECT_EQ(pixel[1], 255 - row);
            EXPECT_EQ(pixel[2], row / 2);
            EXPECT_EQ(pixel[3], 255);
        }
    }
}

TEST(ImagePcx, RunBytesRepeatSkipAndCrossScanLines) {
    // 4 x 2 indexed: 0xC3 7 gives three 7s, 0xC0 9 gives nothing, then literal 1, and a run of
    // three 5s that continues on the second line, and a literal 2.
    Bytes file = pcxHeader(8, 1, 4, 0, 1);
    append(file, {0xC3, 7, 0xC0, 9, 1, 0xC3, 5, 2});
    appendPalette(file);
    Image image;
    std::string messages;
    ASSERT_TRUE(loadSilently(image, writeTempFile(file, ".pcx"), messages));
    const int expected[8] = {7, 7, 7, 1, 5, 5, 5, 2};
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(image.getPixels()[i * 4], expected[i]) << "pixel " << i;
    }
}

TEST(ImagePcx, RunPastTheLastByteIsCut) {
    Bytes file = pcxHeader(8, 1, 2, 0, 0);
    append(file, {0xFF, 3});  // 63 bytes of index 3 for a 2 x 1 picture
    appendPalette(file);
    Image image;
    std::string messages;
    ASSERT_TRUE(loadSilently(image, writeTempFile(file, ".pcx"), messages));
    EXPECT_EQ(image.getPixels()[0], 3);
    EXPECT_EQ(image.getPixels()[4], 3);
}

TEST(ImagePcx, ThreePlanesGiveRedGreenBlueRows) {
    // 4 x 2, three planes: row 0 red 255, green 0, blue 0; row 1 red 1, green 2, blue 3, with
    // one run crossing from the red line into the green line.
    Bytes file = pcxHeader(8, 3, 4, 0, 1);
    append(file, {0xC4, 255, 0xC8, 0});
    append(file, {0xC2, 1, 0xC3, 1, 0xC3, 2, 0xC4, 3});
    Image image;
    std::string messages;
    ASSERT_TRUE(loadSilently(image, writeTempFile(file, ".pcx"), messages));
    EXPECT_EQ(image.getBitsPerPixel(), 24u);
    for (unsigned column = 0; column < 4; ++column) {
        const std::uint8_t* top = pixelAt(image, column, 0);
        EXPECT_EQ(top[0], 255);
        EXPECT_EQ(top[1], 0);
        EXPECT_EQ(top[2], 0);
        EXPECT_EQ(top[3], 255);
    }
    const std::uint8_t* bottomLeft = pixelAt(image, 0, 1);
    const std::uint8_t* bottomRight = pixelAt(image, 3, 1);
    EXPECT_EQ(bottomLeft[0], 1);
    EXPECT_EQ(bottomLeft[1], 1);  // the last byte of the red line's second run
    EXPECT_EQ(bottomRight[1], 2);
    EXPECT_EQ(bottomLeft[2], 3);
}

TEST(ImagePcx, HeightCountsFromYminToYmax) {
    Bytes file = pcxHeader(8, 1, 2, 10, 12);
    append(file, {0xC6, 4});
    appendPalette(file);
    Image image;
    std::string messages;
    ASSERT_TRUE(loadSilently(image, writeTempFile(file, ".pcx"), messages));
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getHeight(), 3u);
}

struct RefusedPcx {
    const char* name;
    Bytes bytes;
};

class ImagePcxRefused : public ::testing::TestWithParam<RefusedPcx> {};

TEST_P(ImagePcxRefused, FailsSilentlyAndKeepsNothing) {
    Image image;
    ASSERT_TRUE(image.allocate(4, 4));
    std::string messages;
    EXPECT_FALSE(loadSilently(image, writeTempFile(GetParam().bytes, ".pcx"), messages));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getHeight(), 0u);
}

Bytes indexed(Bytes header, std::initializer_list<int> data, bool withPalette = true) {
    append(header, data);
    if (withPalette) {
        appendPalette(header);
    }
    return header;
}

Bytes withVersion(int version) {
    Bytes file = indexed(pcxHeader(8, 1, 2, 0, 0), {1, 2});
    file[1] = static_cast<std::uint8_t>(version);
    return file;
}

Bytes uncompressed() {
    Bytes file = indexed(pcxHeader(8, 1, 2, 0, 0), {1, 2});
    file[2] = 0;
    return file;
}

Bytes planesEndingEarly() {
    Bytes file = pcxHeader(8, 3, 4, 0, 1);
    appendRepeated(file, 20, 1);  // 24 bytes needed
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePcxRefused,
    ::testing::Values(
        RefusedPcx{"VersionThree", withVersion(3)}, RefusedPcx{"NotRunLength", uncompressed()},
        RefusedPcx{"TruncatedHeader", imagetest::truncated(pcxHeader(8, 1, 2, 0, 0), 100)},
        RefusedPcx{"YmaxBelowYmin", indexed(pcxHeader(8, 1, 2, 5, 4), {1, 2})},
        RefusedPcx{"ZeroBytesPerLine", indexed(pcxHeader(8, 1, 0, 0, 0), {1, 2})},
        // 65535 x 65536 declared over a few bytes: refused before allocating.
        RefusedPcx{"HugeSizes", indexed(pcxHeader(8, 1, 65535, 0, 65535), {0xFF, 1, 0xFF, 1})},
        RefusedPcx{"HugeSizesThreePlanes", indexed(pcxHeader(8, 3, 65535, 0, 65535), {0xFF, 1}, false)},
        // Shorter than header and palette together: the palette seek has nowhere to go.
        RefusedPcx{"NoRoomForPalette", indexed(pcxHeader(8, 1, 2, 0, 0), {1, 2, 3, 4}, false)},
        RefusedPcx{"LiteralDataEndsEarly", planesEndingEarly()},
        RefusedPcx{"RunValueMissing", indexed(pcxHeader(8, 3, 2, 0, 0), {0xC2, 1, 0xC2, 2, 0xC2}, false)},
        RefusedPcx{"HeaderOnly", pcxHeader(8, 3, 2, 0, 0)}),
    [](const ::testing::TestParamInfo<RefusedPcx>& info) { return std::string(info.param.name); });

TEST(ImagePcx, MissingFileFailsSilently) {
    Image image;
    std::string messages;
    EXPECT_FALSE(loadSilently(image, ::testing::TempDir() + "no-such-picture.pcx", messages));
    EXPECT_EQ(messages, "");
}

// What a file's size cannot vouch for: a folder (whose size reads as absurd), and a picture too
// large for any texture in a file of a terabyte that is nearly all hole. Refused at once,
// before anything is allocated for it.
TEST(ImagePcx, FolderOrPictureBeyondAnyTextureFailsSilently) {
    const std::string paths[] = {
        imagetest::makeTempFolder("-folder.pcx"),
        imagetest::writeSparseFile(pcxHeader(8, 1, 65535, 0, 65535), std::uint64_t{1} << 40, "-huge.pcx"),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Image image;
        std::string messages;
        EXPECT_FALSE(loadSilently(image, path, messages));
        EXPECT_EQ(messages, "");
        EXPECT_EQ(image.getPixels(), nullptr);
    }
}

}  // namespace
