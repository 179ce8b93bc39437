/*
 * Draws a lit terrain, a ring of cubes, additive rays and tumbling particles from a funnel built
 * once out of two pictures. update stores the demo time, and render derives progress and fade from
 * it and passes this object to renderWithGlow as the scene. Within drawScene the order matters:
 * the opaque terrain and ring fill the depth buffer before the rays blend over them, and the
 * particles follow with blending off and depth writes on again.
 */
#include "effects/DeathEffect.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "effects/TerrainGrid.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kEffectName = "DeathEffect";
constexpr const char* kTerrainPicture = "visual3";
constexpr const char* kParticlePicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("death");

constexpr float kByteToUnitParticle = 0.003921569f;

const Vector3 kParticleLight(1.0f, 1.0f, 0.0f);
const Vector3 kRayRoot(0.0f, -6.0f, 0.0f);

// The last pixel has index lastRow * width + lastColumn, and one more makes it a count: for row 2
// and column 3 that is two full rows plus 4 pixels.
std::size_t pixelsReadInRows(int lastRow, int lastColumn) {
    return static_cast<std::size_t>(lastRow) * TerrainGrid::kPictureWidth + lastColumn + 1;
}

}  // namespace

DeathEffect::DeathEffect() {
    const uint8_t* const terrainPixels =
        effectPicturePixels(kEffectName, kTerrainPicture, pixelsReadInRows(kGridDepth - 2, kGridWidth - 2));
    if (terrainPixels == nullptr) {
        return;
    }
    // Both pictures are needed before the funnel is built; if either is missing the effect stays
    // unbuilt and render returns at once.
    const uint8_t* const particlePixels =
        effectPicturePixels(kEffectName, kParticlePicture, kParticleColourOffset + kParticleCount);
    if (particlePixels == nullptr) {
        return;
    }
    funnel_ = DeathFunnel::build(terrainPixels, particlePixels);
    markBuilt();
}

void DeathEffect::update() { time_ = gTimer->demoTime(); }

void DeathEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

// The two waves run at different rates, which makes the flicker irregular. The result stays
// between 0.5 and 1.08 and is 0.7 at progress 0.
float DeathEffect::rayStrength(float progress) {
    return (std::fabs(std::sin(30.0f * progress)) * 3.8f + std::cos(20.0f * progress)) * 0.1f + 0.6f;
}

void DeathEffect::drawScene(float progress, float fade) {
    const float p = progress;
    glLoadIdentity();
    Matrix3 lightTurn;
    lightTurn.setRotation(2.1f * p, 0.0f, 0.0f);
    Vector3 light = Vector3(-1.0f, 1.0f, 2.0f) * lightTurn;
    // gluLookAt multiplies onto the current matrix, hence the glLoadIdentity before it. The eye
    // moves from (0, 0.5, -4.7) at progress 0 to (-4.4, 4.8, -6.7) at 1, aimed at the origin
    // throughout.
    gluLookAt(-4.4 * p, 4.3 * p + 0.5, -4.7 - 2.0 * p, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0);

    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);

    drawTerrain(light, fade);
    // The terrain is lit with the vector at its full length, the square root of 6 or about 2.45,
    // while the ring gets a unit vector. Normalising earlier would weaken the terrain's
    // directional light.
    light.normalize();
    drawRing(light, p, fade);
    GLState::disable(GLState::DEPTH_MASK);
    const float strength = rayStrength(p);
    if (strength > 0.0f) {
        drawRays(p, fade, strength);
    }
    GLState::disable(GLState::BLENDING);
    drawParticles(p, fade);

    GLState::enable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::BLENDING);
    // The glow's blur passes run under this blend function.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DeathEffect::drawTerrain(const Vector3& light, float fade) const {
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < kFaceCount; ++j) {
        const MeshFace& triangle = funnel_.faces[j];
        // A face at right angles to the light keeps 0.2 of its shade, and a dot product of 1 gives
        // 0.9. Faces turned far enough away go negative, which OpenGL clamps to black. The colour
        // is set once per triangle, so each face is flat.
        const float value = (triangle.normal.dot(light) * 0.7f + 0.2f) * funnel_.faceShade[j] * fade;
        const Vector3 colour = funnel_.faceColour[j] * value;
        glColor3fv(&colour.x);
        glVertex3fv(&triangle.vertex0->position.x);
        glVertex3fv(&triangle.vertex1->position.x);
        glVertex3fv(&triangle.vertex2->position.x);
    }
    glEnd();
}

