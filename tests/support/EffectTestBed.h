#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Effect;

// A demo-like setting for effect tests: the GL context at 640 x 480 set up as start-up does,
// the log, texture manager and timer, the pictures of the texture table (the shipped ones from
// gfx, or deterministic stand-ins while gfx holds none) and every render target, uploaded, the
// font built, and the demo clock on a virtual clock. One per process.
class EffectTestBed {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Safe to call from every test; sets everything up the first time only.
    static void setUp();

    // Gives the effect its window from the timeline ("idea", "palikka", ...) as start-up does.
    static void place(Effect& effect, const char* timelineName);
    static uint32_t windowStart(const char* timelineName);
    static uint32_t windowEnd(const char* timelineName);
    // The demo time at which the effect's progress is the given share of its window.
    static uint32_t timeAt(const char* timelineName, float progress);

    // The clock set to the demo time and the effect's update step run, as the frame loop does
    // before it renders.
    static void updateAt(Effect& effect, uint32_t demoTime);

    // One frame as the frame loop draws it: clock set, colour and depth cleared, update,
    // render, flush. Returns the frame's pixels, bottom row first, 4 bytes each.
    static std::vector<uint8_t> renderFrame(Effect& effect, uint32_t demoTime);

    // Writes the pixels as a PNG under <build>/effect-frames/; returns the path. Builds without
    // the PNG writer (Windows) write nothing and return an empty path.
    static std::string savePng(const std::vector<uint8_t>& pixels, const std::string& name);

    // The run log of this process, for checking what an effect wrote to it.
    static std::string logText();

    // Puts in a picture of its own size under a texture name the effects read, for tests of
    // pictures that do not fit; the first registration of a name wins lookups, so this only
    // helps before setUp. Pixels get the stand-in pattern.
    static void registerStandInPicture(const char* textureName, int width, int height);
};

// Mean brightness ((r + g + b) / 3) over a rectangle of a 640 x 480 frame; x from the left
// edge, y from the bottom row.
double meanBrightness(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1);
// How two frames differ: pixels that differ at all, by more than one level, and by more than the
// averaging blur's settling. Mesa does not always repeat a frame bit for bit, though the GL state
// and calls are the same: it gathers the vertices of glBegin/glEnd into one buffer that lives on
// from frame to frame and hands them to llvmpipe in batches cut where that buffer fills, so where a
// frame's batches are cut depends on every call sent before it. A triangle from another batch can
// land a rounding step apart, so its edge moves by a pixel here and there: one level across a
// smooth face, the full step across a sharp one (in the wormhole, an edge where red steps by 6
// moved by one pixel along 34 pixels). An empty glBegin/glEnd pair between two repeats of a
// wormhole frame moved 17 pixels beyond one level. A blur under (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA) stores each of its 32 copies at 8 bits and so stops up to 0.5 / alpha
// levels short of the exact mix; one level more or less in the capture can move where it stops, and
// a whole blur texel (some 10 x 8 pixels of the frame) then comes out a few levels apart. A
// repeated frame stays below kRepeatTolerance pixels beyond one level (beyond the settling for a
// scene that blurs that way), a margin over the most measured (those 34, a wormhole frame after the
// fade-in test's frames), so a fault in the word or a few cubes shows; a frame of another demo
// time, even 500 ms away, differs in hundreds of thousands.
struct FrameDifference {
    int differing = 0;
    int beyondRounding = 0;
    int beyondSettling = 0;
};
inline constexpr int kRepeatTolerance = 48;
inline constexpr int kBlurSettlingLevels = 8;
FrameDifference compareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Share of the pixels in the same kind of rectangle whose red, green and blue all exceed 235:
// where the word's white letters are.
double nearWhiteShare(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1);
