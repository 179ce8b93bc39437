/*
 * Builds the random knots and the colours of the paths curve, and evaluates that curve at a
 * progress. build reseeds the generator and then draws five vectors per knot in a fixed order, so
 * adding, dropping or moving a draw changes the knots. sampleCurve leaves the ribbon untouched: it
 * turns copies of the tangents, walks the segments in order and tumbles each point.
 */
#include "effects/PathsRibbon.h"

#include "effects/PackedColour.h"
#include "effects/PathsEffect.h"
#include "math/HermiteCurve.h"
#include "math/Matrix3.h"
#include "timeline/Random.h"

namespace {

constexpr uint32_t kKnotSeed = 16099841;
constexpr float kFullTurn = 6.283058f;
constexpr float kTangentLength = 0.12f;
constexpr float kSpinRate = 2.0f;
constexpr float kTangentTurn = 0.6f;

// Keeps only thousandths: a random number of 16099 gives 0.099.
float draw() { return static_cast<float>(kovaroRand() % 1000) * 0.001f; }

// Three draws: the first becomes z, the second y, the third x.
Vector3 drawVector() {
    // Separate statements fix the order of the draws; as constructor arguments the three calls
    // could run in any order and yield another curve.
    const float z = draw();
    const float y = draw();
    const float x = draw();
    return Vector3(x, y, z);
}

Vector3 drawPosition() {
    const Vector3 fractions = drawVector();
    return Vector3((fractions.x - 0.5f) * 2.0f, (fractions.y - 0.5f) * 2.0f, (fractions.z - 0.5f) * 2.0f);
}

Vector3 drawAngles() { return drawVector() * kFullTurn; }

Matrix3 tangentTurn(const Vector3& spin, float progress) {
    Matrix3 turn;
    turn.setRotation(progress * spin.x * kTangentTurn, progress * spin.y * kTangentTurn,
                     progress * spin.z * kTangentTurn);
    return turn;
}

}  // namespace

PathsRibbon PathsRibbon::build(const uint8_t* colourPicture) {
    PathsRibbon ribbon;
    ribbon.sampleColour.resize(PathsEffect::kSampleCapacity);
    for (int i = 0; i < PathsEffect::kSampleCapacity; ++i) {
        ribbon.sampleColour[i] = packed::fromPixels(colourPicture, PathsEffect::kColourOffset + i);
    }
    ribbon.knots.resize(PathsEffect::kKnotCount);
    kovaroSrand(kKnotSeed);
    for (PathKnot& knot : ribbon.knots) {
        knot.position = drawPosition();
        // Two more angle triples that the curve does not use; they still advance the generator.
        drawAngles();
        drawAngles();
        // A draw of 0.5 becomes an angle of about 3.14 and a tangent component of about 0.377.
        knot.tangent = drawAngles() * kTangentLength;
        knot.tangentSpin = drawAngles() * kSpinRate;
    }
    return ribbon;
}

int PathsRibbon::sampleCurve(float progress, std::vector<Vector3>& samples) const {
    const Matrix3 whole = PathsEffect::tumble(progress);
    const float step = 1.0f / static_cast<float>(PathsEffect::kSamplesPerSegment);
    HermiteCurve curve;
    int written = 0;
    for (int i = 0; i + 1 < PathsEffect::kKnotCount; ++i) {
        const PathKnot& from = knots[i];
        const PathKnot& to = knots[i + 1];
        // An inner knot ends one segment and starts the next with the same turned tangent, so the
        // curve passes through it without a kink.
        curve.set(from.position, from.tangent * tangentTurn(from.tangentSpin, progress),
                  to.tangent * tangentTurn(to.tangentSpin, progress), to.position);
        float u = 0.0f;
        // u = 1 is left out because the next segment writes that knot at u = 0; the very last knot
        // is therefore not sampled. written counts on even when samples is full.
        do {
            if (written < static_cast<int>(samples.size())) {
                samples[written] = curve.evaluate(u) * whole;
            }
            ++written;
            u += step;
        } while (u < 1.0f);
    }
    return written;
}
