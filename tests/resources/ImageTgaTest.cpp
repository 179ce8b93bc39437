/*
 * Feeds hand-built TGA bytes to Image::loadTGA and checks the decoded pixels as well as the exact
 * text printed on standard error. Accepted pictures have a test each, while malformed ones are
 * rows of a table run by one parameterised test. Loads go through loadCapturingMessages, which
 * pairs the start and end of the capture around a single call. Expected texts that contain the
 * path are format strings, because the path is known only once the test is running.
 */
#include <gtest/gtest.h>

#include <string>

#include "ImageTestFiles.h"
#include "resources/Image.h"

using imagetest::append;
using imagetest::Bytes;
using imagetest::tgaHeader;
using imagetest::writeTempFile;

namespace {

// These two are values of the image type, the byte at offset 2 of the header.
constexpr std::uint8_t kUncompressed = 2;
constexpr std::uint8_t kRunLength = 10;

// Loads the file and returns what the message boxes printed on standard error.
std::string loadCapturingMessages(Image& image, const std::string& path, bool& loaded) {
    ::testing::internal::CaptureStderr();
    // The result goes out through the reference because the return value carries the messages. The
    // capture must end after each load, whether it worked or not, since GoogleTest allows one
    // standard error capture at a time.
    loaded = image.loadTGA(path.c_str());
    return ::testing::internal::GetCapturedStderr();
}

// Rows without a %s pass through here too: printf ignores surplus arguments, so their text comes
// back unchanged. Results are cut at 511 characters.
std::string withPath(const char* format, const std::string& path) {
    char text[512];
    std::snprintf(text, sizeof text, format, path.c_str());
    return text;
}

void expectPixel(const Image& image, unsigned index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 std::uint8_t alpha) {
    // The index counts pixels through the whole picture, row after row, so in a 1 x 2 picture
    // index 1 is the second row.
    const std::uint8_t* pixel = image.getPixels() + index * 4;
    EXPECT_EQ(pixel[0], red) << "pixel " << index;
    EXPECT_EQ(pixel[1], green) << "pixel " << index;
    EXPECT_EQ(pixel[2], blue) << "pixel " << index;
    EXPECT_EQ(pixel[3], alpha) << "pixel " << index;
}

TEST(ImageTga, UncompressedPixelsAreSwappedToRedGreenBlueWithOpaqueAlpha) {
    Bytes file = tgaHeader(kUncompressed, 2, 1, 24);
    // A stored pixel is blue, green, red: 10, 20, 30 must come out as 30, 20, 10, with alpha 255
    // added.
    append(file, {10, 20, 30, 1, 2, 3});
    Image image;
    bool loaded = false;
    const std::string messages = loadCapturingMessages(image, writeTempFile(file, ".tga"), loaded);
    ASSERT_TRUE(loaded) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getHeight(), 1u);
    EXPECT_EQ(image.getBitsPerPixel(), 24u);
    EXPECT_EQ(image.getFormat(), Image::kFormatRGB);
    expectPixel(image, 0, 30, 20, 10, 255);
    expectPixel(image, 1, 3, 2, 1, 255);
}

TEST(ImageTga, ThirtyTwoBitKeepsAlphaAndRowsStayInFileOrder) {
    Bytes file = tgaHeader(kUncompressed, 1, 2, 32);
    file[17] = 0x08;  // bottom-left origin: ignored, the first stored row comes first
    // Only the first and third bytes of a pixel change places: 1, 2, 3, 40 becomes 3, 2, 1, 40,
    // with the alpha still last.
    append(file, {1, 2, 3, 40, 5, 6, 7, 80});
    Image image;
    bool loaded = false;
    loadCapturingMessages(image, writeTempFile(file, ".tga"), loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image.getFormat(), Image::kFormatRGBA);
    expectPixel(image, 0, 3, 2, 1, 40);
    expectPixel(image, 1, 7, 6, 5, 80);
}

