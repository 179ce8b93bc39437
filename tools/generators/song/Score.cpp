/*
 * Composes the whole song from a table of sections and renders it into a stereo buffer. Each
 * section is written bar by bar: its chord progression gives the pitches, and its style fields
 * choose the patterns for pads, bass, drums, arpeggio and melody. Notes go to a main bus or a lead
 * bus, each paired with a reverb send. After the last section the lead gets its delay, the sends
 * are reverberated, everything is summed, and the master gain, level scaling and soft limiting
 * follow.
 */
#include "Score.h"

#include "Reverb.h"
#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A root in semitones above C, from 0 to 11, and the choice between the two tone tables.
struct Chord {
    int pitchClass;  // 0 = C
    bool minor;
};

// A note of a melody within one bar: start and length in sixteenths, and which chord tone.
struct MelodyNote {
    // {8, 4, 4} starts halfway through the bar, lasts a quarter note and plays chord tone 4, the
    // tenth. Tones run from 0 to 6.
    int step;
    int length;
    int tone;
};
using Motif = std::vector<MelodyNote>;
// Four-bar phrases play motifs 0, 1, 0, 2.
struct Melody {
    Motif motifs[3];
};

enum class KickStyle { None, FourOnTheFloor, Broken, Heartbeat };
enum class BassStyle { None, Held, Eighths, Groove };
enum class SnareStyle { None, Backbeat, BuildRoll };
enum class HatStyle { None, Offbeats, Sixteenths };
enum class Voice { None, Bell, Lead };

// The tempo is not stored: it follows from fitting the bars evenly between start and end. 28
// seconds over 14 bars make 2 seconds a bar, while 29 seconds over 15 bars run slightly faster.
struct Section {
    double start;
    double end;
    int bars;
    std::vector<Chord> progression;
    int barsPerChord;
    KickStyle kick;
    SnareStyle snare;
    HatStyle hats;
    BassStyle bass;
    Voice melodyVoice;
    // Null when the section has no melody; otherwise it points to one of the constants below.
    const Melody* melody;
    int arpStep;  // sixteenths between arpeggio notes, 0 for none
    int arpFromBar;
    float padLevel;
    float padCutoffFrom;  // the pads open up through the section
    float padCutoffTo;
    // Drives more than the drums: the bass cutoff, the brightness of the arpeggio and the open
    // hats depend on it too.
    float drumLevel;
    float leadCutoff;
    bool crash;
    bool boom;
    bool riser;
};

constexpr int kA = 9;
constexpr int kC = 0;
constexpr int kD = 2;
constexpr int kE = 4;
constexpr int kF = 5;
constexpr int kFSharp = 6;
constexpr int kG = 7;

// Chord tones upwards from the root: root, third, fifth, octave, tenth, twelfth, two octaves.
constexpr int kMinorTones[] = {0, 3, 7, 12, 15, 19, 24};
// Differs from the minor table only in the third and the tenth, which are one semitone higher.
constexpr int kMajorTones[] = {0, 4, 7, 12, 16, 19, 24};

constexpr int kStepsPerBar = 16;
// The gap between the build-up and the drop, where the demo shows black frames.
constexpr double kGapStart = 101.0;
// The gap bounds serve both the section table and masterGain, so moving them shifts the notes and
// the silence together.
constexpr double kGapEnd = 101.3;
constexpr double kFinalFadeStart = 193.0;
// The level the loudest sample is scaled to before the soft limiter in renderSong, not the final
// peak.
constexpr float kPeak = 0.89f;

// Semitones from the root to a chord tone; tone 4 gives 15 in minor and 16 in major. Tones outside
// the tables are clamped to their ends.
int toneOffset(const Chord& chord, int tone) {
    const int index = std::clamp(tone, 0, 6);
    return chord.minor ? kMinorTones[index] : kMajorTones[index];
}

// The root in a register, counted from A: A sits lowest, G# highest.
float rootFrom(const Chord& chord, int lowestA) {
    // Adding 12 keeps the remainder from going negative for roots below A. From a lowest A of 45,
    // C gives 45 + (0 - 9 + 12) % 12 = 48 and G gives 55.
    return static_cast<float>(lowestA + (chord.pitchClass - kA + 12) % 12);
}

