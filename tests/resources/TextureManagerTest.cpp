/*
 * Tests how TextureManager registers pictures and render targets, finds them by name, uploads them
 * to GL and releases them. The parameterised tests follow a texture from registration through
 * upload and read its filter and levels back from GL, while the fixture tests cover lookup, pixel
 * contents and input that cannot be used. The release tests manage the instance and the log
 * themselves. All of them work on the one global manager, so each must release it before the next
 * begins, and a GL context must exist before an upload.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "diag/Log.h"
#include "resources/Image.h"
#include "resources/PcxWriter.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/ConsoleLetters.h"

namespace {

// Gives each test a newly created manager, reached through gTextureManager, and releases it
// afterwards without a log. No GL context is made here, so tests that upload ask for one
// themselves.
class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(TextureManager::create(), nullptr); }
    void TearDown() override { TextureManager::release(nullptr); }

    // Writes a PCX of the given size whose pixel (x, y) is (x, y, x + y) and returns its path.
    static std::string writePicture(unsigned width, unsigned height) {
        Image image;
        EXPECT_TRUE(image.allocate(width, height));
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t* pixel = image.getPixels() + (static_cast<std::size_t>(y) * width + x) * 4;
                // The casts keep the low eight bits, so values repeat after 255. A 64 x 64 picture
                // stays below that, its largest sum being 63 + 63 = 126.
                pixel[0] = static_cast<std::uint8_t>(x);
                pixel[1] = static_cast<std::uint8_t>(y);
                pixel[2] = static_cast<std::uint8_t>(x + y);
                pixel[3] = 255;
            }
        }
        // The size is part of the file name, so pictures of different sizes do not overwrite each
        // other in the shared temporary directory.
        const std::string path =
            ::testing::TempDir() + "picture-" + std::to_string(width) + "x" + std::to_string(height) + ".pcx";
        std::string error;
        EXPECT_TRUE(PcxWriter::write(image, path.c_str(), error)) << error;
        return path;
    }
};

// One texture to upload and the branch it should take. The flag fromFile chooses between a PCX
// read from disk and a render target, while mipmapped is the expected outcome and is not passed to
// the manager.
struct UploadCase {
    const char* name;
    int width;
    int height;
    bool fromFile;
    bool mipmapped;
};

// Only releases. The test body creates the manager itself, after the GL context.
class TextureUpload : public ::testing::TestWithParam<UploadCase> {
protected:
    void TearDown() override { TextureManager::release(nullptr); }
};

// Leaves the pixels as allocate gives them, since the upload test looks only at sizes, filters and
// levels.
std::string writeBlankPicture(const char* name, unsigned width, unsigned height) {
    Image image;
    EXPECT_TRUE(image.allocate(width, height));
    const std::string path = ::testing::TempDir() + name + ".pcx";
    std::string error;
    EXPECT_TRUE(PcxWriter::write(image, path.c_str(), error)) << error;
    return path;
}

GLint boundParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// GL reports width 0 for a level that was never defined, which is how the test sees that a texture
// has no mipmaps.
GLint levelWidth(GLint level) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
    return value;
}

TEST_P(TextureUpload, TakesThePlainOrTheMipmappedBranch) {
    const UploadCase& upload = GetParam();
    ensureGLContext(64, 64);
    TextureManager* manager = TextureManager::create();
    ASSERT_NE(manager, nullptr);
    if (upload.fromFile) {
        ASSERT_TRUE(manager->addTexture(writeBlankPicture(upload.name, upload.width, upload.height).c_str(),
                                        "subject", ImageKind::PCX));
    } else {
        ASSERT_TRUE(manager->addRenderTarget(upload.width, upload.height, "subject"));
    }
    manager->uploadTextures(nullptr);
    Texture* texture = manager->getTexture("subject");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getTextureId(), 0u);
    // A name counts as a texture only once it has been bound, so this shows that the upload did
    // more than reserve a number.
    ASSERT_TRUE(glIsTexture(texture->getTextureId()));
    // The two query helpers read whatever texture is bound, so the binding has to come before
    // them.
    glBindTexture(GL_TEXTURE_2D, texture->getTextureId());

    // Magnification and wrapping are also set, but to GL's own defaults, so only the
    // minification filter and the levels tell the branches apart.
    if (upload.mipmapped) {
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        const GLint base = levelWidth(0);
        // A power of two has a single bit set, so clearing the lowest one leaves nothing: 256 &
        // 255 is 0, while 320 & 319 is 256. The 320 x 200 picture therefore passes only if it was
        // rescaled.
        EXPECT_EQ(base & (base - 1), 0) << "level 0 is scaled to a power of two, got " << base;
        EXPECT_EQ(levelWidth(1), base / 2);
    } else {
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(levelWidth(0), upload.width);
        EXPECT_EQ(levelWidth(1), 0) << "no mipmaps";
    }
    EXPECT_NE(texture->getPixels(), nullptr) << "the CPU copy stays after the upload";
}

// Squares with a side of 64, 256 or 512 are expected to upload plainly at their own size; the
// others get mipmaps. The 32 x 32 and 1024 x 1024 cases lie on either side of that range, and 256
// x 128 shows that sides which are powers of two are not enough when the shape is not square.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureUpload,
                         ::testing::Values(UploadCase{"Target256", 256, 256, false, false},
                                           UploadCase{"Target512", 512, 512, false, false},
                                           UploadCase{"Target64", 64, 64, false, false},
                                           UploadCase{"Target32", 32, 32, false, true},
                                           UploadCase{"Picture320x200", 320, 200, true, true},
                                           UploadCase{"Picture256x128", 256, 128, true, true},
                                           UploadCase{"Picture1024", 1024, 1024, true, true}),
                         [](const ::testing::TestParamInfo<UploadCase>& info) {
                             return std::string(info.param.name);
                         });

// Works in two steps: the image read back from GL must equal the CPU copy byte for byte, and one
// pixel of that copy must hold the values written to the file. Together they show that the file's
// pixels reached GL unchanged and in the same row order.
TEST_F(TextureManagerTest, PlainUploadSendsTheFilesPixels) {
    ensureGLContext(64, 64);
    TextureManager* manager = gTextureManager;
    ASSERT_TRUE(manager->addTexture(writePicture(64, 64).c_str(), "picture", ImageKind::PCX));
    manager->uploadTextures(nullptr);
    Texture* texture = manager->getTexture("picture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 64);
    EXPECT_EQ(texture->getHeight(), 64);
    std::vector<std::uint8_t> uploaded(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, texture->getTextureId());
    // Rows are packed without padding, 64 * 4 = 256 bytes each, to match the layout of the CPU
    // copy.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    const std::uint8_t* copy = texture->getPixels();
    ASSERT_TRUE(std::equal(uploaded.begin(), uploaded.end(), copy));
    // Pixel (5, 9), first stored row at v = 0.
    const std::uint8_t* pixel = copy + (9 * 64 + 5) * 4;
    EXPECT_EQ(pixel[0], 5);
    EXPECT_EQ(pixel[1], 9);
    EXPECT_EQ(pixel[2], 14);
}

TEST_F(TextureManagerTest, LookupFindsHeadTailAndMiddleAndUsesTheCursor) {
    TextureManager* manager = gTextureManager;
    const char* names[] = {"render32", "render64", "render128", "render0", "render1"};
    // Each target gets its own side, from 4 for "render32" up to 8 for "render1", so the width
    // alone tells which texture a lookup returned.
    int side = 4;
    for (const char* name : names) {
        ASSERT_TRUE(manager->addRenderTarget(side, side, name));
        ++side;
    }
    EXPECT_EQ(manager->getTexture("render32")->getWidth(), 4);
    EXPECT_EQ(manager->getTexture("render1")->getWidth(), 8);
    EXPECT_EQ(manager->getTexture("render128")->getWidth(), 6);
    // A successful lookup leaves the list's cursor on the node it found. The next lookups start
    // from that state: first the same name again, then the one added just before it.
    const Node* cursor = manager->getList().getCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_STREQ(cursor->name, "render128");
    EXPECT_EQ(manager->getTexture("render128"), cursor->data);
    EXPECT_EQ(manager->getTexture("render64")->getWidth(), 5) << "the cursor's neighbour";
    EXPECT_STREQ(manager->getList().getCursor()->name, "render64");
    EXPECT_EQ(manager->getTexture("Render64"), nullptr) << "names are case-sensitive";
}

TEST_F(TextureManagerTest, EmptyManagerFindsNothing) {
    // There is no fallback texture: a name that is not in the list gives null, so callers have to
    // check the result.
    EXPECT_EQ(gTextureManager->getTexture("Default"), nullptr);
}

TEST_F(TextureManagerTest, CreateTwiceGivesTheSameInstance) {
    TextureManager* first = gTextureManager;
    EXPECT_EQ(TextureManager::create(), first);
}

TEST_F(TextureManagerTest, UnknownKindAddsNothingAndNoneAddsAnEmptyTexture) {
    TextureManager* manager = gTextureManager;
    // An unknown kind is not reported as a failure. The call returns true although nothing was
    // added, so only a lookup or the count shows the difference.
    EXPECT_TRUE(manager->addTexture("gfx/missing.pcx", "seven", static_cast<ImageKind>(7)));
    EXPECT_EQ(manager->getTexture("seven"), nullptr);
    EXPECT_EQ(manager->getTextureCount(), 0u);

    // NONE does add an entry, with the name but with size 0 x 0 and null pixels. Code that walks
    // the textures has to cope with such an entry, as the upload below does.
    EXPECT_TRUE(manager->addTexture("gfx/missing.pcx", "empty", ImageKind::NONE));
    Texture* empty = manager->getTexture("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getWidth(), 0);
    EXPECT_EQ(empty->getHeight(), 0);
    EXPECT_EQ(empty->getPixels(), nullptr);

    ensureGLContext(64, 64);
    manager->uploadTextures(nullptr);  // an empty texture gets a name and no image
    EXPECT_NE(empty->getTextureId(), 0u);
}

TEST_F(TextureManagerTest, UnreadablePictureAddsNothing) {
    TextureManager* manager = gTextureManager;
    EXPECT_FALSE(
        manager->addTexture((::testing::TempDir() + "missing.pcx").c_str(), "missing", ImageKind::PCX));
    ::testing::internal::CaptureStderr();
    // The TGA route also writes a message to stderr, so the capture begins just before this call.
    // For the PCX route only the return value is checked.
    EXPECT_FALSE(
        manager->addTexture((::testing::TempDir() + "missing.tga").c_str(), "missing", ImageKind::TGA));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Couldn't open"), std::string::npos);
    EXPECT_EQ(manager->getTextureCount(), 0u);
    EXPECT_EQ(manager->getTexture("missing"), nullptr);
}

TEST_F(TextureManagerTest, RenderTargetStartsBlackAndTransparent) {
    ASSERT_TRUE(gTextureManager->addRenderTarget(32, 16, "render"));
    const Texture* texture = gTextureManager->getTexture("render");
    ASSERT_NE(texture, nullptr);
    const std::uint8_t* pixels = texture->getPixels();
    ASSERT_NE(pixels, nullptr);
    // Covers all 32 * 16 * 4 = 2048 bytes, the alpha bytes included.
    EXPECT_TRUE(std::all_of(pixels, pixels + 32 * 16 * 4, [](std::uint8_t byte) { return byte == 0; }));
}

// A file that cannot be opened gives an empty string, so a missing log appears as a failed search.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TEST(TextureManagerRelease, DeletesTheGLTexturesAndLogs) {
    ensureGLContext(64, 64);
    const std::string logPath = ::testing::TempDir() + "texture-release.htm";
    // Removes a log left by an earlier run, so the lines found below can only come from this one.
    std::remove(logPath.c_str());
    Log* log = Log::create(logPath.c_str());
    ASSERT_NE(log, nullptr);
    TextureManager* manager = TextureManager::create();
    ASSERT_TRUE(manager->addRenderTarget(64, 64, "render64"));
    ASSERT_TRUE(manager->addRenderTarget(32, 32, "render32"));
    manager->uploadTextures(log);
    // The GL names are copied out now because the Texture objects go away with the manager, and
    // the numbers are still needed to ask GL whether the textures are gone. The two sizes cover
    // both upload branches, 64 plain and 32 mipmapped.
    const GLuint plain = manager->getTexture("render64")->getTextureId();
    const GLuint mipmapped = manager->getTexture("render32")->getTextureId();
    ASSERT_TRUE(glIsTexture(plain));
    ASSERT_TRUE(glIsTexture(mipmapped));

    EXPECT_TRUE(TextureManager::release(log));
    EXPECT_EQ(gTextureManager, nullptr);
    EXPECT_FALSE(glIsTexture(plain));
    EXPECT_FALSE(glIsTexture(mipmapped));
    Log::free();
    const std::string written = readFile(logPath);
    const std::size_t uploading = written.find("TextureManager::uploadTextures(): Uploading textures");
    const std::size_t deleted = written.find("TextureManager::release(): Instance deleted");
    EXPECT_NE(uploading, std::string::npos);
    EXPECT_NE(deleted, std::string::npos);
    // Positions in the file stand for order in time: the upload line has to come before the
    // release line.
    EXPECT_LT(uploading, deleted);

    EXPECT_FALSE(TextureManager::release(log)) << "no instance left: nothing to do";
    // Creating again after a release has to work and must not bring back the two earlier targets.
    ASSERT_NE(TextureManager::create(), nullptr);
    EXPECT_EQ(gTextureManager->getTextureCount(), 0u) << "a new manager starts empty";
    TextureManager::release(nullptr);
}

TEST(TextureManagerRelease, EmptyManagerPrintsTheListMessageAndStillFreesItself) {
    const std::string logPath = ::testing::TempDir() + "texture-release-empty.htm";
    std::remove(logPath.c_str());
    Log* log = Log::create(logPath.c_str());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(TextureManager::create(), nullptr);
    ::testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture has ended. An empty list prints its
    // message to stdout, yet the release still counts as done and returns true.
    const bool logged = TextureManager::release(log);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), KOVARO_EMPTY_LIST_LINE);
    EXPECT_TRUE(logged);
    EXPECT_EQ(gTextureManager, nullptr);
    Log::free();
    EXPECT_NE(readFile(logPath).find("TextureManager::release(): Instance deleted"), std::string::npos);
}

}  // namespace
