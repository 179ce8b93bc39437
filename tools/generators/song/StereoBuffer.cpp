/*
 * Mixes mono samples or whole buffers into a pair of equally long channels by adding, so sounds
 * pile up without a limit here.
 */
#include "StereoBuffer.h"

#include <cmath>

StereoBuffer::StereoBuffer(double seconds)
    : left_(frameAt(seconds), 0.0f),
      right_(frameAt(seconds), 0.0f) {}

void StereoBuffer::addPanned(size_t index, float sample, float pan) {
    // Constant power: the centre is 3 dB down in each channel.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // Pan 0 gives 45 degrees, about 0.707 on both sides; pan -1 gives angle 0, all left.
    add(index, sample * std::cos(angle), sample * std::sin(angle));
}

void StereoBuffer::addFrom(const StereoBuffer& other, float gain) {
    for (size_t i = 0; i < frames() && i < other.frames(); ++i) {
        left_[i] += other.left_[i] * gain;
        right_[i] += other.right_[i] * gain;
    }
}