// Notes are chord tones, not fixed pitches, so a motif follows the harmony: over kMinorLoop, tone
// 3 of the first motif is an A in bar 0 and a C in bar 2.
const Melody kBellIntro{{
    {{0, 8, 3}, {8, 8, 2}},
    {{0, 4, 4}, {4, 4, 3}, {8, 8, 2}},
    {{0, 16, 1}},
}};
const Melody kExperience{{
    {{0, 3, 3}, {3, 3, 2}, {6, 2, 3}, {8, 4, 4}, {12, 4, 2}},
    {{0, 2, 4}, {2, 2, 3}, {4, 4, 2}, {8, 6, 1}, {14, 2, 2}},
    {{0, 3, 3}, {3, 3, 4}, {6, 2, 5}, {8, 8, 4}},
}};
const Melody kLight{{
    {{0, 2, 3}, {2, 2, 4}, {4, 2, 5}, {6, 2, 4}, {8, 6, 3}, {14, 2, 4}},
    {{0, 4, 5}, {4, 2, 4}, {6, 2, 3}, {8, 4, 4}, {12, 4, 2}},
    {{0, 2, 3}, {2, 2, 4}, {4, 4, 5}, {8, 8, 6}},
}};
const Melody kPurpose{{
    {{0, 6, 4}, {6, 2, 3}, {8, 4, 2}, {12, 4, 3}},
    {{0, 4, 2}, {4, 4, 3}, {8, 8, 1}},
    {{0, 2, 3}, {2, 2, 4}, {4, 2, 5}, {6, 10, 4}},
}};
const Melody kBellDeath{{
    {{0, 12, 3}, {12, 4, 2}},
    {{0, 16, 1}},
    {{0, 8, 2}, {8, 8, 0}},
}};
const Melody kLife{{
    {{0, 4, 2}, {4, 2, 3}, {6, 2, 4}, {8, 6, 5}, {14, 2, 4}},
    {{0, 6, 4}, {6, 2, 3}, {8, 8, 3}},
    {{0, 2, 3}, {2, 2, 4}, {4, 2, 5}, {6, 2, 6}, {8, 8, 5}},
}};

// Progressions repeat until the section runs out of bars, so their length need not divide the bar
// count. Fourteen bars play this one three and a half times and end on F.
const std::vector<Chord> kMinorLoop{{kA, true}, {kF, false}, {kC, false}, {kG, false}};
const std::vector<Chord> kRising{{kF, false}, {kG, false}, {kE, true}, {kA, true}};
// Over the eight bars of the build-up this ends on E major, which pulls towards the A minor that
// opens the next section.
const std::vector<Chord> kTension{{kD, true}, {kF, false}, {kG, false}, {kE, false}};
const std::vector<Chord> kDriving{{kF, false}, {kC, false}, {kG, false}, {kA, true}};
// Played at two bars a chord: the four chords fill bars 0 to 7 and bar 8 returns to A minor.
const std::vector<Chord> kMourning{{kA, true}, {kD, true}, {kA, true}, {kE, false}};
// The first chord is also the one the song ends on, since writeFinalChord takes the front of the
// progression.
const std::vector<Chord> kBright{{kA, false}, {kE, false}, {kFSharp, true}, {kD, false}};