TEST(ImageTga, RunAndRawPacketsFillRowsAcrossTheirEnds) {
    // 3 x 2: a run of four crosses the first row's end, then a raw packet of two.
    Bytes file = tgaHeader(kRunLength, 3, 2, 24);
    // A packet byte from 128 up is a run of that byte minus 127 pixels, so 131 repeats one pixel
    // four times. A byte below 128 announces that byte plus 1 raw pixels, so 1 is followed by two.
    // Together they give the 3 * 2 = 6 pixels needed.
    append(file, {131, 10, 20, 30, 1, 1, 2, 3, 4, 5, 6});
    Image image;
    bool loaded = false;
    const std::string messages = loadCapturingMessages(image, writeTempFile(file, ".tga"), loaded);
    ASSERT_TRUE(loaded) << messages;
    // Pixel 3 is the first of the second row, so it shows that the run carries on past the row's
    // end.
    for (unsigned i = 0; i < 4; ++i) {
        expectPixel(image, i, 30, 20, 10, 255);
    }
    expectPixel(image, 4, 3, 2, 1, 255);
    expectPixel(image, 5, 6, 5, 4, 255);
}

struct RefusedTga {
    const char* name;
    Bytes bytes;
    const char* expectedMessage;  // caption ": " text, %s for the path
};

class ImageTgaRefused : public ::testing::TestWithParam<RefusedTga> {};

TEST_P(ImageTgaRefused, ShowsItsMessageAndKeepsNothing) {
    const RefusedTga& refused = GetParam();
    const std::string path = writeTempFile(refused.bytes, ".tga");
    Image image;
    ASSERT_TRUE(image.allocate(4, 4));  // an earlier picture must not survive a failed read
    // Starts as true so that the false expected below must come from loadTGA.
    bool loaded = true;
    const std::string messages = loadCapturingMessages(image, path, loaded);
    EXPECT_FALSE(loaded);
    // The whole output is compared, so an empty expectedMessage demands silence, as in
    // EndsInsideRawPacket.
    EXPECT_EQ(messages, withPath(refused.expectedMessage, path));
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getHeight(), 0u);
}

// The header is taken by value, so the caller's bytes stay as they were.
Bytes withData(Bytes header, std::initializer_list<int> data) {
    append(header, data);
    return header;
}

Bytes colourMapped() {
    Bytes header = tgaHeader(kUncompressed, 1, 1, 24);
    // The rest describes an ordinary 1 x 1 picture with its three data bytes, so the refusal rests
    // on this colour map byte.
    header[1] = 1;
    return withData(header, {1, 2, 3});
}

