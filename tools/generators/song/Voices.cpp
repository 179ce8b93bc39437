/*
 * Synthesizes the song's instruments sample by sample and mixes them into the buses. A voice turns
 * its start time into a frame, then loops over its length plus any tail, advancing oscillator
 * phases, shaping the result with an envelope and adding it to the dry buffer, in many voices with
 * a scaled copy to the send. Oscillators and filters live inside one call, so notes overlap
 * freely. The noise generator is the exception: its state runs on from call to call, so adding,
 * removing or reordering noisy voices changes the noise of the ones after them.
 */
#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kMaxCutoffHz = 7000.0f;

// The generator is deterministic: the same noise every run.
uint32_t gNoiseState = 0x1234567u;

// Xorshift: a nonzero state never reaches zero, so the seed must not be 0. Dividing by 2^31 and
// subtracting 1 maps the 32-bit state to about -1 to 1.
float noise() {
    gNoiseState ^= gNoiseState << 13;
    gNoiseState ^= gNoiseState >> 17;
    gNoiseState ^= gNoiseState << 5;
    return static_cast<float>(gNoiseState) / 2147483648.0f - 1.0f;
}

// Chamberlin state-variable filter, low-pass output.
struct LowPass {
    float low = 0.0f;
    float band = 0.0f;
    // Here resonance is the damping: a smaller value feeds back less of band and rings more at the
    // cutoff. The cutoff cap keeps f at or below about 0.96, since this filter becomes unstable as
    // f grows. The order matters: low moves with the previous band, and high then uses the new
    // low.
    float process(float input, float cutoffHz, float resonance) {
        const float f = 2.0f * std::sin(kPi * std::min(cutoffHz, kMaxCutoffHz) / kSampleRate);
        low += f * band;
        const float high = input - low - resonance * band;
        band += f * high;
        return low;
    }
};

// Band-limited sawtooth step correction.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Saw {
    float phase = 0.0f;
    float next(float hz) {
        const float dt = hz / kSampleRate;
        const float value = 2.0f * phase - 1.0f - polyBlep(phase, dt);
        phase += dt;
        // One subtraction keeps the phase below 1 as long as hz is under the sample rate.
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
        return value;
    }
};

// Linear attack, exponential fall to the sustain level, exponential release after length.
float envelope(double t, double length, double attack, double decay, float sustain, double release) {
    if (t < 0.0) {
        return 0.0f;
    }
    float level = 0.0f;
    // Time stops at length for the attack and decay, so the release falls from whatever level was
    // reached, even in a note shorter than its attack.
    const double held = std::min(t, length);
    if (held < attack) {
        level = static_cast<float>(held / attack);
    } else {
        // With attack 0.004, decay 0.15 and sustain 0.6, the level at 0.154 s is 0.6 + 0.4 * 0.37,
        // about 0.75.
        level = sustain + (1.0f - sustain) * static_cast<float>(std::exp(-(held - attack) / decay));
    }
    if (t > length) {
        level *= static_cast<float>(std::exp(-(t - length) / release));
    }
    return level;
}

size_t framesFor(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

}  // namespace

// Twelve notes double the frequency: 69 gives 440 Hz, 57 gives 220 Hz. Fractional notes work too.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void playKick(Bus bus, double time, float level) {
    const size_t start = StereoBuffer::frameAt(time);
    float phase = 0.0f;
    for (size_t i = 0; i < framesFor(0.45); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float hz = 45.0f + 110.0f * std::exp(-t * 30.0f);
        // The pitch drops from 155 towards 45 Hz, so the phase is summed step by step; multiplying
        // the current hz by t would bend the pitch wrongly.
        phase += kTwoPi * hz / kSampleRate;
        // The click lasts 40 frames, under a millisecond, and draws noise only for those.
        const float click = i < 40 ? noise() * 0.3f * (1.0f - i / 40.0f) : 0.0f;
        const float sample = (std::sin(phase) * std::exp(-t * 7.0f) + click) * level;
        bus.dry.add(start + i, sample, sample);
    }
}

void playSnare(Bus bus, double time, float level) {
    const size_t start = StereoBuffer::frameAt(time);
    float phase = 0.0f;
    float previous = 0.0f;
    for (size_t i = 0; i < framesFor(0.3); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        phase += kTwoPi * (185.0f + 40.0f * std::exp(-t * 40.0f)) / kSampleRate;
        const float white = noise();
        // Subtracting part of the previous value favours the treble: a steady input is scaled to
        // 0.4, an alternating one to 1.6.
        const float bright = white - previous * 0.6f;
        previous = white;
        // The tone dies faster than the noise, leaving a hiss at the end.
        const float sample =
            (std::sin(phase) * 0.5f * std::exp(-t * 25.0f) + bright * 0.6f * std::exp(-t * 16.0f)) * level;
        bus.dry.add(start + i, sample, sample);
        bus.send.add(start + i, sample * 0.4f, sample * 0.4f);
    }
}

