/*
 * Replaces a stereo signal by its reverberation, one frame at a time. Each frame is mixed to mono
 * and sent through two filter channels, whose delay lines and positions carry over to the next
 * frame and the next call.
 */
#include "Reverb.h"

namespace {

constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr int kAllPassLengths[] = {556, 441, 341};
// Added to every right-hand line, so the first comb is 1116 samples long on the left and 1139 on
// the right.
constexpr int kStereoSpread = 23;
constexpr float kAllPassFeedback = 0.5f;
constexpr float kInputGain = 0.015f;

}  // namespace

Reverb::Reverb(float roomSize, float damping)
    : feedback_(roomSize),
      damping_(damping),
      left_(makeChannel(0)),
      right_(makeChannel(kStereoSpread)) {}

Reverb::Channel Reverb::makeChannel(int spread) {
    Channel channel;
    for (const int length : kCombLengths) {
        Comb comb;
        comb.line.assign(static_cast<size_t>(length + spread), 0.0f);
        channel.combs.push_back(comb);
    }
    for (const int length : kAllPassLengths) {
        AllPass allPass;
        allPass.line.assign(static_cast<size_t>(length + spread), 0.0f);
        channel.allPasses.push_back(allPass);
    }
    return channel;
}

float Reverb::processSample(Channel& channel, float input) {
    float sum = 0.0f;
    for (Comb& comb : channel.combs) {
        // Read before it is overwritten: this is what went in one full line length ago.
        const float delayed = comb.line[comb.index];
        // A one-pole low-pass inside the loop, so each repeat is duller than the last; higher
        // damping darkens faster.
        comb.filtered = delayed * (1.0f - damping_) + comb.filtered * damping_;
        comb.line[comb.index] = input * kInputGain + comb.filtered * feedback_;
        comb.index = (comb.index + 1) % comb.line.size();
        sum += delayed;
    }
    for (AllPass& allPass : channel.allPasses) {
        const float delayed = allPass.line[allPass.index];
        const float output = delayed - sum;
        allPass.line[allPass.index] = sum + delayed * kAllPassFeedback;
        allPass.index = (allPass.index + 1) % allPass.line.size();
        sum = output;
    }
    return sum;
}

void Reverb::process(StereoBuffer& buffer) {
    for (size_t i = 0; i < buffer.frames(); ++i) {
        // Taken before either side is written, since the output overwrites the input.
        const float input = (buffer.left(i) + buffer.right(i)) * 0.5f;
        buffer.left(i) = processSample(left_, input);
        buffer.right(i) = processSample(right_, input);
    }
}
