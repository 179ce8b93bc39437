#include "resources/TimedWord.h"

#include <algorithm>
#include <cmath>

#include "resources/Font.h"

namespace {

// Deliberately this value, not the exact one: the fade curve is tuned to it.
constexpr float kHalfTurn = 3.141592f;
constexpr float kFadeGain = 4.0f;
constexpr float kGrowth = 3.0f;

float windowShare(float progress, float start, float end) { return (progress - start) / (end - start); }

}  // namespace

float timedWordAlpha(float progress, float start, float end, float fade) {
    const float share = windowShare(progress, start, end);
    return std::min(std::sin(share * kHalfTurn) * fade * kFadeGain, 1.0f);
}

float timedWordSize(float progress, float start, float end, float baseSize) {
    return windowShare(progress, start, end) * kGrowth + baseSize;
}

void drawTimedWord(float left, float top, float progress, float baseSize, float start, float end, float fade,
                   const char* text) {
    if (progress <= start || progress >= end) {
        return;
    }
    // The word goes in as text, not as a format: a '%' in it is drawn, never interpreted.
    gFont.print(left, top, timedWordAlpha(progress, start, end, fade),
                timedWordSize(progress, start, end, baseSize), "%s", text);
}
