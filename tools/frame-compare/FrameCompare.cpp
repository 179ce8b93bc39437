// Compares the demo's frames drawn by Mesa's OpenGL 1.1 with the same frames drawn by the
// fixed-function layer over Mesa's OpenGL ES 3, pixel by pixel: two folders of PNG frames
// from kovaro-capture (--frames), frame i at demo time FROM + i * 1000 / FPS ms.
//
// usage: kovaro-frame-compare DESKTOP_DIR LAYER_DIR FROM_MS FPS
// Prints one line a frame and one an effect; exits 1 when a frame is outside the tolerance.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "common/OptionReader.h"
#include "effects/EffectTimeline.h"
#include "resources/Image.h"
#include "resources/PngFile.h"

namespace {

constexpr int kEffects = static_cast<int>(std::size(kTimeline));
constexpr const char* kUsage = "usage: kovaro-frame-compare DESKTOP_DIR LAYER_DIR FROM_MS FPS\n";
// What kovaro-capture records: frames of the demo's 196 s, at most 240 a second.
constexpr uint32_t kLatestStart = 196000;
constexpr uint32_t kMostFramesASecond = 240;

// The effects that draw smoothed line strips of segments shorter than a pixel (system's path,
// life's creatures), whose coverage Mesa computes otherwise than the layer.
bool drawsSubPixelSmoothLines(const TimelineEffect& effect) {
    return std::strcmp(effect.name, "system") == 0 || std::strcmp(effect.name, "life") == 0;
}

// The tolerance, from the causes measured on this demo (640 x 480, llvmpipe both ways):
// - The layer's matrices equal GL's bit for bit, and it transforms vertices with the same
//   float operations, but Mesa's vertex stage still rounds some positions and depths otherwise
//   in the last bit: a triangle edge or a depth tie then falls on the other side of a pixel.
//   The glow copies the scene at 256 x 256, blurs it at 64 x 64 and stretches that over the
//   window, so one such texel becomes a soft patch of up to 7 levels (the largest difference in
//   boxworld, which draws no lines). Any pixel may therefore differ by up to kRoundingLevels.
// - Beyond that, an edge pixel or a smoothed line's end: few, at most kEdgeShare of the frame
//   (measured worst: idea 22 pixels, wormhole 4, palikka 3, death 1, boxworld and paths 0).
// - Smoothed segments shorter than a pixel: Mesa's coverage of a 0.45-pixel segment measured
//   0.35 where the layer's, exact for longer lines, gives 0.56. The two effects that draw
//   thousands of them differ along their strips, and the glow spreads that: at most
//   kStripShare beyond kRoundingLevels and kStripCoarseShare beyond kCoarseLevels (measured
//   worst: system 3184 and 986 pixels, 1.04 % and 0.32 %; life 1414 and 2).
constexpr int kRoundingLevels = 8;
constexpr int kCoarseLevels = 32;
constexpr double kEdgeShare = 0.0005;
constexpr double kStripShare = 0.02;
constexpr double kStripCoarseShare = 0.005;

struct FrameDifference {
    long differing = 0;  // pixels with any channel different
    long beyondRounding = 0;
    long beyondCoarse = 0;
    int largest = 0;
};

bool compare(const Image& desktop, const Image& layer, FrameDifference& difference) {
    if (desktop.getWidth() != layer.getWidth() || desktop.getHeight() != layer.getHeight()) {
        return false;
    }
    const uint8_t* const a = desktop.getPixels();
    const uint8_t* const b = layer.getPixels();
    const size_t pixels = static_cast<size_t>(desktop.getWidth()) * desktop.getHeight();
    for (size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(a[p * 4 + c]) - static_cast<int>(b[p * 4 + c]));
            largest = d > largest ? d : largest;
        }
        difference.differing += largest > 0 ? 1 : 0;
        difference.beyondRounding += largest > kRoundingLevels ? 1 : 0;
        difference.beyondCoarse += largest > kCoarseLevels ? 1 : 0;
        difference.largest = largest > difference.largest ? largest : difference.largest;
    }
    return true;
}

