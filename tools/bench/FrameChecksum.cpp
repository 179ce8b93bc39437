/*
 * Draws a frame at a demo time and reduces it to two FNV-1a hashes, one of the pixels read back
 * and one of the GL feedback values. Without feedback support the second stays 0. The frame is
 * drawn twice, since feedback mode produces no pixels, and both passes use the same demo time. An
 * effect's frame hashes are then chained into one, so their order matters.
 */
#include "bench/FrameChecksum.h"

#include <GL/gl.h>

#include <cinttypes>
#include <cstdio>

#include "session/HeadlessDemo.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr int kBytesPerPixel = 4;
// Room for the busiest frame's feedback: tens of thousands of primitives, twice with a glow.
constexpr size_t kFeedbackFloats = size_t{16} << 20;

}  // namespace

FrameChecksum::FrameChecksum(HeadlessDemo& session)
    : session_(session),
      pixels_(static_cast<size_t>(session.width()) * session.height() * kBytesPerPixel),
      feedback_(kFeedbackFloats) {}

uint64_t FrameChecksum::hashBytes(const void* data, size_t size, uint64_t seed) {
    const unsigned char* const bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = seed;
    for (size_t i = 0; i < size; ++i) {
        // The multiplication is meant to wrap modulo 2^64. With a size of 0 the seed comes back
        // unchanged, and passing an earlier hash as the seed continues it.
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

FrameChecksum::Hashes FrameChecksum::frameAt(uint32_t demoTime) {
    Hashes hashes;
    session_.drawFrame(demoTime);
    HeadlessDemo::finish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Must run before presenting, as the back buffer's content is undefined after a swap.
    glReadPixels(0, 0, session_.width(), session_.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    hashes.pixels = hashBytes(pixels_.data(), pixels_.size(), kFnvOffset);
    session_.present();

#ifdef KOVARO_GL_LAYER
    // Feedback mode is a desktop test tool: the fixed-function layer has none, so only the
    // pixels are hashed (the feedback hash stays 0).
    return hashes;
#else
    // GL requires the buffer to be set before feedback mode is entered.
    glFeedbackBuffer(static_cast<GLsizei>(feedback_.size()), GL_4D_COLOR_TEXTURE, feedback_.data());
    glRenderMode(GL_FEEDBACK);
    session_.drawFrame(demoTime);
    const GLint values = glRenderMode(GL_RENDER);
    hashes.feedbackOverflowed = values < 0;
    // A negative count means the values did not fit; the whole buffer is hashed then, and the flag
    // marks the hash as partial.
    const size_t used = values < 0 ? feedback_.size() : static_cast<size_t>(values);
    hashes.feedback = hashBytes(feedback_.data(), used * sizeof(float), kFnvOffset);
    return hashes;
#endif
}

uint64_t FrameChecksum::printEffect(const TimelineEntry& effect) {
    uint64_t combined = kFnvOffset;
    for (const float progress : kProgress) {
        // A window from 10000 to 20000 with progress 0.6 gives demo time 16000.
        const uint32_t demoTime =
            effect.start + static_cast<uint32_t>(static_cast<float>(effect.end - effect.start) * progress);
        const Hashes hashes = frameAt(demoTime);
        std::printf("%-10s %7u ms  pixels %016" PRIx64 "  gl %016" PRIx64 "%s\n", effect.name.c_str(),
                    demoTime, hashes.pixels, hashes.feedback,
                    hashes.feedbackOverflowed ? " (feedback buffer full)" : "");
        combined = hashBytes(&hashes.pixels, sizeof(hashes.pixels), combined);
        combined = hashBytes(&hashes.feedback, sizeof(hashes.feedback), combined);
    }
    std::printf("%-10s all        %016" PRIx64 "\n", effect.name.c_str(), combined);
    return combined;
}
