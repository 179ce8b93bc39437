#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class HeadlessDemo;
struct TimelineEntry;

// Proves that a change to an effect draws the same frames: for fixed demo times it hashes the
// pixels the frame leaves in the window and, separately, everything the frame sends to the
// driver as GL feedback (every vertex after transformation, with its colour and texture
// coordinate), so a change in the calls shows even where the pixels happen to agree.
class FrameChecksum {
public:
    // Progress values inside each effect's window: fade-in, the word showing, fade-out.
    static constexpr float kProgress[] = {0.04f, 0.35f, 0.6f, 0.96f};

    struct Hashes {
        uint64_t pixels = 0;
        uint64_t feedback = 0;
        bool feedbackOverflowed = false;
    };

    explicit FrameChecksum(HeadlessDemo& session);

    Hashes frameAt(uint32_t demoTime);
    // Prints one line per frame and one per effect; returns the hash over all of them.
    uint64_t printEffect(const TimelineEntry& effect);

    static uint64_t hashBytes(const void* data, std::size_t size, uint64_t seed);

private:
    HeadlessDemo& session_;
    std::vector<unsigned char> pixels_;
    std::vector<float> feedback_;
};
