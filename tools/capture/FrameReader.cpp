#include "capture/FrameReader.h"

#if KOVARO_GL_LAYER
#include <GL/gl.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <cstring>

#include "resources/Image.h"

namespace {

#if KOVARO_GL_LAYER
constexpr bool kPixelBuffers = false;  // the layer has none: reads wait for the picture
#else
constexpr bool kPixelBuffers = true;
#endif
// Read N starts, frame N + 1 is drawn, then N is collected.
constexpr int kBuffersInFlight = 2;

}  // namespace

FrameReader::FrameReader(const FrameLayout& layout)
    : layout_(layout),
      frameBytes_(static_cast<size_t>(layout.frameWidth()) * static_cast<size_t>(layout.frameHeight()) *
                  Image::kBytesPerPixel),
      depth_(kPixelBuffers ? kBuffersInFlight : 1) {}

FrameReader::~FrameReader() = default;

// GL reads bottom-up, so the picture's first row read is the frame's lowest picture row.
size_t FrameReader::pictureOffset() const {
    const size_t rowFromBottom =
        static_cast<size_t>(layout_.frameHeight() - layout_.pictureTop() - layout_.pictureHeight());
    return (rowFromBottom * static_cast<size_t>(layout_.frameWidth()) +
            static_cast<size_t>(layout_.pictureLeft())) *
           Image::kBytesPerPixel;
}

#if KOVARO_GL_LAYER

void FrameReader::createBuffers() { direct_.assign(frameBytes_, 0); }

void FrameReader::start() {
    if (direct_.empty()) {
        createBuffers();
    }
    // The program sets no pack state anywhere, so the default row length is what to leave.
    glPixelStorei(GL_PACK_ROW_LENGTH, layout_.frameWidth());
    glReadPixels(0, 0, layout_.pictureWidth(), layout_.pictureHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 direct_.data() + pictureOffset());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    ++inFlight_;
}

bool FrameReader::collectOldest(uint8_t* target) {
    std::memcpy(target, direct_.data(), frameBytes_);
    --inFlight_;
    return true;
}

void FrameReader::release() {
    inFlight_ = 0;
    direct_.clear();
}

#else

void FrameReader::createBuffers() {
    buffers_.assign(static_cast<size_t>(depth_), 0);
    glGenBuffers(depth_, buffers_.data());
    GLint saved = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &saved);
    // Zero once: the reads never touch the bars.
    const std::vector<uint8_t> black(frameBytes_, 0);
    for (const unsigned buffer : buffers_) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes_), black.data(),
                     GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(saved));
    oldest_ = 0;
    inFlight_ = 0;
}

void FrameReader::start() {
    if (buffers_.empty()) {
        createBuffers();
    }
    GLint savedRowLength = 0;
    GLint savedBuffer = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &savedRowLength);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &savedBuffer);
    glPixelStorei(GL_PACK_ROW_LENGTH, layout_.frameWidth());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[static_cast<size_t>((oldest_ + inFlight_) % depth_)]);
    // The read buffer is the back buffer, as the demo's own copies into textures rely on.
    glReadPixels(0, 0, layout_.pictureWidth(), layout_.pictureHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 reinterpret_cast<void*>(pictureOffset()));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(savedBuffer));
    glPixelStorei(GL_PACK_ROW_LENGTH, savedRowLength);
    ++inFlight_;
}

bool FrameReader::collectOldest(uint8_t* target) {
    GLint saved = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &saved);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[static_cast<size_t>(oldest_)]);
    const void* const pixels =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frameBytes_), GL_MAP_READ_BIT);
    if (pixels != nullptr) {
        std::memcpy(target, pixels, frameBytes_);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(saved));
    oldest_ = (oldest_ + 1) % depth_;
    --inFlight_;
    return pixels != nullptr;
}

void FrameReader::release() {
    if (!buffers_.empty()) {
        glDeleteBuffers(depth_, buffers_.data());
    }
    buffers_.clear();
    oldest_ = 0;
    inFlight_ = 0;
}

#endif
