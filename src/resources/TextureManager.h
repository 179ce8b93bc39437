#pragma once

#include <cstdint>

#include "timeline/NamedList.h"

class Log;
class Texture;

// The reader that fills a texture from its file; NONE registers an empty texture.
enum class ImageKind : int { PCX = 0, TGA = 1, NONE = 2 };

// Every texture of the demo under a name: pictures read from files and empty render targets
// that effects fill by copying the frame buffer. One process-wide instance.
class TextureManager {
public:
    // Returns the existing instance, or makes one; null when there is no memory.
    static TextureManager* create();
    // Deletes the GL textures (the context must still be current), frees every texture and the
    // instance, then logs it. Returns the result of that log write; false at once without an
    // instance.
    static bool release(Log* log);

    // False when the picture cannot be read; an unknown kind adds nothing and succeeds.
    bool addTexture(const char* path, const char* name, ImageKind kind);
    bool addRenderTarget(int width, int height, const char* name);
    // Creates the GL texture of every registered texture; needs a current GL context.
    void uploadTextures(Log* log);
    // Null when no texture has that name.
    Texture* getTexture(const char* name);

    uint32_t getTextureCount() const { return textureCount_; }
    const NamedList& getList() const { return list_; }

private:
    TextureManager() = default;
    ~TextureManager() = default;

    void append(Texture* texture, const char* name);

    uint32_t textureCount_ = 0;
    NamedList list_;
};

extern TextureManager* gTextureManager;
