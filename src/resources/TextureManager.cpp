/*
 * Registers textures in main memory first and hands them to GL in a separate step. Adding a
 * picture or render target needs no GL context, while uploadTextures() and release() do. The list
 * holds untyped pointers to textures that the manager owns from append() until release(), and
 * textureCount_ bounds each walk over it.
 */
#include "resources/TextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <new>

#include "diag/Log.h"
#include "resources/Texture.h"

TextureManager* gTextureManager = nullptr;

namespace {

bool gTextureManagerExists = false;

constexpr GLint kComponents = 4;

static_assert(Image::kFormatRGB == GL_RGB && Image::kFormatRGBA == GL_RGBA,
              "the picture's format constants are the GL ones");

// The list stores void pointers; the cast back to Texture is what makes delete run the destructor
// and free the picture with it.
void destroyTexture(void* item) { delete static_cast<Texture*>(item); }

// Squares of these sides go up as they are; anything else is scaled and mipmapped by GLU.
bool isPlainUploadSize(int width, int height) {
    // 256 x 256 passes; 256 x 128 and 1024 x 1024 do not.
    return width == height && (width == 64 || width == 128 || width == 256 || width == 512);
}

void uploadPlain(const Texture& texture) {
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps. GL's default
    // uses them and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, kComponents, texture.getWidth(), texture.getHeight(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.getPixels());
}

void uploadMipmapped(const Texture& texture) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // An empty texture (no pixels) keeps its parameters and no image: there is nothing to scale.
    if (texture.getPixels() != nullptr && texture.getWidth() > 0 && texture.getHeight() > 0) {
        // GLU may scale the copy it uploads; the Texture keeps the picture's own size and pixels.
        gluBuild2DMipmaps(GL_TEXTURE_2D, kComponents, texture.getWidth(), texture.getHeight(), GL_RGBA,
                          GL_UNSIGNED_BYTE, texture.getPixels());
    }
}

}  // namespace

TextureManager* TextureManager::create() {
    if (gTextureManagerExists) {
        return gTextureManager;
    }
    gTextureManager = new (std::nothrow) TextureManager;
    // Stays false when memory ran out, so a later call tries again.
    gTextureManagerExists = gTextureManager != nullptr;
    return gTextureManager;
}

void TextureManager::append(Texture* texture, const char* name) {
    // Takes over ownership. The count must rise with the list, because upload and release index
    // the list by it.
    list_.add(texture, name);
    ++textureCount_;
}

bool TextureManager::addTexture(const char* path, const char* name, ImageKind kind) {
    // Must come before the choice of reader below, which sends each kind other than PCX and NONE
    // to the TGA reader.
    if (kind != ImageKind::PCX && kind != ImageKind::TGA && kind != ImageKind::NONE) {
        return true;
    }
    Texture* const texture = new (std::nothrow) Texture;
    if (texture == nullptr) {
        return false;
    }
    // With NONE the path is not used and the size stays 0 x 0, so the upload sets only its
    // parameters.
    if (kind != ImageKind::NONE) {
        Image& picture = texture->getImage();
        const bool read = kind == ImageKind::PCX ? picture.loadPCX(path) : picture.loadTGA(path);
        if (!read) {
            delete texture;
            return false;
        }
        texture->takeSizeFromImage();
    }
    append(texture, name);
    return true;
}

bool TextureManager::addRenderTarget(int width, int height, const char* name) {
    Texture* const texture = new (std::nothrow) Texture;
    if (texture == nullptr) {
        return false;
    }
    // The sign is tested before the casts, since -1 would turn into 4294967295.
    if (width < 0 || height < 0 ||
        !texture->getImage().allocate(static_cast<unsigned>(width), static_cast<unsigned>(height))) {
        delete texture;
        return false;
    }
    texture->takeSizeFromImage();
    append(texture, name);
    return true;
}

// Run it after the textures are registered: one added later keeps GL name 0 until it is uploaded.
void TextureManager::uploadTextures(Log* log) {
    if (log != nullptr) {
        log->writeToLog("TextureManager::uploadTextures(): Uploading textures");
    }
    for (uint32_t i = 0; i < textureCount_; ++i) {
        Texture* const texture = static_cast<Texture*>(list_.at(i)->data);
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        if (isPlainUploadSize(texture->getWidth(), texture->getHeight())) {
            uploadPlain(*texture);
        } else {
            uploadMipmapped(*texture);
        }
        texture->setTextureId(id);
    }
}

// The manager keeps ownership; the pointer is good until release().
Texture* TextureManager::getTexture(const char* name) { return static_cast<Texture*>(list_.find(name)); }

bool TextureManager::release(Log* log) {
    if (!gTextureManagerExists) {
        return false;
    }
    TextureManager* const manager = gTextureManager;
    for (uint32_t i = 0; i < manager->textureCount_; ++i) {
        const Texture* const texture = static_cast<const Texture*>(manager->list_.at(i)->data);
        if (texture != nullptr) {
            const GLuint id = texture->getTextureId();
            // Must precede clear(), which frees the objects that hold the GL names. A texture that
            // was not uploaded has name 0, which GL ignores.
            glDeleteTextures(1, &id);
        }
    }
    manager->list_.clear(destroyTexture);
    gTextureManagerExists = false;
    manager->textureCount_ = 0;
    manager->list_.reset();
    delete manager;
    gTextureManager = nullptr;
    // Without a log the result is false even though the instance has been deleted.
    return log != nullptr && log->writeToLog("TextureManager::release(): Instance deleted");
}
