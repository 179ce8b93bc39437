/*
 * Draws the terrain, the slab and the flying creatures through the glow pass, then lays a word and
 * the credits picture over the result. The constructor builds the world once, update stores the
 * demo time, and render derives progress and fade from it. The glow pass gets this object as its
 * scene, with one method for the full picture and one for the capture. Both go through the same
 * creature layer, which sets its own camera and slab depth and so does not rely on the terrain
 * layer. GL state is cached and shared between frames, so the order of the state changes matters.
 */
#include "effects/LifeEffect.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "effects/TerrainGrid.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kEffectName = "LifeEffect";
constexpr const char* kPicture = "visual11";
constexpr const char* kCreditsPicture = "credits";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("life");

constexpr float kTerrainByteScale = 1.0f / 256.0f;
constexpr float kCreatureByteScale = 1.0f / 255.0f;

// The slab: drawShadedSlab with unit 0.4 is 1.6 wide, 3.6 high and 0.4 deep on the origin.
constexpr float kSlabUnit = 0.4f;
// insideSlab tests against these three, so they have to change together with kSlabUnit.
constexpr float kSlabHalfWidth = 0.8f;
constexpr float kSlabHeight = 3.6f;
constexpr float kSlabHalfDepth = 0.2f;

constexpr float kCubeHalfSize = 0.1f;
constexpr float kCreditsFullAlpha = 0.7f;

const Vector3 kOrigin(0.0f, 0.0f, 0.0f);
const Vector3 kCubeLight(2.0f, 1.0f, 0.0f);

// Replaces the current matrix, so each layer can call it afresh. The eye goes from (9, 3.4, -9) at
// p = 0 to (6, 9.4, 5.5) at p = 1, while the point looked at rises from height 0 to 3.
void placeCamera(float p) {
    glLoadIdentity();
    gluLookAt((1.0f - p) * 3.0f + 6.0f, (p * 5.0f + 1.0f) * p + 3.4f, p * 14.5f - 9.0f, 0.0, p * p * 3.0f,
              0.0, 0.0, 1.0, 0.0);
}

}  // namespace

LifeEffect::LifeEffect() {
    // The last creature colour is pixel 47153 + 399, so the picture must hold at least 47553
    // pixels.
    const std::size_t pixelsRead = kCreatureColourOffset + kCreatureCount;
    const uint8_t* const pixels = effectPicturePixels(kEffectName, kPicture, pixelsRead);
    // The credits pixels are only checked for presence here; drawCredits uses the texture. If
    // either picture is missing the effect stays unbuilt and render draws nothing.
    if (pixels == nullptr || effectPicturePixels(kEffectName, kCreditsPicture, 1) == nullptr) {
        return;
    }
    world_ = LifeWorld::build(pixels);
    markBuilt();
}

// Sums three waves into hills between -0.2 and 1, then flattens them linearly with distance from
// vertex (32, 32). Vertex (0, 0) lies exactly one radius (about 45.25) away, so its height is 0.
float LifeEffect::terrainHeight(int row, int column) {
    const float i = static_cast<float>(row);
    const float j = static_cast<float>(column);
    const float di = i - static_cast<float>(kGridDepth / 2);
    const float dj = j - static_cast<float>(kGridWidth / 2);
    const float d = std::sqrt(di * di + dj * dj);
    const float halfWidth = static_cast<float>(kGridWidth / 2);
    const float halfDepth = static_cast<float>(kGridDepth / 2);
    const float radius = std::sqrt(halfWidth * halfWidth + halfDepth * halfDepth);
    const float hills =
        0.2f * (std::cos(0.4f * j + 0.5f * i) + std::sin(0.34f * j) + std::cos(0.51f * i)) + 0.4f;
    return (1.0f - d / radius) * hills;
}

void LifeEffect::update() { time_ = gTimer->demoTime(); }

void LifeEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    // The word and the credits come after this call, so they lie over the composed picture and
    // take no part in the glow.
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
    drawCredits(progress);
}

// Each later test adjusts the alpha set before it. At p = 0.625 the ramp gives 0.025 * 0.7 * 20 =
// 0.35; at p = 0.94 the way down is half done and gives 0.35 again.
float LifeEffect::creditsAlpha(float p) {
    float alpha = p >= 0.6f ? kCreditsFullAlpha : 0.0f;
    // The ramp starts at 0.6 itself, so no frame shows the picture at full alpha there.
    if (p >= 0.6f && p < 0.65f) {
        alpha = (p - 0.6f) * alpha * 20.00002f;
    }
    if (p > 0.9f && p <= 0.98f) {
        alpha = (1.0f - (p - 0.9f) * 12.499993f) * alpha;
    }
    if (p > 0.98f) {
        alpha = 0.0f;
    }
    return alpha;
}

bool LifeEffect::insideSlab(const Vector3& v) {
    return v.x > -kSlabHalfWidth && v.x < kSlabHalfWidth && v.y > 0.0f && v.y < kSlabHeight &&
           v.z > -kSlabHalfDepth && v.z < kSlabHalfDepth;
}

void LifeEffect::drawScene(float progress, float fade) {
    drawTerrainLayer(progress, fade);
    drawCreatureLayer(progress, fade);
}

void LifeEffect::drawCaptureScene(float progress, float fade) { drawCreatureLayer(progress, fade); }

