#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/Image.h"
#include "resources/PictureCheck.h"
#include "resources/PictureRequirements.h"
#include "resources/ImageTestFiles.h"

// Pictures that ImageMagick, netpbm and Pillow wrote at build time
// (tests/resources/make-foreign-pictures.sh), with the pixels of the PNG each encoder was given.
namespace {

std::string foreignPath(const std::string& name) { return std::string(KOVARO_FOREIGN_PICTURES) + "/" + name; }

// A test's name from its file's: "im-alpha.pcx" gives "im_alpha".
std::string testNameOf(std::string pcx) {
    pcx.resize(pcx.size() - 4);
    for (char& c : pcx) {
        if (c == '-') {
            c = '_';
        }
    }
    return pcx;
}

struct ReadCase {
    const char* pcx;
    const char* input;  // the encoder's input, as .rgba beside it
    unsigned width;     // the input's width; the reader's may be one more (a padding byte)
    unsigned height;
    unsigned readWidth;
};

class ForeignPicturesRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ForeignPicturesRead, DecodeToTheEncodersInput) {
    const ReadCase& entry = GetParam();
    const std::vector<std::uint8_t> input =
        imagetest::readWholeFile(foreignPath(std::string(entry.input) + ".rgba"));
    ASSERT_EQ(input.size(), static_cast<std::size_t>(entry.width) * entry.height * 4) << entry.input;