bool withinTolerance(const FrameDifference& difference, const TimelineEffect* effect, double pixels) {
    if (effect != nullptr && drawsSubPixelSmoothLines(*effect)) {
        return difference.beyondRounding <= kStripShare * pixels &&
               difference.beyondCoarse <= kStripCoarseShare * pixels;
    }
    return difference.beyondRounding <= kEdgeShare * pixels;
}

const TimelineEffect* effectAt(unsigned time) {
    for (const TimelineEffect& effect : kTimeline) {
        if (time > effect.start && time < effect.end) {
            return &effect;
        }
    }
    return nullptr;
}

std::string framePath(const char* folder, int index) {
    char name[64];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", index);
    return std::string(folder) + name;
}

struct EffectSummary {
    int frames = 0;
    long worstDiffering = 0;
    long worstBeyond = 0;
    long worstCoarse = 0;
    int largest = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    uint32_t from = 0;
    uint32_t fps = 0;
    std::string numberError;
    if (!OptionReader::readNumber("FROM_MS", argv[3], 0, kLatestStart, from, numberError) ||
        !OptionReader::readNumber("FPS", argv[4], 1, kMostFramesASecond, fps, numberError)) {
        std::fprintf(stderr, "kovaro-frame-compare: %s\n%s", numberError.c_str(), kUsage);
        return 2;
    }
    EffectSummary summaries[kEffects];
    int compared = 0;
    int failed = 0;
    for (int index = 0;; ++index) {
        Image desktop;
        Image layer;
        std::string error;
        if (!PngFile::read(framePath(argv[1], index).c_str(), desktop, error)) {
            break;
        }
        if (!PngFile::read(framePath(argv[2], index).c_str(), layer, error)) {
            std::printf("frame %d: %s\n", index, error.c_str());
            ++failed;
            break;
        }
        const unsigned time = from + static_cast<unsigned>(index * 1000 / static_cast<int>(fps));
        const TimelineEffect* const effect = effectAt(time);
        FrameDifference difference;
        if (!compare(desktop, layer, difference)) {
            std::printf("frame %d: the sizes differ\n", index);
            ++failed;
            continue;
        }
        ++compared;
        const bool within = withinTolerance(difference, effect,
                                            static_cast<double>(desktop.getWidth()) * desktop.getHeight());
        failed += within ? 0 : 1;
        std::printf(
            "%-9s %6u ms  differing %6ld px, beyond %d levels %6ld px, beyond %d %6ld px, largest %3d%s\n",
            effect != nullptr ? effect->name : "-", time, difference.differing, kRoundingLevels,
            difference.beyondRounding, kCoarseLevels, difference.beyondCoarse, difference.largest,
            within ? "" : "  OUTSIDE THE TOLERANCE");
        if (effect != nullptr) {
            EffectSummary& summary = summaries[effect - kTimeline];
            ++summary.frames;
            summary.worstDiffering = std::max(summary.worstDiffering, difference.differing);
            summary.worstBeyond = std::max(summary.worstBeyond, difference.beyondRounding);
            summary.worstCoarse = std::max(summary.worstCoarse, difference.beyondCoarse);
            summary.largest = std::max(summary.largest, difference.largest);
        }
    }
    std::printf("\nper effect, worst frame: pixels differing, beyond %d levels, beyond %d levels; largest "
                "difference\n",
                kRoundingLevels, kCoarseLevels);
    for (int e = 0; e < kEffects; ++e) {
        std::printf("%-9s %3d frames  %6ld  %6ld  %6ld  %3d\n", kTimeline[e].name, summaries[e].frames,
                    summaries[e].worstDiffering, summaries[e].worstBeyond, summaries[e].worstCoarse,
                    summaries[e].largest);
    }
    std::printf("%d frames compared, %d outside the tolerance\n", compared, failed);
    return compared > 0 && failed == 0 ? 0 : 1;
}
