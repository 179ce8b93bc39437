#pragma once

#include <cstdint>
#include <vector>

#include "effects/PathsRibbon.h"
#include "effects/PostProcessing.h"
#include "math/Matrix3.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// A ribbon of 1180 tiny cubes coloured from "visual11", strung along one Hermite curve
// through 60 random knots whose tangents turn, so the ribbon writhes while the whole curve
// tumbles; ten nested teal cubes turn at the centre. The frame glows.
class PathsEffect : public Effect, public GlowScene {
public:
    static constexpr int kKnotCount = 60;
    static constexpr int kSamplesPerSegment = 20;
    static constexpr int kSampleCapacity = (kSamplesPerSegment + 1) * kKnotCount;
    static constexpr int kCubeCount = (kKnotCount - 1) * kSamplesPerSegment;
    static constexpr int kColourOffset = 7153;
    static constexpr int kCentreCubeCount = 10;

    PathsEffect();
    ~PathsEffect() override = default;
    PathsEffect(const PathsEffect&) = delete;
    PathsEffect& operator=(const PathsEffect&) = delete;

    void update() override;
    void render() override;

    void drawScene(float progress, float fade) override;

    static float cubeHalfSize(int index, float progress);
    static Matrix3 tumble(float progress);

private:
    void drawTinyCubes(const Vector3& light, float progress, float fade, Matrix3& lastRotation) const;
    void drawCentreCubes(const Vector3& light, const Matrix3& rotation, float progress, float fade) const;

    PathsRibbon ribbon_;
    // The curve's points of the frame being drawn, rewritten every frame.
    std::vector<Vector3> samples_;
    float time_ = 0.0f;
};