// The values are positional and must follow the field order of Section. The sections are in
// playing order and each starts where the one before it ends, except across the gap. renderSong
// gives the last entry the final chord.
std::vector<Section> sections() {
    using K = KickStyle;
    using S = SnareStyle;
    using H = HatStyle;
    using B = BassStyle;
    return {
        // idea: pads and a bell, a soft arpeggio joins halfway.
        {0.0, 28.0, 14,    kMinorLoop, 1,       K::None, S::None, H::None, B::None, Voice::Bell, &kBellIntro,
         4,   8,    0.55f, 500.0f,     1400.0f, 0.0f,    0.0f,    false,   false,   false},
        // birth: the beat and the bass arrive.
        {28.0,    57.0,        15,         kMinorLoop,  1,           K::FourOnTheFloor,
         S::None, H::Offbeats, B::Eighths, Voice::Bell, &kBellIntro, 4,
         0,       0.5f,        1200.0f,    2000.0f,     0.7f,        0.0f,
         true,    false,       false},
        // experience: full groove and the lead.
        {57.0,
         85.0,
         14,
         kRising,
         1,
         K::FourOnTheFloor,
         S::Backbeat,
         H::Sixteenths,
         B::Groove,
         Voice::Lead,
         &kExperience,
         2,
         0,
         0.45f,
         1600.0f,
         2600.0f,
         0.85f,
         2200.0f,
         true,
         false,
         false},
        // structure: the build-up, to a dead stop at 101.0.
        {85.0,
         kGapStart,
         8,
         kTension,
         1,
         K::FourOnTheFloor,
         S::BuildRoll,
         H::Sixteenths,
         B::Eighths,
         Voice::None,
         nullptr,
         1,
         0,
         0.5f,
         900.0f,
         5000.0f,
         0.9f,
         0.0f,
         true,
         false,
         true},
        // light: the drop.
        {kGapEnd,     129.5,         14,        kMinorLoop,  1,       K::FourOnTheFloor,
         S::Backbeat, H::Sixteenths, B::Groove, Voice::Lead, &kLight, 2,
         0,           0.6f,          3000.0f,   4000.0f,     1.0f,    3200.0f,
         true,        true,          false},
        // purpose: driving on, a new line.
        {129.5,         154.0,     12,          kDriving,  1,    K::Broken, S::Backbeat,
         H::Sixteenths, B::Groove, Voice::Lead, &kPurpose, 2,    0,         0.5f,
         2400.0f,       3000.0f,   0.95f,       2600.0f,   true, false,     false},
        // death: the beat falls away, a heartbeat under dark pads.
        {154.0,   172.0,       9,           kMourning, 2,    K::Heartbeat, S::None, H::None,
         B::Held, Voice::Bell, &kBellDeath, 0,         0,    0.6f,         450.0f,  900.0f,
         0.6f,    0.0f,        false,       true,      false},
        // life: everything returns, in major, and resolves.
        {172.0,       kMusicEndSeconds,
         12,          kBright,
         1,           K::FourOnTheFloor,
         S::Backbeat, H::Sixteenths,
         B::Groove,   Voice::Lead,
         &kLife,      2,
         0,           0.65f,
         2500.0f,     4500.0f,
         1.0f,        3400.0f,
         true,        true,
         false},
    };
}

// The bars of the last section that still play the groove; the rest is the final chord.
constexpr int kLifeGrooveBars = 10;

// Writes one section's notes to the two buses. It keeps a reference to the section, which
// therefore has to outlive the writer.
class SectionWriter {
public:
    SectionWriter(const Section& section, Bus main, Bus lead, bool last)
        : section_(section),
          main_(main),
          lead_(lead),
          last_(last),
          barLength_((section.end - section.start) / section.bars) {}

    void write() {
        if (section_.crash) {
            playCrash(main_, section_.start, 0.8f);
        }
        if (section_.boom) {
            playBoom(main_, section_.start, 0.9f);
        }
        if (section_.riser) {
            // Starts two bars in and runs to the section's end; in the build-up, with bars of 2
            // seconds, that is from 89.0 to 101.0.
            playRiser(main_, section_.start + barLength_ * 2, section_.end, 0.25f);
        }
        // The bar length still comes from all 12 bars of the last section, so the final chord
        // takes over the time of the two bars left out here.
        const int grooveBars = last_ ? kLifeGrooveBars : section_.bars;
        for (int bar = 0; bar < grooveBars; ++bar) {
            writeBar(bar);
        }
        if (last_) {
            writeFinalChord(grooveBars);
        }
    }

private:
    // The time in seconds of a sixteenth within a bar. In the build-up, bar 1 step 8 is 85 + 2 *
    // 1.5 = 88.0.
    double stepTime(int bar, int step) const {
        return section_.start + barLength_ * (bar + static_cast<double>(step) / kStepsPerBar);
    }
    double steps(int count) const { return barLength_ * count / kStepsPerBar; }
    const Chord& chordOf(int bar) const {
        // The integer division holds a chord for barsPerChord bars, and the remainder starts the
        // progression again.
        const size_t index = static_cast<size_t>(bar / section_.barsPerChord) % section_.progression.size();
        return section_.progression[index];
    }
    // 0 at the section's start to 1 at its end.
    float progress(int bar) const { return static_cast<float>(bar) / static_cast<float>(section_.bars); }

    void writeBar(int bar) {
        writePads(bar);
        writeBass(bar);
        writeDrums(bar);
        writeArpeggio(bar);
        writeMelody(bar);
    }

