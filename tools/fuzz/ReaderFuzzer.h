#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/Image.h"

// Shared by the PCX and TGA harnesses: the readers take a path, so each input goes through a
// real file, as the demo's pictures do.
bool loadFromBytes(const std::uint8_t* data, std::size_t size, const char* suffix,
                   bool (Image::*load)(const char*));