void playHat(Bus bus, double time, float level, bool open) {
    const size_t start = StereoBuffer::frameAt(time);
    const float decay = open ? 9.0f : 45.0f;
    float previous = 0.0f;
    for (size_t i = 0; i < framesFor(open ? 0.35 : 0.08); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float white = noise();
        const float high = white - previous;  // leaves only the top of the noise
        previous = white;
        const float sample = high * 0.16f * std::exp(-t * decay) * level;
        bus.dry.addPanned(start + i, sample, 0.25f);
    }
}

void playCrash(Bus bus, double time, float level) {
    const size_t start = StereoBuffer::frameAt(time);
    float previousLeft = 0.0f;
    float previousRight = 0.0f;
    for (size_t i = 0; i < framesFor(2.5); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Separate noise for each channel makes the crash wide; one shared value would put it in
        // the centre.
        const float left = noise();
        const float right = noise();
        const float fade = 0.2f * std::exp(-t * 1.8f) * level;
        bus.dry.add(start + i, (left - previousLeft) * fade, (right - previousRight) * fade);
        bus.send.add(start + i, (left - previousLeft) * fade * 0.5f, (right - previousRight) * fade * 0.5f);
        previousLeft = left;
        previousRight = right;
    }
}

void playBoom(Bus bus, double time, float level) {
    const size_t start = StereoBuffer::frameAt(time);
    float phase = 0.0f;
    for (size_t i = 0; i < framesFor(3.0); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Slides from 68 down towards 38 Hz.
        phase += kTwoPi * (38.0f + 30.0f * std::exp(-t * 4.0f)) / kSampleRate;
        const float sample = std::sin(phase) * std::exp(-t * 1.2f) * level;
        bus.dry.add(start + i, sample, sample);
        bus.send.add(start + i, sample * 0.3f, sample * 0.3f);
    }
}

void playRiser(Bus bus, double start, double end, float level) {
    const size_t first = StereoBuffer::frameAt(start);
    // The count is unsigned, so end must not lie before start.
    const size_t count = StereoBuffer::frameAt(end) - first;
    LowPass left;
    LowPass right;
    for (size_t i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        // Squaring holds the rise back: halfway the cutoff is 1800 Hz and the gain a quarter of
        // level.
        const float cutoff = 300.0f + 6000.0f * progress * progress;
        const float gain = level * progress * progress;
        bus.dry.add(first + i, left.process(noise(), cutoff, 0.5f) * gain,
                    right.process(noise(), cutoff, 0.5f) * gain);
        bus.send.add(first + i, 0.0f, 0.0f);
    }
}

void playBass(Bus bus, double time, double length, float note, float level, float cutoffHz) {
    const size_t start = StereoBuffer::frameAt(time);
    const float hz = midiToHz(note);
    Saw saw;
    LowPass filter;
    float sub = 0.0f;
    for (size_t i = 0; i < framesFor(length + 0.1); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float amp = envelope(t, length, 0.004, 0.15, 0.6f, 0.03);
        // Starts at three times cutoffHz and settles to it, giving the note a bright front; the
        // filter still caps the result.
        const float sweep = cutoffHz * (1.0f + 2.0f * std::exp(-static_cast<float>(t) * 18.0f));
        // The sine runs at the saw's own pitch and strengthens its fundamental.
        sub += kTwoPi * hz / kSampleRate;
        const float raw = saw.next(hz) * 0.6f + std::sin(sub) * 0.7f;
        const float sample = filter.process(raw, sweep, 0.6f) * amp * level;
        bus.dry.add(start + i, sample, sample);
    }
}

void playPad(Bus bus, double time, double length, float note, float level, float cutoffHz, float pan) {
    const size_t start = StereoBuffer::frameAt(time);
    const float hz = midiToHz(note);
    Saw saws[3];
    // Spread starting phases keep the three saws from jumping together at the note's start.
    saws[1].phase = 0.33f;
    saws[2].phase = 0.67f;
    // Relative offsets: at 440 Hz the other two saws run at about 442 and 437.8 Hz, and their slow
    // beating thickens the sound.
    const float detune[3] = {0.0f, 0.0045f, -0.005f};
    LowPass filter;
    for (size_t i = 0; i < framesFor(length + 1.2); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float amp = envelope(t, length, 0.35, 1.0, 0.85f, 0.45);
        float raw = 0.0f;
        for (int v = 0; v < 3; ++v) {
            raw += saws[v].next(hz * (1.0f + detune[v]));
        }
        const float wobble = 1.0f + 0.15f * std::sin(static_cast<float>(t) * 1.7f);
        const float sample = filter.process(raw * 0.33f, cutoffHz * wobble, 0.8f) * amp * level;
        bus.dry.addPanned(start + i, sample, pan);
        // The send gets the opposite pan, so the pad's send signal leans away from its dry sound.
        bus.send.addPanned(start + i, sample * 0.8f, -pan);
    }
}

