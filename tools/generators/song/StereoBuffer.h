#pragma once

#include <cstddef>
#include <vector>

inline constexpr int kSampleRate = 44100;

// The song being rendered: two channels of float samples, mixed into by adding.
class StereoBuffer {
public:
    explicit StereoBuffer(double seconds);

    size_t frames() const { return left_.size(); }
    static size_t frameAt(double seconds) { return static_cast<size_t>(seconds * kSampleRate + 0.5); }

    // Adds one frame at index; frames past the end are dropped.
    void add(size_t index, float left, float right) {
        if (index < left_.size()) {
            left_[index] += left;
            right_[index] += right;
        }
    }
    // Adds a mono sample placed in the stereo field: pan -1 is left, 0 centre, 1 right.
    void addPanned(size_t index, float sample, float pan);

    float& left(size_t index) { return left_[index]; }
    float& right(size_t index) { return right_[index]; }
    float left(size_t index) const { return left_[index]; }
    float right(size_t index) const { return right_[index]; }

    void addFrom(const StereoBuffer& other, float gain);

private:
    std::vector<float> left_;
    std::vector<float> right_;
};
