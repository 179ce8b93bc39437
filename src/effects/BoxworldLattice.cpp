/*
 * Turns two fixed seeds and a picture's pixels into box positions, box colours and streaks.
 * Positions and colours are separate lists paired by index, so another loop order would pair boxes
 * with other colours and other random offsets. The streaks reseed first, which keeps them
 * independent of how many numbers the boxes drew.
 */
#include "effects/BoxworldLattice.h"

#include <cstdlib>

#include "effects/BoxworldEffect.h"
#include "effects/RandomDraws.h"

namespace {

constexpr uint32_t kLatticeSeed = 22;
constexpr uint32_t kStreakSeed = 167;
constexpr int kLatticeColumns = 6;  // along z and along x
constexpr int kColumnHeight = 23;
constexpr float kLatticeStart = -1.5f;
constexpr float kLatticeStep = 0.5f;
constexpr float kColumnBottom = -4.0f;
constexpr float kOneTwentyThird = 0.04347826f;

std::vector<Vector3> latticePositions() {
    kovaroSrand(kLatticeSeed);
    // Eight units in 23 steps give about 0.348, so a column runs from -4 to about 3.65 before the
    // random offsets. The 6 * 6 * 23 = 828 positions must match kBoxCount, which sizes the colour
    // list.
    const float rise = static_cast<float>(std::abs(-4) + std::abs(4)) * kOneTwentyThird;
    std::vector<Vector3> positions;
    positions.reserve(BoxworldEffect::kBoxCount);
    float z = kLatticeStart;
    for (int zi = 0; zi < kLatticeColumns; ++zi, z += kLatticeStep) {
        float x = kLatticeStart;
        for (int xi = 0; xi < kLatticeColumns; ++xi, x += kLatticeStep) {
            float y = kColumnBottom;
            for (int yk = 0; yk < kColumnHeight; ++yk, y += rise) {
                const Vector3 u = randomFractions();
                positions.push_back(Vector3(x + 0.15f * u.x, y + 0.07f * u.y, z + 0.15f * u.z));
            }
        }
    }
    return positions;
}

std::vector<uint32_t> coloursFrom(const uint8_t* colourPicture) {
    std::vector<uint32_t> colours(BoxworldEffect::kBoxCount);
    for (int i = 0; i < BoxworldEffect::kBoxCount; ++i) {
        // Pixels are four bytes wide and the fourth is ignored; box 0 reads from byte 17153 * 4 =
        // 68612.
        const uint8_t* const pixel =
            colourPicture + static_cast<size_t>(BoxworldEffect::kFirstColourPixel + i) * 4;
        colours[static_cast<size_t>(i)] = static_cast<uint32_t>(pixel[0]) |
                                          static_cast<uint32_t>(pixel[1]) << 8 |
                                          static_cast<uint32_t>(pixel[2]) << 16;
    }
    return colours;
}

std::vector<BoxworldLattice::Streak> fallingStreaks() {
    kovaroSrand(kStreakSeed);
    std::vector<BoxworldLattice::Streak> streaks(BoxworldEffect::kStreakCount);
    for (BoxworldLattice::Streak& streak : streaks) {
        // The height is drawn before the three fractions, and swapping the draws would change the
        // streaks. For fractions from 0 to 1, lower.y spans -200 to 0.
        const float height = randomFraction() * 19.5f + 180.5f;
        const Vector3 u = randomFractions();
        streak.lower = Vector3(2.0f * (u.x - 0.5f), 200.0f * (u.y - 1.0f), 2.0f * (u.z - 0.5f));
        streak.upper = streak.lower + Vector3(0.0f, height, 0.0f);
    }
    return streaks;
}

}  // namespace

BoxworldLattice BoxworldLattice::build(const uint8_t* colourPicture) {
    BoxworldLattice lattice;
    lattice.boxPositions = latticePositions();
    lattice.boxColours = coloursFrom(colourPicture);
    lattice.streaks = fallingStreaks();
    return lattice;
}