void DeathEffect::drawRing(const Vector3& light, float p, float fade) const {
    Matrix3 rotation;
    for (int j = 0; j < kRingCubeCount; ++j) {
        const float step = 0.4f * static_cast<float>(j);
        rotation.setRotation(step + 3.0f * p, step + 4.0f * p, step + 5.0f * p);
        // Neighbours are 0.1963495 radians apart, a 32nd of a full turn. At p = 0 cube 0 sits at
        // (0, 0.2, 3) and cube 8, a quarter turn on, at (3, 0.2, 0).
        const float angle = 2.0f * p + static_cast<float>(j) * 0.1963495f;
        const Vector3 centre(3.0f * std::sin(angle), 0.2f, 3.0f * std::cos(angle));
        drawShadedCube(centre, light, rotation, 0.1f, 0.1f, 0.4f, 0.6f, 0.3f, 0.23f, fade);
    }
}

void DeathEffect::drawRays(float p, float fade, float strength) const {
    GLState::enable(GLState::BLENDING);
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Without depth writes the rays cannot hide one another or the particles drawn later, while
    // the depth test still lets terrain and ring cover them. The mask is restored at the end
    // because the particles need it.
    GLState::disable(GLState::DEPTH_MASK);
    Matrix3 turn;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kRayCount; ++i) {
        const float fi = static_cast<float>(i);
        const float alpha = ((std::sin(0.7f * fi + 15.0f * p) + 1.0f) * 0.5f) * fade * strength * 0.4f;
        glColor4f(0.2f, 0.4f, 0.7f, alpha);
        glVertex3fv(&kRayRoot.x);
        turn.setRotation(0.0f, 0.6f * fi + 4.0f * p, 0.0f);
        const Vector3 top(std::cos(0.2f * fi + 16.0f * p) * 1.2f, 3.0f,
                          std::sin(0.2f * fi + 11.0f * p) * 1.2f);
        const Vector3 corner1 = top + Vector3(0.8f, 0.0f, 0.0f) * turn;
        const Vector3 corner2 = top + Vector3(-0.8f, 0.0f, 0.0f) * turn;
        // Black adds nothing under this blend function, so each ray fades from blue at the shared
        // root to nothing at its upper edge.
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        glVertex3fv(&corner1.x);
        glVertex3fv(&corner2.x);
    }
    glEnd();
    GLState::disable(GLState::BLENDING);
    GLState::enable(GLState::DEPTH_MASK);
}

void DeathEffect::drawParticles(float p, float fade) const {
    Matrix3 rotation;
    Vector3 centre;
    float halfSize = 0.0f;
    for (int i = 0; i < kParticleCount; ++i) {
        const uint32_t colour = funnel_.particleColour[i];
        const DeathParticle& particle = funnel_.particles[i];
        // Blends from spinStart at p = 0 to spinEnd at p = 1; at p = 0.25 the spin is three
        // quarters start and one quarter end.
        const Vector3 spin = particle.spinEnd * p + particle.spinStart * (1.0f - p);
        rotation.setRotation(spin.x, spin.y, spin.z);
        // centre and halfSize are outputs of this call, so the cube may be drawn only after it has
        // returned true.
        if (!funnel_.placeParticle(i, p, centre, halfSize)) {
            continue;
        }
        GLState::disable(GLState::BLENDING);
        drawShadedCube(centre, kParticleLight, rotation, halfSize, 0.2f, 4.5f,
                       packed::red(colour) * kByteToUnitParticle, packed::green(colour) * kByteToUnitParticle,
                       packed::blue(colour) * kByteToUnitParticle, fade);
    }
}
