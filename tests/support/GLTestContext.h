#pragma once

#include <cstdint>
#include <vector>

// A real Mesa context for drawing tests: an offscreen window made once per process. Each
// call makes the context current and sets the viewport to the given size.
void ensureGLContext(int width, int height);

// The colour buffer's pixels, bottom row first, 4 bytes each (red, green, blue, alpha).
std::vector<uint8_t> readPixels(int width, int height);

// Absolute path of a file under the repository, for fixtures and shipped data.
const char* sourcePath(const char* relative);
