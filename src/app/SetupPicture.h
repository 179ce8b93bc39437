#pragma once

#include <cstddef>
#include <cstdint>

// The setup dialog's 24-bit picture, built into the program from resources/setup.bmp.
extern const uint8_t kSetupPicture[];
extern const size_t kSetupPictureSize;