    void writePads(int bar) {
        // A pad is struck once per chord and held, so the chord's later bars add nothing.
        if (bar % section_.barsPerChord != 0) {
            return;
        }
        const Chord& chord = chordOf(bar);
        // The cutoff moves in steps, one per chord. In the first section bar 7 of 14 gives 500 +
        // 900 * 0.5 = 950.
        const float cutoff =
            section_.padCutoffFrom + (section_.padCutoffTo - section_.padCutoffFrom) * progress(bar);
        const double length = barLength_ * section_.barsPerChord - 0.05;
        const float root = rootFrom(chord, 45) + 12.0f;
        const float pans[] = {-0.5f, 0.0f, 0.5f};
        // The first three tones make the triad, spread left, centre and right. The extra pad after
        // the loop doubles the root an octave lower, quieter and darker.
        for (int tone = 0; tone < 3; ++tone) {
            playPad(main_, stepTime(bar, 0), length, root + toneOffset(chord, tone),
                    section_.padLevel * 0.22f, cutoff, pans[tone]);
        }
        playPad(main_, stepTime(bar, 0), length, root - 12.0f, section_.padLevel * 0.12f, cutoff * 0.6f,
                0.0f);
    }

    void writeBass(int bar) {
        const float root = rootFrom(chordOf(bar), 33);
        const float level = 0.5f;
        // The bass opens up with the drums: a drum level of 0.7 gives 610, a level of 1.0 gives
        // 760.
        const float cutoff = 260.0f + 500.0f * section_.drumLevel;
        switch (section_.bass) {
            case BassStyle::None: break;
            case BassStyle::Held:
                if (bar % section_.barsPerChord == 0) {
                    playBass(main_, stepTime(bar, 0), barLength_ * section_.barsPerChord - 0.1, root, level,
                             180.0f);
                }
                break;
            case BassStyle::Eighths:
                // Notes on the beat have full level and those between are softer. Each lasts 0.8
                // of its eighth, which leaves a short gap before the next.
                for (int step = 0; step < kStepsPerBar; step += 2) {
                    playBass(main_, stepTime(bar, step), steps(2) * 0.8, root,
                             level * (step % 4 == 0 ? 1.0f : 0.8f), cutoff);
                }
                break;
            case BassStyle::Groove: {
                // Steps 6 and 14 jump up an octave. A note lasts one and a half steps, less than
                // the smallest distance of two, so notes do not run into each other.
                const int groove[] = {0, 3, 6, 8, 10, 12, 14};
                for (const int step : groove) {
                    const bool octave = step == 6 || step == 14;
                    playBass(main_, stepTime(bar, step), steps(2) * 0.75, root + (octave ? 12.0f : 0.0f),
                             level, cutoff);
                }
                break;
            }
        }
    }

    void writeDrums(int bar) {
        const float level = section_.drumLevel;
        // The first section has drum level 0 and writes no drums at all.
        if (level <= 0.0f) {
            return;
        }
        writeKicks(bar, level);
        writeSnares(bar, level);
        writeHats(bar, level);
    }

    void writeKicks(int bar, float level) {
        switch (section_.kick) {
            case KickStyle::None: break;
            case KickStyle::FourOnTheFloor:
                for (int step = 0; step < kStepsPerBar; step += 4) {
                    playKick(main_, stepTime(bar, step), level);
                }
                break;
            case KickStyle::Broken:
                for (const int step : {0, 6, 8, 11}) {
                    playKick(main_, stepTime(bar, step), level);
                }
                break;
            case KickStyle::Heartbeat:
                // Two beats three sixteenths apart, the second weaker, once per bar.
                playKick(main_, stepTime(bar, 0), level * 0.8f);
                playKick(main_, stepTime(bar, 3), level * 0.5f);
                break;
        }
    }

    void writeSnares(int bar, float level) {
        // Counted against all bars of the section. The last section stops its groove after bar 9
        // of 12, so this never holds there and the final chord comes without a fill.
        const bool lastBar = bar == section_.bars - 1;
        switch (section_.snare) {
            case SnareStyle::None:
                if (lastBar && section_.kick == KickStyle::Heartbeat) {
                    writeRoll(bar, 2, level * 0.5f, level);  // leads into the next section
                }
                break;
            case SnareStyle::Backbeat:
                playSnare(main_, stepTime(bar, 4), level * 0.8f);
                playSnare(main_, stepTime(bar, 12), level * 0.8f);
                if (lastBar) {
                    playSnare(main_, stepTime(bar, 14), level * 0.5f);
                    playSnare(main_, stepTime(bar, 15), level * 0.6f);
                }
                break;
            case SnareStyle::BuildRoll: {
                // Quarters, then eighths, then sixteenths, then thirty-seconds, getting louder.
                const int fromEnd = section_.bars - 1 - bar;
                // The distance between hits in half-sixteenths, so 8 is a quarter note. With 8
                // bars, bars 0 to 3 use 8, bars 4 and 5 use 4, bar 6 uses 2 and bar 7 uses 1.
                const int every = fromEnd >= 4 ? 8 : fromEnd >= 2 ? 4 : fromEnd == 1 ? 2 : 1;
                // Progress grows by 1 / bars from bar to bar, so each bar's starting level equals
                // the end level passed to the roll before it and the crescendo has no jumps.
                const float start = 0.35f + 0.5f * progress(bar);
                writeRoll(bar, every, level * start, level * (start + 0.5f / section_.bars));
                break;
            }
        }
    }

