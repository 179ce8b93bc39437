/*
 * Caches the picture's size as ints; later picture changes need another call.
 */
#include "resources/Texture.h"

void Texture::takeSizeFromImage() {
    width_ = static_cast<int>(picture_.getWidth());
    height_ = static_cast<int>(picture_.getHeight());
}
