/*
 * Runs the built kovaro-assets program through the shell and judges it by its exit code and its
 * printed text. runTool turns a string of arguments into an Outcome, which the tests compare with
 * the expected code and messages. The tests that break pictures work on a fresh copy of the gfx
 * folder in the temporary directory, so the source tree stays as it is. Calls that must fail stand
 * in a table at the end and feed one parameterised test. Each test skips itself first when the
 * program is not there.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "resources/Image.h"
#include "resources/PngFile.h"
#include "support/GLTestContext.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when no pipe could be opened. A process exits with 0 to 255, so -1 never matches a
    // code that a test expects.
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

const std::string kToolPath = std::string(KOVARO_BINARY_DIR) + "/tools/assets/kovaro-assets";

Outcome runTool(const std::string& arguments) {
    // popen's pipe carries standard output alone; without 2>&1 the messages written to standard
    // error would be missing from the output that the tests search.
    const std::string command = kToolPath + " " + arguments + " 2>&1";
    Outcome outcome;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    char buffer[512];
    // fgets keeps the newline and takes at most 511 characters at a time, so a longer line arrives
    // in pieces; appending each piece restores the text exactly.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        outcome.output += buffer;
    }
    // pclose waits for the command to end and returns a wait status, not the exit code: the code
    // has to be taken out with WEXITSTATUS, and only after WIFEXITED says that there is one.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Builds without the tools (KOVARO_TOOLS off) have no tool to run.
#define REQUIRE_TOOL()                                                                                       \
    if (!fs::exists(kToolPath)) {                                                                            \
        GTEST_SKIP() << kToolPath << " is not built (tools are switched off)";                               \
    }

// A copy of the shipped gfx folder to spoil.
fs::path copyOfShippedFolder(const char* name) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    // Leftovers of an earlier run must go first: copy_file below throws when its target exists.
    // Each caller passes a folder name of its own, so one test's spoilt pictures do not reach
    // another's check.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The iterator does not go down into subfolders and copy_file takes files only, so this relies
    // on gfx being a flat folder of files.
    for (const auto& entry : fs::directory_iterator(sourcePath("gfx"))) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    return folder;
}

TEST(AssetsTool, CheckPassesOnTheShippedFolder) {
    REQUIRE_TOOL();
    const Outcome outcome = runTool(std::string("check ") + sourcePath("gfx"));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    // The exit code alone would not show a problem line printed beside a successful end, so the
    // text is searched as well.
    EXPECT_EQ(outcome.output.find("PROBLEM"), std::string::npos) << outcome.output;
}

TEST(AssetsTool, CheckNamesAMissingAndATooSmallPicture) {
    REQUIRE_TOOL();
    const fs::path folder = copyOfShippedFolder("spoilt-gfx");
    fs::remove(folder / "visual2.pcx");
    // A 256 x 100 visual7 (the idea terrain reads 127 rows), made with the tool itself.
    Image small;
    // 256 x 100 gives 25600 pixels, below the 32383 that the message asks for (126 full rows of
    // 256 and 127 pixels of the next), so neither the shape nor the pixel count can save the
    // picture.
    ASSERT_TRUE(small.allocate(256, 100));
    std::string error;
    const std::string png = (folder / "small.png").string();
    ASSERT_TRUE(PngFile::write(small, png.c_str(), error)) << error;
    // The encoder must succeed here, since its output replaces the good visual7 in the copy; if it
    // failed, the check below would judge the wrong picture.
    ASSERT_EQ(runTool("encode " + png + " " + (folder / "visual7.pcx").string()).exitCode, 0);

    const Outcome outcome = runTool("check " + folder.string());
    // Both faults must come out of a single run: a missing picture does not end the check before
    // the small one is reported, or the other way round.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.output.find("visual2.pcx: cannot open: No such file or directory"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("visual7.pcx is 256 x 100, needs at least 256 x 127, or 32383 pixels"),
              std::string::npos)
        << outcome.output;
    // An untouched picture is still listed as good beside the bad ones. The state is padded to
    // nine characters, as "warning  " and "PROBLEM  " are, so the spaces count in the search.
    EXPECT_NE(outcome.output.find("ok       " + (folder / "visual11.pcx").string()), std::string::npos);
}

// A visual2 of 512 x 128 holds every pixel the tunnel reads: it serves, with a warning that
// its colours are laid out for rows of another length.
TEST(AssetsTool, CheckOnlyWarnsAboutAPictureOfAnotherWidth) {
    REQUIRE_TOOL();
    const fs::path folder = copyOfShippedFolder("wide-gfx");
    Image wide;
    // 512 x 128 is 65536 pixels, as many as 256 x 256; read in rows of 256, each stored row makes
    // two.
    ASSERT_TRUE(wide.allocate(512, 128));
    std::string error;
    const std::string png = (folder / "wide.png").string();
    ASSERT_TRUE(PngFile::write(wide, png.c_str(), error)) << error;
    ASSERT_EQ(runTool("encode " + png + " " + (folder / "visual2.pcx").string()).exitCode, 0);

    const Outcome outcome = runTool("check " + folder.string());
    // A warning leaves the exit code at 0, and the picture still counts among the 8 that serve.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("warning  " + (folder / "visual2.pcx").string() +
                                  " is 512 pixels wide: effects count its pixels in rows of 256"),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("PROBLEM"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("all 8 pictures serve"), std::string::npos) << outcome.output;
}

std::string foreignPicture(const char* name) { return std::string(KOVARO_FOREIGN_PICTURES) + "/" + name; }

// What the demo refuses or would draw wrong does not pass: pictures from ImageMagick and
// Pillow in the demo's roles.
TEST(AssetsTool, CheckRefusesWhatTheDemoRefusesOrDrawsWrong) {
    REQUIRE_TOOL();
    const fs::path folder = copyOfShippedFolder("foreign-gfx");
    // The copy already holds a font32.pcx, so copy_file would throw without overwrite_existing;
    // the same goes for the two pictures after it.
    fs::copy_file(foreignPicture("font-512.pcx"), folder / "font32.pcx",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(foreignPicture("im-alpha.pcx"), folder / "credits.pcx",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(foreignPicture("visual11-255.pcx"), folder / "visual11.pcx",
                  fs::copy_options::overwrite_existing);

    const Outcome outcome = runTool("check " + folder.string());
    EXPECT_EQ(outcome.exitCode, 1);
    const std::string at = "PROBLEM  " + folder.string();
    // Each text is searched for on its own, so the order of the reports is free. For visual11 the
    // padding byte makes the width 256, but 256 x 255 is 65280 pixels, still one row short. The
    // last text counts just the three replaced pictures, so the other five must pass.
    for (const std::string& line :
         {at + "/font32.pcx is 512 x 512, must be 256 x 256: the demo cuts it into cells of 32 x 32, 8 to a "
               "row (font: 63 glyphs in cells of 32 x 32)\n",
          at + "/credits.pcx: 32 bits a pixel in 4 planes (red, green, blue and alpha); the demo reads 8 "
               "bits a "
               "pixel with a palette (256 colours) or in three planes (true colour)\n         make one the "
               "demo "
               "reads with: kovaro-assets encode PICTURE.png OUT.pcx",
          at + "/visual11.pcx is 255 x 255 (256 x 255 with the padding byte that ends each line), needs at "
               "least "
               "256 x 256",
          std::string("kovaro-assets: 3 of 8 pictures in ") + folder.string() + " will not do"}) {
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\nin:\n" << outcome.output;
    }
}

TEST(AssetsTool, DecodeWritesThePixelsTheDemoLoads) {
    REQUIRE_TOOL();
    const std::string input = sourcePath("tests/data/images/im-rle32.tga");
    const std::string output = ::testing::TempDir() + "decoded.png";
    // Without a command in front, the input path stands where the command belongs, which is a
    // usage error (2) and not a failed decode (1).
    const Outcome outcome = runTool(input + " " + output);
    EXPECT_EQ(outcome.exitCode, 2) << "no command given";
    ASSERT_EQ(runTool("decode " + input + " " + output).exitCode, 0);
    Image loaded;
    Image decoded;
    ASSERT_TRUE(loaded.loadTGA(input.c_str()));
    std::string error;
    ASSERT_TRUE(PngFile::read(output.c_str(), decoded, error)) << error;
    // Equal sizes are asserted before memcmp, which would otherwise read past the end of the
    // shorter picture.
    ASSERT_EQ(decoded.getByteCount(), loaded.getByteCount());
    EXPECT_EQ(std::memcmp(decoded.getPixels(), loaded.getPixels(), loaded.getByteCount()), 0);
}

// Pillow pads a line of odd width with a byte, which the reader takes as a column of its own.
TEST(AssetsTool, DecodeGivesThePicturesOwnWidthBesideThePaddedOne) {
    REQUIRE_TOOL();
    const std::string input = foreignPicture("pil-odd-width.pcx");
    const std::string output = ::testing::TempDir() + "odd.png";
    const Outcome outcome = runTool("decode " + input + " " + output);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    // The whole output is compared, not searched, so a successful decode may print this one line
    // and nothing else. The width of 40 is the picture's 39 columns and 1 of padding.
    EXPECT_EQ(outcome.output, input +
                                  ": 40 x 30 (39 of its own and a padding column), 24 bits in the file -> " +
                                  output + "\n");
}

struct FailingCall {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string arguments;
    int exitCode;
    // A part of the output that must appear; the tool may print more around it.
    std::string message;
};

class AssetsToolFailure : public ::testing::TestWithParam<FailingCall> {};

TEST_P(AssetsToolFailure, ExplainsAndExitsNonZero) {
    REQUIRE_TOOL();
    const Outcome outcome = runTool(GetParam().arguments);
    // The exact code matters, not just a failure: 1 means that the command was understood but its
    // files would not do, 2 that the command line itself was wrong.
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode) << outcome.output;
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
}

// The last argument names each test after its row, as in
// Calls/AssetsToolFailure.ExplainsAndExitsNonZero/MissingPcx. The rows with code 2 fail on an
// extension, a command or an option, so their picture names need not exist. A missing folder
// counts as all 8 pictures failing.
INSTANTIATE_TEST_SUITE_P(
    Calls, AssetsToolFailure,
    ::testing::Values(
        FailingCall{"MissingPcx", "decode /nonexistent/a.pcx /tmp/a.png", 1, "cannot open: No such file"},
        FailingCall{"MissingTga", "decode /nonexistent/a.tga /tmp/a.png", 1,
                    "Couldn't open /nonexistent/a.tga file!"},
        FailingCall{"BrokenPng",
                    std::string("encode ") + sourcePath("tests/data/images/im-palette.pcx") + " /tmp/a.pcx",
                    1, "im-palette.pcx"},
        FailingCall{"UnknownExtension", "decode picture.bmp out.png", 2, "must end in .pcx or .tga"},
        FailingCall{"UnknownCommand", "paint", 2, "unknown command paint"},
        FailingCall{"UnknownEncodeOption", "encode --palete in.png out.pcx", 2,
                    "kovaro-assets: unknown option \"--palete\"\n\nusage: kovaro-assets encode"},
        FailingCall{"CheckMissingFolder", "check /nonexistent", 1, "8 of 8 pictures"},
        FailingCall{
            "RenamedPng", "decode " + foreignPicture("png-named.pcx") + " /tmp/a.png", 1,
            "png-named.pcx: not a PCX file: it holds a PNG picture\n  make one the demo reads with: "
            "kovaro-assets encode PICTURE.png OUT.pcx, or from any format: convert PICTURE -background "
            "black -alpha remove -alpha off OUT.pcx\n"},
        FailingCall{
            "TooManyColoursForAPalette",
            "encode " + foreignPicture("rose.png") + " " + ::testing::TempDir() + "rose.pcx --palette", 1,
            "kovaro-assets: " + foreignPicture("rose.png") + ": the picture has more than 256 colours"},
        FailingCall{
            "ColourMappedTga", "decode " + foreignPicture("im-palette.tga") + " /tmp/a.png", 1,
            "im-palette.tga: a colour-mapped TGA (with a palette); the demo reads true-colour TGA only\n"
            "  the demo loads PCX pictures: make one with kovaro-assets encode PICTURE.png OUT.pcx"},
        FailingCall{"GreyscaleTga", "decode " + foreignPicture("im-grey.tga") + " /tmp/a.png", 1,
                    "im-grey.tga: a greyscale TGA; the demo reads true-colour TGA only"},
        FailingCall{"PngNamedTga", "decode " + foreignPicture("png-named.tga") + " /tmp/a.png", 1,
                    "png-named.tga: not a TGA file: its header names no TGA kind (another picture renamed?)"},
        FailingCall{
            "TgaWithIdField", "decode " + foreignPicture("pil-id-field.tga") + " /tmp/a.png", 1,
            "pil-id-field.tga: a TGA with an identification field of 4 bytes; the demo reads TGA files "
            "without one"}),
    [](const ::testing::TestParamInfo<FailingCall>& info) { return std::string(info.param.name); });

TEST(AssetsTool, EveryCommandHasHelp) {
    REQUIRE_TOOL();
    for (const char* command : {"--help", "decode --help", "encode --help", "check --help"}) {
        const Outcome outcome = runTool(command);
        EXPECT_EQ(outcome.exitCode, 0) << command;
        // rfind with position 0 can match only at the very start, so the help has to open with the
        // usage line.
        EXPECT_EQ(outcome.output.rfind("usage: kovaro-assets", 0), 0u) << command << ": " << outcome.output;
    }
}

}  // namespace
