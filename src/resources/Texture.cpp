/*
 * Copies the picture's unsigned size into the texture's signed fields.
 */
#include "resources/Texture.h"

void Texture::takeSizeFromImage() {
    width = static_cast<int>(picture.getWidth());
    height = static_cast<int>(picture.getHeight());
}
