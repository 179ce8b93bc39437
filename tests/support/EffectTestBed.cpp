/*
 * Runs single effects outside the demo, at a chosen demo time, and turns their output into pixels
 * that tests can measure. The log, timer, texture manager, font and view are globals, created when
 * first needed and then shared by later tests in the same process. A virtual clock drives the
 * timer, so a frame depends on the requested time and not on the machine's speed. Rendering goes
 * through setup, clearing, update and drawing before the pixels are read back. The helpers at the
 * end measure brightness, white areas and differences between frames.
 */
#include "support/EffectTestBed.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "diag/Log.h"
#include "effects/EffectTimeline.h"
#include "gl/GLState.h"
#include "gl/View.h"
#include "platform/Clock.h"
#include "resources/Font.h"
#include "app/TextureTable.h"
#include "resources/Image.h"
#include "resources/PngFile.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "timeline/Effect.h"
#include "timeline/Timer.h"

namespace {

constexpr int kStandInSide = 256;
constexpr int kGlyphCell = 32;

std::string& logPath() {
    // Made on first use and kept until the process ends, so the name outlives the log that was
    // opened with it.
    static std::string path;
    return path;
}

// An unknown name fails the test but still returns a valid window, the first of the timeline, so
// callers need no null check.
const TimelineEffect& windowOf(const char* name) {
    const TimelineEffect* const effect = findTimelineEffect(name);
    if (effect == nullptr) {
        ADD_FAILURE() << "no timeline window named " << name;
        return kTimeline[0];
    }
    return *effect;
}

// Font stand-in: every glyph cell a white square inside a black border, so words show as rows
// of blocks. Other pictures: smooth, colourful patterns that differ per picture.
void paintStandIn(const char* name, uint8_t* pixels, int width, int height) {
    const bool font = std::string(name) == "font32x32";
    const unsigned seed = static_cast<unsigned>(std::string(name).size()) * 37u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* const pixel = pixels + (static_cast<size_t>(y) * width + x) * 4;
            if (font) {
                const int cx = x % kGlyphCell;
                const int cy = y % kGlyphCell;
                // Leaves a border of 4 pixels on each side, so the white square covers 4 to 27,
                // which is 24 x 24.
                const bool inside = cx >= 4 && cx < 28 && cy >= 4 && cy < 28;
                pixel[0] = pixel[1] = pixel[2] = inside ? 255 : 0;
            } else {
                const double u = static_cast<double>(x) / width;
                const double v = static_cast<double>(y) / height;
                // The sine runs from -1 to 1, so the value stays between 0 and 255 and fits the
                // byte. As 6.2832 is about one full turn and the factors are whole numbers, the
                // pattern also meets itself at the picture's edges.
                pixel[0] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(6.2832 * (u + v) + seed));
                pixel[1] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(6.2832 * 2 * u + seed * 0.7));
                pixel[2] = static_cast<uint8_t>(127.5 + 127.5 * std::cos(6.2832 * 3 * v + seed * 1.3));
            }
            pixel[3] = 255;
        }
    }
}

void addPicture(const PictureEntry& picture) {
    const std::string path = sourcePath(picture.path);
    // The real picture is used where it is present. Without it the effect still has a texture of
    // the same name to draw with, so the tests do not need the picture files.
    if (std::filesystem::exists(path)) {
        ASSERT_TRUE(gTextureManager->addTexture(path.c_str(), picture.name, ImageKind::PCX)) << path;
        return;
    }
    EffectTestBed::registerStandInPicture(picture.name, kStandInSide, kStandInSide);
}

// Each service is checked on its own, because a test may have released one of them while the
// others live on.
void createServices() {
    if (gLog == nullptr) {
        // The process number keeps test programs that run side by side from writing to the same
        // log.
        logPath() = "effects-" + std::to_string(getpid()) + ".htm";
        ASSERT_NE(Log::create(logPath().c_str()), nullptr);
    }
    if (gTimer == nullptr) {
        ASSERT_NE(Timer::create(), nullptr);
        // The clock is set to virtual 0 before the timer starts, so the timer's zero is the
        // clock's zero and a demo time can be set directly as a clock value.
        platform::Clock::useVirtual(0);
        gTimer->start();
    }
    if (gTextureManager == nullptr) {
        ASSERT_NE(TextureManager::create(), nullptr);
    }
}

void loadTextures() {
    for (const PictureEntry& picture : kDemoPictures) {
        addPicture(picture);
    }
    for (const RenderTargetEntry& target : kDemoRenderTargets) {
        ASSERT_TRUE(gTextureManager->addRenderTarget(target.size, target.size, target.name));
    }
    gTextureManager->uploadTextures(gLog);
    ASSERT_TRUE(gFont.build(kGlyphCell, kGlyphCell, gTextureManager, "font32x32"));
}

}  // namespace

// Can be called any number of times. The view is initialised once per process, while services and
// textures are made again whenever they are found missing.
void EffectTestBed::setUp() {
    static bool viewReady = false;
    ensureGLContext(kWidth, kHeight);
    createServices();
    if (!viewReady) {
        GLState::reset();
        ASSERT_TRUE(gView.init(kWidth, kHeight));
        // The view leaves depth writes on in GL but off in the cache; the demo's first frame
        // puts the two in step, and every effect after it relies on that.
        GLState::enable(GLState::DEPTH_MASK);
        viewReady = true;
    }
    // The render target "render0" stands for the whole set. If a test has released the manager,
    // the lookup in the new one finds nothing and all textures are loaded again.
    if (gTextureManager->getTexture("render0") == nullptr) {
        loadTextures();
    }
}

