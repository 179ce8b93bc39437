#pragma once

#include "StereoBuffer.h"

// Where a voice plays: the dry mix and the reverb send.
struct Bus {
    StereoBuffer& dry;
    StereoBuffer& send;
};

float midiToHz(float note);

// Drums.
void playKick(Bus bus, double time, float level);
void playSnare(Bus bus, double time, float level);
void playHat(Bus bus, double time, float level, bool open);
void playCrash(Bus bus, double time, float level);
void playBoom(Bus bus, double time, float level);
// Noise that swells and opens up from start to end, for a build-up.
void playRiser(Bus bus, double start, double end, float level);

// Pitched voices; note is a MIDI note number, length the held time in seconds.
void playBass(Bus bus, double time, double length, float note, float level, float cutoffHz);
void playPad(Bus bus, double time, double length, float note, float level, float cutoffHz, float pan);
void playLead(Bus bus, double time, double length, float note, float level, float cutoffHz);
void playPluck(Bus bus, double time, float note, float level, float pan, float brightness);
void playBell(Bus bus, double time, double length, float note, float level, float pan);

// Echoes that bounce between the channels, added to the buffer itself.
void addPingPongDelay(StereoBuffer& buffer, double delaySeconds, float feedback, float mix);