// Packet sizes decide the run-length cases. RunTooLong asks for 132 - 127 = 5 pixels where four
// fit, and RawTooLong for 2 + 1 = 3 where two fit. In EndsAfterPacket, 129 fills two of four
// pixels and no packet byte follows; EndsInsideRunPixel adds a second run with one of its three
// colour bytes. EndsInsideRawPacket announces four pixels, or 12 bytes, and holds four bytes.
// Names become part of the test names, so they must be unique and without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTgaRefused,
    ::testing::Values(
        RefusedTga{"Grey", withData(tgaHeader(3, 1, 1, 24), {1, 2, 3}),
                   "Error: Error: %s is not a valid TGA file!\n"},
        RefusedTga{"ColourMap", colourMapped(), "Error: Error: %s is not a valid TGA file!\n"},
        RefusedTga{"SixteenBit", withData(tgaHeader(kUncompressed, 1, 1, 16), {1, 2}),
                   "Error: Error: %s is not a 24bpp/32bpp TGA file!\n"},
        RefusedTga{"WidthZero", tgaHeader(kUncompressed, 0, 1, 24),
                   "Error: Error: %s is not a 24bpp/32bpp TGA file!\n"},
        RefusedTga{"HeightZero", tgaHeader(kRunLength, 1, 0, 32),
                   "Error: Error: %s is not a 24bpp/32bpp TGA file!\n"},
        RefusedTga{"ShorterThanPattern", Bytes{0, 0, 2, 0, 0}, "Error: Error %s:Couldn't read the header!\n"},
        RefusedTga{"ShorterThanHeader", imagetest::truncated(tgaHeader(kUncompressed, 1, 1, 24), 15),
                   "Error: Error %s:Couldn't read the header!\n"},
        // The data of an uncompressed picture ends early: refused, not padded.
        RefusedTga{"UncompressedTruncated",
                   withData(tgaHeader(kUncompressed, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                   "Error: Error %s:Couldn't read the pixel data!\n"},
        RefusedTga{"RunTooLong", withData(tgaHeader(kRunLength, 2, 2, 24), {132, 1, 2, 3}),
                   "2: too many pixels\n"},
        RefusedTga{"RawTooLong", withData(tgaHeader(kRunLength, 2, 1, 24), {2, 1, 2, 3, 1, 2, 3, 1, 2, 3}),
                   "1: too many pixels\n"},
        RefusedTga{"EndsAfterPacket", withData(tgaHeader(kRunLength, 2, 2, 24), {129, 1, 2, 3}),
                   "ei1: ei1\n"},
        RefusedTga{"EndsInsideRunPixel", withData(tgaHeader(kRunLength, 2, 2, 24), {129, 1, 2, 3, 129, 1}),
                   "ei3: ei3\n"},
        RefusedTga{"EndsInsideRawPacket", withData(tgaHeader(kRunLength, 2, 2, 24), {3, 1, 2, 3, 4}), ""},
        // 65535 x 65535 declared over four bytes of data: refused before any allocation.
        RefusedTga{"HugeRunLength", withData(tgaHeader(kRunLength, 65535, 65535, 32), {255, 1, 2, 3}),
                   "ei1: ei1\n"},
        RefusedTga{"HugeUncompressed", withData(tgaHeader(kUncompressed, 65535, 65535, 32), {1, 2, 3, 4}),
                   "Error: Error %s:Couldn't read the pixel data!\n"}),
    [](const ::testing::TestParamInfo<RefusedTga>& info) { return std::string(info.param.name); });

TEST(ImageTga, MissingFileSaysItCannotBeOpened) {
    const std::string path = ::testing::TempDir() + "no-such-picture.tga";
    Image image;
    bool loaded = true;
    const std::string messages = loadCapturingMessages(image, path, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(messages, withPath("Error: Couldn't open %s file!\n", path));
}

TEST(ImageTga, LongPathIsCutToTheMessageBuffer) {
    // The 300 letters alone exceed the 255 characters that fit, so the text is cut however short
    // the temporary folder's path is.
    const std::string path = ::testing::TempDir() + std::string(300, 'x') + ".tga";
    Image image;
    bool loaded = true;
    const std::string messages = loadCapturingMessages(image, path, loaded);
    EXPECT_FALSE(loaded);
    // "Error: " caption, 255 characters of text, the newline the platform adds.
    EXPECT_EQ(messages.size(), 7u + 255u + 1u);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(messages.rfind("Error: Couldn't open ", 0), 0u);
}

// A folder cannot be opened as a picture; a picture too large for any texture, vouched for by a
// terabyte file that is nearly all hole, is refused as if memory had run out, before any
// allocation.
TEST(ImageTga, FolderOrPictureBeyondAnyTextureIsRefusedWithItsMessage) {
    // The two suffixes must differ, because both paths are built from the same test name.
    const std::string folder = imagetest::makeTempFolder("-folder.tga");
    // The picture needs 30000 * 30000 * 4 = 3.6 billion bytes, and the file of 2^40 bytes is
    // longer than that, so a lack of data cannot be the reason for the refusal.
    const std::string huge = imagetest::writeSparseFile(tgaHeader(kUncompressed, 30000, 30000, 32),
                                                        std::uint64_t{1} << 40, "-huge.tga");
    const struct {
        // Refers to the strings above, which outlive the array.
        const std::string& path;
        std::string message;
    } cases[] = {
        {folder, withPath("Error: Couldn't open %s file!\n", folder)},
        {huge, "Error: Ei tarpeeksi muistia!\n"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        Image image;
        bool loaded = true;
        EXPECT_EQ(loadCapturingMessages(image, entry.path, loaded), entry.message);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(image.getPixels(), nullptr);
    }
}

}  // namespace