// A render target is the simplest way to get a pixel buffer of a chosen size under a chosen name;
// the pattern is then painted over its blank pixels. It may be called before setUp, as it creates
// the services it needs.
void EffectTestBed::registerStandInPicture(const char* textureName, int width, int height) {
    createServices();
    ASSERT_TRUE(gTextureManager->addRenderTarget(width, height, textureName));
    Texture* const texture = gTextureManager->getTexture(textureName);
    ASSERT_NE(texture, nullptr);
    paintStandIn(textureName, texture->getPixels(), width, height);
}

void EffectTestBed::place(Effect& effect, const char* timelineName) {
    const TimelineEffect& window = windowOf(timelineName);
    effect.setWindow(window.start, window.end);
    EXPECT_TRUE(effect.setTimes(window.start, window.end));
}

uint32_t EffectTestBed::windowStart(const char* timelineName) { return windowOf(timelineName).start; }

uint32_t EffectTestBed::windowEnd(const char* timelineName) { return windowOf(timelineName).end; }

uint32_t EffectTestBed::timeAt(const char* timelineName, float progress) {
    const TimelineEffect& window = windowOf(timelineName);
    return window.start + static_cast<uint32_t>(std::lround(progress * (window.end - window.start)));
}

void EffectTestBed::updateAt(Effect& effect, uint32_t demoTime) {
    setUp();
    // The order matters: the clock is moved first, the timer picks up the new time in its tick,
    // and only then does the effect update against it.
    platform::Clock::setVirtual(demoTime);
    gTimer->tick();
    effect.update();
}

std::vector<uint8_t> EffectTestBed::renderFrame(Effect& effect, uint32_t demoTime) {
    setUp();
    glViewport(0, 0, kWidth, kHeight);
    // Clearing comes before the update, so anything an effect draws into the frame while updating
    // is kept. The depth part takes effect only while depth writes are on, which setUp sees to
    // when it prepares the view.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    updateAt(effect, demoTime);
    effect.render();
    glFlush();
    return readPixels(kWidth, kHeight);
}

// Returns the path of the written file, or an empty string where the PNG writer is not built, so
// callers should not count on a file being there.
std::string EffectTestBed::savePng(const std::vector<uint8_t>& pixels, const std::string& name) {
#ifdef KOVARO_NO_PNG
    // Frames are kept for viewing where the PNG writer is built (Linux).
    static_cast<void>(pixels);
    static_cast<void>(name);
    return {};
#else
    const std::filesystem::path directory = std::filesystem::path(KOVARO_BINARY_DIR) / "effect-frames";
    std::filesystem::create_directories(directory);
    const std::string path = (directory / (name + ".png")).string();
    Image image;
    EXPECT_TRUE(image.allocate(kWidth, kHeight));
    const size_t rowBytes = static_cast<size_t>(kWidth) * 4;
    for (int row = 0; row < kHeight; ++row) {
        // The frame comes bottom row first; a PNG stores the top row first.
        const uint8_t* const source = pixels.data() + static_cast<size_t>(kHeight - 1 - row) * rowBytes;
        uint8_t* const target = image.getPixels() + static_cast<size_t>(row) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            target[i] = source[i];
            target[i + 1] = source[i + 1];
            target[i + 2] = source[i + 2];
            // Alpha is forced to opaque, so what the effect left in the frame's alpha channel does
            // not make the saved picture see-through.
            target[i + 3] = 255;
        }
    }
    std::string error;
    EXPECT_TRUE(PngFile::write(image, path.c_str(), error)) << error;
    return path;
#endif
}

std::string EffectTestBed::logText() {
    std::ifstream file(logPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The rectangle includes x0 and y0 but not x1 and y1, and y counts from the bottom row, as in the
// frame read back. It has to lie inside the frame, since the coordinates are not checked. An empty
// rectangle gives 0.
double meanBrightness(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    long count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* const pixel =
                pixels.data() + (static_cast<size_t>(y) * EffectTestBed::kWidth + x) * 4;
            sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

double nearWhiteShare(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1) {
    long white = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* const pixel =
                pixels.data() + (static_cast<size_t>(y) * EffectTestBed::kWidth + x) * 4;
            // All three channels have to pass: (236, 236, 236) counts, while a yellowish (255,
            // 255, 235) does not. The comparison adds 1 or 0.
            white += pixel[0] > 235 && pixel[1] > 235 && pixel[2] > 235;
        }
    }
    const long area = static_cast<long>(x1 - x0) * (y1 - y0);
    // An empty rectangle gives 0 instead of a division by zero.
    return area <= 0 ? 0.0 : static_cast<double>(white) / static_cast<double>(area);
}

FrameDifference compareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    FrameDifference difference;
    if (a.size() != b.size()) {
        // Frames of different sizes cannot be matched pixel by pixel, so every pixel of a full
        // frame is counted as differing and any limit a test sets below that is exceeded.
        difference.differing = difference.beyondRounding = difference.beyondSettling =
            EffectTestBed::kWidth * EffectTestBed::kHeight;
        return difference;
    }
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c) {
            // A pixel is judged by its worst colour channel, and alpha is left out. For (10, 10,
            // 10) against (10, 12, 11) the largest step is 2, so the pixel counts as differing and
            // as beyond rounding.
            largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
        }
        difference.differing += largest > 0;
        difference.beyondRounding += largest > 1;
        difference.beyondSettling += largest > kBlurSettlingLevels;
    }
    return difference;
}
