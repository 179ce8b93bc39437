#pragma once

#include "platform/ModalDialog.h"

#include <cstddef>
#include <cstdint>

// The setup dialog's picture ships as an uncompressed 24-bit BMP, as a dialog resource holds it.
// False for anything else.
bool decodeBmp24(const uint8_t* data, size_t size, platform::DialogPicture& picture);