    // Snares every `every` half-sixteenths through the bar, from one level to another.
    void writeRoll(int bar, int every, float from, float to) {
        const int hits = 2 * kStepsPerBar;
        // A roll in quarters leaves out the downbeat and hits at 8, 16 and 24; the denser ones
        // start at 0.
        for (int hit = every == 8 ? 8 : 0; hit < hits; hit += every) {
            const float level = from + (to - from) * hit / hits;
            playSnare(main_, stepTime(bar, 0) + steps(1) * hit / 2.0, level * 0.8f);
        }
    }

    void writeHats(int bar, float level) {
        switch (section_.hats) {
            case HatStyle::None: break;
            case HatStyle::Offbeats:
                for (int step = 2; step < kStepsPerBar; step += 4) {
                    playHat(main_, stepTime(bar, step), level * 0.8f, false);
                }
                break;
            case HatStyle::Sixteenths:
                for (int step = 0; step < kStepsPerBar; ++step) {
                    // Open hats fall between the beats, and only at full drum level, which the
                    // sections starting at 101.3 and 172.0 have.
                    const bool open = step % 4 == 2 && section_.drumLevel >= 1.0f;
                    const float accent = step % 2 == 0 ? 0.8f : 0.45f;
                    playHat(main_, stepTime(bar, step), level * accent, open);
                }
                break;
        }
    }

    void writeArpeggio(int bar) {
        // Also protects the loop below, which would never advance with a step of 0.
        if (section_.arpStep == 0 || bar < section_.arpFromBar) {
            return;
        }
        const Chord& chord = chordOf(bar);
        const int pattern[] = {0, 1, 2, 3, 4, 3, 2, 1};
        const float root = rootFrom(chord, 57);
        // An arpeggio that enters late grows over four bars: entering at bar 8, it plays at 0.25,
        // 0.5, 0.75 and then full level from bar 11.
        const float fadeIn = section_.arpFromBar > 0
                                 ? std::min(1.0f, static_cast<float>(bar - section_.arpFromBar + 1) / 4.0f)
                                 : 1.0f;
        int index = 0;
        // The index restarts in each bar. A step of 4 plays only the rising tones 0 to 3, a step
        // of 2 the whole pattern up and down, and a step of 1 plays it twice.
        for (int step = 0; step < kStepsPerBar; step += section_.arpStep, ++index) {
            const float note = root + toneOffset(chord, pattern[index % 8]);
            const float pan = index % 2 == 0 ? -0.45f : 0.45f;
            const float brightness = 0.35f + 0.4f * section_.drumLevel;
            playPluck(main_, stepTime(bar, step), note, 0.28f * fadeIn, pan, brightness);
        }
    }

    void writeMelody(int bar) {
        if (section_.melodyVoice == Voice::None || section_.melody == nullptr) {
            return;
        }
        const int motifOfBar[] = {0, 1, 0, 2};
        const Motif& motif = section_.melody->motifs[motifOfBar[bar % 4]];
        const Chord& chord = chordOf(bar);
        const float root = rootFrom(chord, 57);
        for (const MelodyNote& note : motif) {
            const float pitch = root + toneOffset(chord, note.tone);
            const double time = stepTime(bar, note.step);
            // Notes stop at nine tenths of their written length, so repeated pitches are heard as
            // separate notes.
            const double length = steps(note.length) * 0.9;
            if (section_.melodyVoice == Voice::Bell) {
                // The bell sounds an octave above the written pitch and changes sides every bar.
                playBell(lead_, time, length, pitch + 12.0f, 0.16f, bar % 2 == 0 ? -0.3f : 0.3f);
            } else {
                playLead(lead_, time, length, pitch, 0.17f, section_.leadCutoff);
            }
        }
    }

