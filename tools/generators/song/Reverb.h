#pragma once

#include "StereoBuffer.h"

#include <vector>

// A small room: parallel damped combs into series all-passes per channel, with slightly
// different lengths left and right for width.
class Reverb {
public:
    Reverb(float roomSize, float damping);

    // Replaces the buffer's content by the reverberated signal (wet only).
    void process(StereoBuffer& buffer);

private:
    struct Comb {
        std::vector<float> line;
        size_t index = 0;
        float filtered = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t index = 0;
    };
    struct Channel {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
    };

    float processSample(Channel& channel, float input);
    static Channel makeChannel(int spread);

    float feedback_;
    float damping_;
    Channel left_;
    Channel right_;
};