void playLead(Bus bus, double time, double length, float note, float level, float cutoffHz) {
    const size_t start = StereoBuffer::frameAt(time);
    const float hz = midiToHz(note);
    Saw a;
    Saw b;
    b.phase = 0.5f;
    LowPass filter;
    for (size_t i = 0; i < framesFor(length + 0.4); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float amp = envelope(t, length, 0.012, 0.25, 0.7f, 0.09);
        // Vibrato waits 0.18 s, then grows to full depth over a third of a second, so short notes
        // stay steady.
        const float vibratoDepth = std::min(1.0f, static_cast<float>(std::max(0.0, t - 0.18)) * 3.0f);
        const float vibrato = 1.0f + 0.006f * vibratoDepth * std::sin(kTwoPi * 5.5f * static_cast<float>(t));
        const float raw = a.next(hz * vibrato) * 0.5f + b.next(hz * vibrato * 1.004f) * 0.5f;
        const float opening = cutoffHz * (1.0f + 1.5f * std::exp(-static_cast<float>(t) * 6.0f));
        const float sample = filter.process(raw, opening, 0.5f) * amp * level;
        bus.dry.add(start + i, sample, sample);
        bus.send.add(start + i, sample * 0.5f, sample * 0.5f);
    }
}

void playPluck(Bus bus, double time, float note, float level, float pan, float brightness) {
    const size_t start = StereoBuffer::frameAt(time);
    const float hz = midiToHz(note);
    // A plucked string: a noise burst circulating in a damped delay line.
    const size_t period = static_cast<size_t>(kSampleRate / hz);
    std::vector<float> line(period);
    for (float& sample : line) {
        sample = noise();
    }
    float previous = 0.0f;
    for (size_t i = 0; i < framesFor(0.9); ++i) {
        const size_t at = i % period;
        const float current = line[at];
        // Blending neighbouring values wears down the treble on each trip. At brightness 1 only
        // the 0.996 loss remains; at 0.5 the damping of high partials is strongest. High notes
        // make more trips per second and so fade sooner.
        const float averaged = (current * brightness + previous * (1.0f - brightness)) * 0.996f;
        // Keeps the value as read, before the damped one replaces it in the line.
        previous = current;
        line[at] = averaged;
        const float sample = current * level * 0.5f;
        bus.dry.addPanned(start + i, sample, pan);
        bus.send.addPanned(start + i, sample * 0.6f, pan);
    }
}

void playBell(Bus bus, double time, double length, float note, float level, float pan) {
    const size_t start = StereoBuffer::frameAt(time);
    const float hz = midiToHz(note);
    float carrier = 0.0f;
    float modulator = 0.0f;
    // There is no release: length only extends how long the bell is rendered, while its decay
    // stays the same.
    for (size_t i = 0; i < framesFor(length + 2.0); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The modulator runs at 3.5 times the note, which gives partials that are not whole
        // multiples of it, as in a bell. Its index falls faster than the loudness, so the tone
        // turns purer as it fades.
        modulator += kTwoPi * hz * 3.5f / kSampleRate;
        const float index = 2.5f * std::exp(-t * 3.0f);
        carrier += kTwoPi * hz / kSampleRate;
        // The ramp reaches full level after 5 ms and avoids a click at the start.
        const float amp = std::min(1.0f, t * 200.0f) * std::exp(-t * 1.3f);
        const float sample = std::sin(carrier + index * std::sin(modulator)) * amp * level;
        bus.dry.addPanned(start + i, sample, pan);
        bus.send.addPanned(start + i, sample, -pan);
    }
}

// The delay must cover at least one frame, as it is the divisor for the slot, and feedback must
// stay below 1 in size for the echoes to die away.
void addPingPongDelay(StereoBuffer& buffer, double delaySeconds, float feedback, float mix) {
    const size_t delay = static_cast<size_t>(delaySeconds * kSampleRate);
    std::vector<float> left(delay, 0.0f);
    std::vector<float> right(delay, 0.0f);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        const size_t at = i % delay;
        // Each slot is read before it is overwritten, so it holds what was stored one delay
        // earlier, or zero during the first delay.
        const float echoLeft = left[at];
        const float echoRight = right[at];
        const float input = (buffer.left(i) + buffer.right(i)) * 0.5f;
        // Input enters the left line only, and each line feeds the other. With feedback 0.5 and
        // mix 1, a pulse of 1 in both channels returns as 1 on the left after one delay, 0.5 on
        // the right after two and 0.25 on the left after three.
        left[at] = input + echoRight * feedback;
        right[at] = echoLeft * feedback;
        // Added after the input was taken, so echoes recirculate through the lines alone.
        buffer.left(i) += echoLeft * mix;
        buffer.right(i) += echoRight * mix;
    }
}
