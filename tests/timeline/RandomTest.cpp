/*
 * Checks the pseudo-random generator against exact expected values. Both kovaroRand and
 * randomFraction advance one shared state, so the order of draws within a test matters and a
 * reseed restarts the sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "timeline/Random.h"

namespace {

std::vector<int> draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(kovaroRand());
    }
    return values;
}

}  // namespace

TEST(Random, KnownSequencesFromInitialStateAndSeeds) {
    // Runs in its own process: the state starts at 1, as it does for the program.
    EXPECT_EQ(draw(4), (std::vector<int>{41, 18467, 6334, 26500}));
    kovaroSrand(7);
    EXPECT_EQ(draw(3), (std::vector<int>{61, 17422, 15215}));
    kovaroSrand(22);
    EXPECT_EQ(draw(3), (std::vector<int>{110, 14808, 21034}));
    kovaroSrand(6);
    EXPECT_EQ(draw(5), (std::vector<int>{58, 6673, 30119, 15745, 5206}));
}

TEST(Random, FractionIsRandModTenThousandTimesOneTenThousandth) {
    kovaroSrand(1);
    EXPECT_FLOAT_EQ(randomFraction(), 41 * 0.0001f);
    // The second draw after seed 1 is 18467, and 18467 mod 10000 leaves 8467.
    EXPECT_FLOAT_EQ(randomFraction(), 8467 * 0.0001f);
}