    // The end: one long chord in full, ringing out to silence at the end of the music.
    void writeFinalChord(int bar) {
        const Chord& home = section_.progression.front();
        const double time = stepTime(bar, 0);
        // The held notes end half a second before the section does.
        const double length = section_.end - time - 0.5;
        playCrash(main_, time, 1.0f);
        playBoom(main_, time, 1.0f);
        playKick(main_, time, 1.0f);
        playBass(main_, time, length, rootFrom(home, 33), 0.5f, 200.0f);
        const float root = rootFrom(home, 45) + 12.0f;
        // Four pads, root to octave, panned evenly at -0.6, -0.2, 0.2 and 0.6. The lead adds the
        // tenth above them and the bell the double octave.
        for (int tone = 0; tone < 4; ++tone) {
            playPad(main_, time, length, root + toneOffset(home, tone), 0.16f, 3000.0f, -0.6f + 0.4f * tone);
        }
        playLead(lead_, time, length, root + toneOffset(home, 4), 0.16f, 3000.0f);
        playBell(lead_, time, length, root + 24.0f, 0.14f, 0.0f);
    }

    const Section& section_;
    Bus main_;
    Bus lead_;
    bool last_;
    double barLength_;
};

// The gain over the finished mix at a given time. Because it is applied after the effects, the gap
// also silences echoes and reverb tails. The ramps lie outside the gap: at 100.998 the gain is
// 0.5, at 101.0 it is 0.
float masterGain(double seconds) {
    constexpr double kRamp = 0.004;  // no click at the cuts
    if (seconds >= kGapStart && seconds < kGapEnd) {
        return 0.0f;
    }
    if (seconds >= kGapStart - kRamp && seconds < kGapStart) {
        return static_cast<float>((kGapStart - seconds) / kRamp);
    }
    if (seconds >= kGapEnd && seconds < kGapEnd + kRamp) {
        return static_cast<float>((seconds - kGapEnd) / kRamp);
    }
    if (seconds >= kMusicEndSeconds) {
        return 0.0f;
    }
    if (seconds >= kFinalFadeStart) {
        // Squaring the remaining fraction makes the fade drop quickly at first and flatten out:
        // halfway through, the gain is 0.25.
        const double left = (kMusicEndSeconds - seconds) / (kMusicEndSeconds - kFinalFadeStart);
        return static_cast<float>(left * left);
    }
    return 1.0f;
}

}  // namespace

void renderSong(StereoBuffer& out) {
    // The lead is kept apart from the main mix so that the delay touches it alone; send and
    // leadSend collect what goes to the reverb.
    StereoBuffer send(kSongSeconds);
    StereoBuffer lead(kSongSeconds);
    StereoBuffer leadSend(kSongSeconds);
    const std::vector<Section> all = sections();
    for (size_t i = 0; i < all.size(); ++i) {
        SectionWriter(all[i], Bus{out, send}, Bus{lead, leadSend}, i + 1 == all.size()).write();
    }
    // Has to come before the lead is added to the mix, or its echoes would be missing. With bars
    // of 2 seconds, 0.375 seconds is three sixteenths.
    addPingPongDelay(lead, 0.375, 0.35f, 0.35f);
    out.addFrom(lead, 1.0f);
    send.addFrom(leadSend, 1.0f);
    // Leaves only the reverberation in the send, so adding it to the mix does not double the dry
    // notes.
    Reverb(0.84f, 0.3f).process(send);
    out.addFrom(send, 1.0f);

    float peak = 0.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        // Applied before the peak is measured, so the scaling is based on what will actually be
        // heard.
        const float gain = masterGain(static_cast<double>(i) / kSampleRate);
        out.left(i) *= gain;
        out.right(i) *= gain;
        peak = std::max({peak, std::fabs(out.left(i)), std::fabs(out.right(i))});
    }
    // A silent mix keeps a scale of 1 instead of dividing by zero.
    const float scale = peak > 0.0f ? kPeak / peak : 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        // Rounds off the loud samples; dividing by tanh(1.1) keeps an input of 1 at 1. The scaled
        // peak of 0.89 comes out at about 0.94, and quieter samples are raised a little more in
        // proportion.
        out.left(i) = std::tanh(out.left(i) * scale * 1.1f) / std::tanh(1.1f);
        out.right(i) = std::tanh(out.right(i) * scale * 1.1f) / std::tanh(1.1f);
    }
}
