/*
 * Steps one 32-bit state by multiply and add, wrapping modulo 2^32, and returns bits 16 to 30.
 */
#include "timeline/Random.h"

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

uint32_t& state() {
    static uint32_t value = 1u;
    return value;
}

}  // namespace

void kovaroSrand(uint32_t seed) { state() = seed; }

int kovaroRand() {
    // From state 1 the next state is 2745024, and the value returned is 41.
    state() = state() * kMultiplier + kIncrement;
    return static_cast<int>((state() >> 16) & 0x7fffu);
}

float randomFraction() { return static_cast<float>(kovaroRand() % 10000) * 0.0001f; }