void LifeEffect::drawTerrainLayer(float p, float fade) const {
    glLoadIdentity();
    GLState::disable(GLState::TEXTURES);
    placeCamera(p);
    Matrix3 unturned;
    unturned.setRotation(0.0f, 0.0f, 0.0f);
    // The direction is about 2.45 long. Normalising it would cut the light term of the terrain to
    // about 0.41 of its size and change the light passed to the slab as well.
    const Vector3 light = Vector3(2.0f, 1.0f, -1.0f) * unturned;

    glBegin(GL_TRIANGLES);
    for (int f = 0; f < kFaceCount; ++f) {
        const MeshFace& triangle = world_.faces[f];
        const float value = (triangle.normal.dot(light) * 0.7f + 0.2f) * world_.faceShade[f] * fade;
        const uint32_t colour = world_.faceColour[f];
        glColor3f(value * packed::red(colour) * kTerrainByteScale,
                  value * packed::green(colour) * kTerrainByteScale,
                  value * packed::blue(colour) * kTerrainByteScale);
        glVertex3fv(&triangle.vertex0->position.x);
        glVertex3fv(&triangle.vertex1->position.x);
        glVertex3fv(&triangle.vertex2->position.x);
    }
    glEnd();
    drawShadedSlab(kOrigin, light, kSlabUnit, 0.5f, 3.0f, 0.13f, 0.13f, 0.13f, fade);
}

void LifeEffect::drawCreatureLayer(float p, float fade) const {
    GLState::disable(GLState::TEXTURES);
    placeCamera(p);
    // Depth only: the slab hides the creatures behind it, in the glow capture too, where the
    // terrain layer with its visible slab is not drawn.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With colour writes off, the light and colour arguments have no effect. Position and size
    // must match the slab of the terrain layer, or creatures would vanish behind an edge nobody
    // sees.
    drawShadedSlab(kOrigin, kOrigin, kSlabUnit, 0.5f, 3.0f, 0.2f, 0.2f, 0.2f, fade);
    // Must come before the loop, or the creatures would leave only depth behind.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < kCreatureCount; ++i) {
        drawCreature(world_.creatures[i], p, fade, world_.creatureColour[i]);
    }
}

void LifeEffect::drawCreature(const LifeCreature& creature, float p, float fade, uint32_t colour) const {
    LifeCreature::Pose pose;
    if (!creature.place(p, pose)) {
        return;
    }
    // The whole effect's progress turns every creature, not the creature's own age.
    const Vector3 angles = creature.spinEnd * p + creature.spinStart * (1.0f - p);
    Matrix3 rotation;
    rotation.setRotation(angles.x, angles.y, angles.z);
    const float red = packed::red(colour) * kCreatureByteScale;
    const float green = packed::green(colour) * kCreatureByteScale;
    const float blue = packed::blue(colour) * kCreatureByteScale;

    if (!pose.asLines) {
        // Cubes are opaque and need depth writes on, which the line branch restores before it
        // returns.
        GLState::disable(GLState::BLENDING);
        drawShadedCube(pose.position, kCubeLight, rotation, pose.scale * kCubeHalfSize, 0.5f, 4.5f, red,
                       green, blue, fade);
        return;
    }
    // Lines blend with the additive function the cache holds from the previous frame's
    // composite and credits; they are smoothed since the first effect enabled that.
    GLState::enable(GLState::BLENDING);
    // Without depth writes the additive strands do not hide each other or the creatures drawn
    // after them.
    GLState::disable(GLState::DEPTH_MASK);
    // The 0.25 keeps lines from a black pixel visible as dark grey. Halfway out, with a full fade,
    // alpha is 0.5 * 0.5 * 0.6 = 0.15; it peaks at 0.6.
    glColor4f(red * 0.8f + 0.25f, green * 0.8f + 0.25f, blue * 0.8f + 0.25f,
              pose.lineShare * pose.lineShare * fade * 0.6f);
    glBegin(GL_LINE_STRIP);
    for (const Vector3& point : creature.points) {
        const Vector3 v = pose.position + (point * rotation) * pose.scale;
        // A skipped vertex does not break the strip: GL joins the points before and after it with
        // one straight line.
        if (!insideSlab(v)) {
            glVertex3f(v.x, v.y, v.z);
        }
    }
    glEnd();
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);
}

void LifeEffect::drawCredits(float progress) const {
    const Texture* const credits =
        gTextureManager != nullptr ? gTextureManager->getTexture(kCreditsPicture) : nullptr;
    if (credits == nullptr) {
        return;
    }
    // With the depth test off, terrain nearer than the picture cannot cut into it.
    GLState::disable(GLState::DEPTH_MASK);
    GLState::disable(GLState::DEPTH_TESTING);
    // No camera: the picture is placed in eye space.
    glLoadIdentity();
    GLState::enable(GLState::TEXTURES);
    // The picture drifts one unit towards the viewer over the effect, from z = -6 to z = -5.
    glTranslatef(1.7f, -1.2f, progress - 6.0f);
    glBindTexture(GL_TEXTURE_2D, credits->getTextureId());
    GLState::enable(GLState::BLENDING);
    // This function stays set after the call, and the creature lines of the next frame blend with
    // it. The call is made even while the alpha is 0.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, creditsAlpha(progress));
    glBegin(GL_QUADS);
    // v is 1 along the bottom edge, so a picture stored top row first stands upright.
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    // Texturing is left on, which is why both scene layers switch it off themselves.
    GLState::enable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::BLENDING);
}
