#pragma once

#include <cstdint>

// The effects' layouts come from this exact linear congruential generator (the C library's
// rand on Linux is another generator). The state is process-wide and starts at 1.
void kovaroSrand(uint32_t seed);
int kovaroRand();

// (rand() mod 10000) * 0.0001: the random fraction most layouts use.
float randomFraction();
