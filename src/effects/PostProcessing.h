#pragma once

#include <cstddef>
#include <cstdint>

// The frame procedure every effect shares: progress and fade from the demo time, the glow that
// six effects lay over their scene, and the timed word that ends every frame.

// How an effect fades in at the start of its window and out at its end. The slopes are stored
// values, not 1 / length: the pictures were tuned with exactly these numbers.
struct FadeParameters {
    float fadeInEnd;
    float fadeInSlope;
    float fadeOutStart;
    float fadeOutSlope;
};

// 1 in the middle of the window, a ramp up to fadeInEnd and a ramp down after fadeOutStart.
float effectFade(float progress, float fadeInEnd, float fadeInSlope, float fadeOutStart, float fadeOutSlope);
float effectFade(float progress, const FadeParameters& parameters);

// (time - start) / (end - start): 0 < progress < 1 while the frame loop runs the effect.
float effectProgress(float time, uint32_t start, uint32_t end);

// The blend function the two blur passes run under. Effects whose scene sets none blur under
// the additive pair that the previous frame's composite and word leave in the cache.
enum class BlurBlend { InheritedAdditive, SetByScene };

// One effect's glow: the scene goes small into captureTexture, is blurred twice at blurSize
// into blurTexture by 32 copies shifted blurRadius overlay units around a circle, each at
// alpha fade * blurAlpha, and the result is added six times over the full-size scene.
struct GlowSettings {
    const char* captureTexture;
    int captureSize;
    const char* blurTexture;
    int blurSize;
    float blurRadius;
    float blurAlpha;
    BlurBlend blurBlend;
    // The depth and colour clear before the full-size scene happens after the viewport is
    // restored instead of at the end of the blur; the picture is the same.
    bool clearAtFullViewport;
};

// What renderWithGlow draws: the full-size picture and, for the capture that is blurred, the
// same scene unless an effect glows only part of it.
class GlowScene {
public:
    virtual ~GlowScene() = default;
    virtual void drawScene(float progress, float fade) = 0;
    virtual void drawCaptureScene(float progress, float fade) { drawScene(progress, fade); }
};

// Capture, two blur passes, full-size scene, composite. Leaves the full viewport, the blend
// function (GL_SRC_ALPHA, GL_ONE) in the cache, Blending off, Depth testing and Depth Mask on,
// Textures on and the blur texture bound.
void renderWithGlow(const GlowSettings& settings, GlowScene& scene, float progress, float fade);

// The side of the capture actually drawn and copied: the requested side, halved until it fits
// inside the view. A capture larger than the window would copy pixels the window does not own,
// which GL leaves undefined; a smaller power of two keeps the capture whole and every frame
// the same for the same demo time.
int effectiveCaptureSize(int requested, int viewWidth, int viewHeight);

// The word every effect shows in the bottom-left corner while 0.3 < progress < 0.7.
void drawEffectWord(float progress, float fade, const char* word);

// The pixels of a picture an effect reads at construction (pixelsRead of them, counted in rows
// of 256), or null after one red log line that names the picture and the size it needs when
// the picture is missing or too small. The effect then builds nothing and refuses to start.
const uint8_t* effectPicturePixels(const char* effectName, const char* textureName, std::size_t pixelsRead);

// Each effect's fade and glow; effects/EffectTimeline.h gives each effect its own.
namespace looks {

inline constexpr FadeParameters kStandardFade{0.1f, 10.0f, 0.92f, 12.500003f};
inline constexpr FadeParameters kIdeaFade = kStandardFade;
inline constexpr FadeParameters kPalikkaFade = kStandardFade;
inline constexpr FadeParameters kBoxworldFade{0.03f, 33.333336f, 0.97f, 33.333366f};
inline constexpr FadeParameters kSystemFade = kStandardFade;
inline constexpr FadeParameters kWormholeFade{0.01f, 100.0f, 0.92f, 12.500003f};
inline constexpr FadeParameters kPathsFade{0.01f, 100.0f, 0.98f, 50.00005f};
inline constexpr FadeParameters kDeathFade{0.1f, 10.0f, 0.9f, 9.999998f};
inline constexpr FadeParameters kLifeFade = kStandardFade;

inline constexpr GlowSettings kBoxworldGlow{
    "render0", 256, "render64", 64, 8.0f, 0.04f, BlurBlend::InheritedAdditive, false};
inline constexpr GlowSettings kSystemGlow{"render0", 256, "render64", 64, 4.0f, 0.1f, BlurBlend::SetByScene,
                                          false};
inline constexpr GlowSettings kWormholeGlow{"render512_0",         512,  "render64", 64, 16.0f, 0.045f,
                                            BlurBlend::SetByScene, false};
inline constexpr GlowSettings kPathsGlow{"render0", 256, "render64", 64, 8.0f, 0.04f, BlurBlend::SetByScene,
                                         true};
inline constexpr GlowSettings kDeathGlow{"render512_0", 512,  "render128",           128,
                                         4.0f,          0.1f, BlurBlend::SetByScene, false};
// The life effect captures only its second scene layer: it overrides drawCaptureScene.
inline constexpr GlowSettings kLifeGlow{
    "render0", 256, "render64", 64, 8.0f, 0.04f, BlurBlend::InheritedAdditive, false};

}  // namespace looks