    Image image;
    ASSERT_TRUE(image.loadPCX(foreignPath(entry.pcx).c_str()))
        << PictureCheck::explainRefusal(foreignPath(entry.pcx)).reason;
    ASSERT_EQ(image.getWidth(), entry.readWidth);
    ASSERT_EQ(image.getHeight(), entry.height);
    for (unsigned row = 0; row < entry.height; ++row) {
        const std::uint8_t* ours = image.getPixels() + static_cast<std::size_t>(row) * entry.readWidth * 4;
        const std::uint8_t* theirs = input.data() + static_cast<std::size_t>(row) * entry.width * 4;
        for (unsigned byte = 0; byte < entry.width * 4; ++byte) {
            ASSERT_EQ(ours[byte], theirs[byte])
                << "row " << row << ", pixel " << byte / 4 << ", channel " << byte % 4;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, ForeignPicturesRead,
    ::testing::Values(ReadCase{"im-truecolour.pcx", "rose", 40, 30, 40},
                      ReadCase{"im-palette.pcx", "rose-200", 40, 30, 40},
                      // ImageMagick writes an odd line without the padding byte.
                      ReadCase{"im-odd-width.pcx", "rose-odd", 41, 30, 41},
                      // The one command for any picture: alpha laid on black, as ImageMagick
                      // itself reads its output back.
                      ReadCase{"im-converted.pcx", "im-converted", 40, 30, 40},
                      ReadCase{"netpbm-truecolour.pcx", "rose", 40, 30, 40},
                      ReadCase{"netpbm-palette.pcx", "rose-200", 40, 30, 40},
                      ReadCase{"pil-truecolour.pcx", "rose", 40, 30, 40},
                      ReadCase{"pil-palette.pcx", "pil-palette", 40, 30, 40},
                      ReadCase{"pil-grey.pcx", "pil-grey", 40, 30, 40},
                      // Pillow pads a line of odd width: the reader takes the padding column too.
                      ReadCase{"pil-odd-width.pcx", "pil-odd-width", 39, 30, 40}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return testNameOf(info.param.pcx); });

struct RefusedCase {
    const char* pcx;
    std::string words;
};

class ForeignPicturesRefused : public ::testing::TestWithParam<RefusedCase> {};

// Refused by the reader rather than drawn as stripes, each with what the file is and the one
// command that makes a picture the demo reads.
TEST_P(ForeignPicturesRefused, AreRefusedSayingWhatTheyAreAndWhatToDo) {
    const std::string path = foreignPath(GetParam().pcx);
    Image image;
    EXPECT_FALSE(image.loadPCX(path.c_str()));
    EXPECT_EQ(image.getPixels(), nullptr);
    const PictureVerdict verdict = PictureCheck::explainRefusal(path);
    EXPECT_EQ(verdict.kind, PictureVerdict::Kind::Refused);
    EXPECT_EQ(verdict.reason, path + ": " + GetParam().words);
    EXPECT_EQ(verdict.remedy, PictureCheck::kConversionRemedy);
}

constexpr const char* kLayoutsRead =
    "; the demo reads 8 bits a pixel with a palette (256 colours) or in three planes (true colour)";

INSTANTIATE_TEST_SUITE_P(
    Encoders, ForeignPicturesRefused,
    ::testing::Values(
        RefusedCase{"im-alpha.pcx",
                    "32 bits a pixel in 4 planes (red, green, blue and alpha)" + std::string(kLayoutsRead)},
        RefusedCase{"netpbm-16.pcx", "1 bit per pixel in 4 planes (16 colours)" + std::string(kLayoutsRead)},
        RefusedCase{"netpbm-16-packed.pcx", "4 bits per pixel (16 colours)" + std::string(kLayoutsRead)},
        RefusedCase{"netpbm-1bit.pcx", "1 bit per pixel (2 colours)" + std::string(kLayoutsRead)},
        RefusedCase{"pil-1bit.pcx", "PCX version 2; the demo reads version 5 only"},
        RefusedCase{"im-uncompressed.pcx", "an uncompressed PCX; the demo reads run-length encoded PCX only"},
        RefusedCase{"png-named.pcx", "not a PCX file: it holds a PNG picture"},
        RefusedCase{"tga-named.pcx", "not a PCX file: it holds a TGA picture"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return testNameOf(info.param.pcx); });

struct RoleCase {
    const char* name;
    const char* pcx;
    const char* textureName;
    PictureVerdict::Kind kind;
    const char* reason;  // after the path
};

// The demo's start-up and kovaro-assets check judge a picture in its role the same way.
TEST(ForeignPictures, AreJudgedForTheirRole) {
    const RoleCase cases[] = {
        {"scaled-up font", "font-512.pcx", "font32x32", PictureVerdict::Kind::Refused,
         " is 512 x 512, must be 256 x 256: the demo cuts it into cells of 32 x 32, 8 to a row (font: 63 "
         "glyphs in cells of 32 x 32)"},
        {"scaled-down font", "font-128.pcx", "font32x32", PictureVerdict::Kind::Refused,
         " is 128 x 128, must be 256 x 256: the demo cuts it into cells of 32 x 32, 8 to a row (font: 63 "
         "glyphs in cells of 32 x 32)"},
        {"odd width one short", "visual11-255.pcx", "visual11", PictureVerdict::Kind::Refused,
         " is 255 x 255 (256 x 255 with the padding byte that ends each line), needs at least 256 x 256, or "
         "65536 pixels in another shape (cube and terrain colours of six effects)"},
        {"small credits", "im-truecolour.pcx", "credits", PictureVerdict::Kind::Serves, ""},
        {"odd width read by number", "pil-odd-width.pcx", "visual3", PictureVerdict::Kind::Refused,
         " is 39 x 30 (40 x 30 with the padding byte that ends each line), needs at least 256 x 63, or "
         "15935 pixels in another shape (palikka backdrop, death terrain colours)"},
    };
    for (const RoleCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const PictureRequirement* const requirement =
            PictureRequirements::findByTextureName(entry.textureName);
        ASSERT_NE(requirement, nullptr);
        const std::string path = foreignPath(entry.pcx);
        Image image;
        const PictureVerdict verdict = PictureCheck::examine(*requirement, path, image);
        EXPECT_EQ(verdict.kind, entry.kind);
        EXPECT_EQ(verdict.reason, entry.kind == PictureVerdict::Kind::Serves ? "" : path + entry.reason);
    }
}

// The last 768 bytes are the palette; cut short, they are partly picture data. The reader
// takes them as the Part's reader does, and the check warns.
TEST(ForeignPictures, APaletteCutShortServesWithAWarning) {
    std::vector<std::uint8_t> bytes = imagetest::readWholeFile(foreignPath("im-palette.pcx"));
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_EQ(bytes[bytes.size() - 769], 12) << "ImageMagick writes the marker";
    bytes.resize(bytes.size() - 100);
    const std::string path = imagetest::writeTempFile(bytes, "palette-cut.pcx");
    Image image;
    const PictureVerdict verdict =
        PictureCheck::examine(*PictureRequirements::findByTextureName("credits"), path, image);
    EXPECT_EQ(verdict.kind, PictureVerdict::Kind::ServesWithWarning);
    EXPECT_EQ(verdict.reason, path +
                                  ": no palette marker (byte 12) in front of the last 768 bytes: the palette "
                                  "may be cut short, and then the colours are wrong");
}

}  // namespace
