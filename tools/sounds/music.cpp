// The two music loops. Stereo, rendered on wrapping tracks: every note tail, echo and reverb
// that runs past the end rings on at the start, so the loop has no seam.
#include <cmath>

#include "tools/sounds/sounds.h"

namespace sounds {

namespace {

using synth::Midi;
using synth::Play;
using synth::Track;
using synth::Voice;
using synth::Wave;

// The tones of the four chords below are inversions lying between MIDI 57 and 67, so a chord
// change moves each tone by four semitones at most. The loops add 12 or more to the bass before
// playing it.
struct Chord {
    int bass;      // MIDI
    int tones[3];  // MIDI, middle register
};

constexpr Chord kC{36, {60, 64, 67}};
constexpr Chord kG{43, {59, 62, 67}};
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};

// beat counts from the start of the loop, not of the bar; beats is the written length.
struct Line {
    double beat, beats;
    int midi;
};

// Time in seconds of a beat at a tempo.
struct Clock {
    // At 92 BPM a beat is 60 / 92 = 0.652 s. at and len do the same sum; the names only tell
    // positions from durations at the call.
    double bpm;
    double at(double beat) const { return beat * 60.0 / bpm; }
    double len(double beats) const { return beats * 60.0 / bpm; }
};

// Modulation at the note's own pitch adds overtones that fade with fmDecay, so a note starts
// bright and mellows towards a sine. Designated initialisers must follow the field order of Voice,
// here and in the other voices.
Voice EPiano() {
    return {.wave = Wave::Sine,
            .attack = 0.005f,
            .decay = 0.9f,
            .sustain = 0.15f,
            .release = 0.25f,
            .fmRatio = 1.0f,
            .fmIndex = 1.3f,
            .fmDecay = 0.35f,
            .tremoloHz = 4.0f,
            .tremoloDepth = 0.15f};
}

Voice Bass() {
    return {.wave = Wave::Triangle,
            .attack = 0.006f,
            .decay = 0.35f,
            .sustain = 0.35f,
            .release = 0.08f,
            .cutoff = 700.0f,
            .cutoffEnv = 500.0f,
            .cutoffDecay = 0.08f};
}

// Sustain keeps its default of 0, so the note only dies away. The modulation fades with a 40 ms
// time constant, which confines the hard overtones to the strike.
Voice Marimba() {
    return {.wave = Wave::Sine,
            .attack = 0.002f,
            .decay = 0.28f,
            .release = 0.08f,
            .fmRatio = 4.0f,
            .fmIndex = 1.6f,
            .fmDecay = 0.04f};
}

// The filter starts at 900 + 2200 = 3100 Hz and closes towards 900, which makes the pluck.
Voice Pluck() {
    return {.wave = Wave::Pulse,
            .pulseWidth = 0.3f,
            .attack = 0.002f,
            .decay = 0.12f,
            .release = 0.05f,
            .cutoff = 900.0f,
            .cutoffEnv = 2200.0f,
            .cutoffDecay = 0.06f,
            .resonance = 0.2f};
}

Voice Lead() {
    return {.wave = Wave::Sine,
            .attack = 0.004f,
            .decay = 0.5f,
            .sustain = 0.25f,
            .release = 0.12f,
            .vibratoHz = 5.0f,
            .vibratoDepth = 0.1f,
            .fmRatio = 2.0f,
            .fmIndex = 1.1f,
            .fmDecay = 0.15f};
}

// The two saws, 14 cents apart, drift in and out of step about twice a second at middle C.
Voice Pad() {
    return {.wave = Wave::Saw,
            .attack = 0.4f,
            .decay = 1.0f,
            .sustain = 0.8f,
            .release = 0.6f,
            .detune = 14.0f,
            .cutoff = 1100.0f,
            .resonance = 0.1f};
}

// The pitch starts 20 semitones above 52 Hz, at about 165 Hz, and falls with a 30 ms time
// constant; that sweep gives the thump.
void Kick(Track& t, double at, float gain) {
    Play(t,
         {.wave = Wave::Sine,
          .attack = 0.002f,
          .decay = 0.12f,
          .release = 0.05f,
          .pitchDrop = 20.0f,
          .pitchTime = 0.03f},
         {at, 0.12, 52.0, gain});
}

// The two filters leave a noise band of roughly 7 to 12 kHz. Noise has no pitch, so the frequency
// of 1.0 only feeds the noise seed in Play.
void Hat(Track& t, double at, float gain, float pan) {
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.001f,
          .decay = 0.025f,
          .release = 0.02f,
          .cutoff = 12000.0f,
          .highpass = 7000.0f},
         {at, 0.03, 1.0, gain, pan});
}

void Shaker(Track& t, double at, float gain, float pan) {
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.012f,
          .decay = 0.035f,
          .release = 0.03f,
          .cutoff = 8000.0f,
          .highpass = 3500.0f},
         {at, 0.04, 1.0, gain, pan});
}

// Three bursts 9 ms apart are heard as one clap; the last decays more slowly and carries the body.
void Clap(Track& t, double at, float gain) {
    for (int i = 0; i < 3; ++i)
        Play(t,
             {.wave = Wave::Noise,
              .attack = 0.001f,
              .decay = i == 2 ? 0.09f : 0.01f,
              .release = 0.03f,
              .cutoff = 2500.0f,
              .resonance = 0.4f,
              .highpass = 700.0f},
             {at + 0.009 * i, 0.02, 1.0, gain});
}

// Each note is held for 90% of its written length, so the voice's release has room before the next
// one.
void Melody(Track& t, const Clock& c, const Voice& v, const std::vector<Line>& lines, float gain,
            float pan, int transpose = 0) {
    for (const Line& l : lines)
        Play(t, v, {c.at(l.beat), c.len(l.beats) * 0.9, Midi(l.midi + transpose), gain, pan});
}

// The echo comes first so that its repeats get reverb too, and Finish comes last because the other
// steps change the peak it sets. Call this once, after all notes are in the track.
void Master(Track& t, float reverb, double echo, float peak) {
    if (echo > 0.0) synth::Echo(t, echo, 0.3f, 0.18f);
    synth::Reverb(t, reverb, 0.75f, 0.45f);
    synth::DcBlock(t);
    synth::Finish(t, peak);
}

// Lobby: unhurried, warm electric piano, a marimba tune, a shaker. Four bars at 92 BPM.
Track BGM_Outside() {
    const Clock c{92.0};
    const Chord bars[] = {kC, kAm, kF, kG};
    // Sixteen beats are four bars, 10.43 s. The length must match the bars below: a note past it
    // is not cut but wraps onto the start.
    Track t(c.len(16), true, true);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& ch = bars[bar];
        const double b0 = bar * 4.0;
        // The three tones of each chord start 8 ms apart, like a light strum, and are spread from
        // left to right.
        for (const auto& [beat, beats] : {std::pair{0.0, 1.4}, {1.5, 0.9}, {2.5, 1.4}})
            for (int i = 0; i < 3; ++i)
                Play(t, EPiano(),
                     {c.at(b0 + beat) + 0.008 * i, c.len(beats), Midi(ch.tones[i]), 0.22f,
                      -0.4f + 0.4f * i});
        // The root, then the fifth 7 semitones above it: for C, MIDI 48 and 55.
        Play(t, Bass(), {c.at(b0), c.len(1.8), Midi(ch.bass + 12), 0.55f});
        Play(t, Bass(), {c.at(b0 + 2.5), c.len(1.3), Midi(ch.bass + 12 + 7), 0.45f});
        for (int e = 0; e < 8; ++e) Shaker(t, c.at(b0 + e * 0.5), e % 2 ? 0.18f : 0.09f, 0.35f);
        Kick(t, c.at(b0), 0.35f);
        Kick(t, c.at(b0 + 2.5), 0.2f);
    }
    const std::vector<Line> tune = {
        {0, 1, 76},      {1, 0.5, 79},  {1.5, 0.5, 81},  {2, 1, 79},   {3, 1, 76},
        {4, 1, 72},      {5, 0.5, 76},  {5.5, 0.5, 74},  {6, 1.5, 72}, {7.5, 0.5, 69},
        {8, 1, 69},      {9, 0.5, 72},  {9.5, 0.5, 74},  {10, 1, 77},  {11, 0.5, 76},
        {11.5, 0.5, 74}, {12, 1.5, 74}, {13.5, 0.5, 71}, {14, 1, 67},  {15, 1, 74},
    };
    Melody(t, c, Marimba(), tune, 0.4f, 0.15f);
    Melody(t, c, Marimba(), tune, 0.12f, -0.5f, 12);  // a faint octave for sparkle
    Master(t, 0.22f, c.len(0.75), 0.5f);
    return t;
}

// In game: brighter and driving, still light. Eight bars at 124 BPM.
Track BGM_Inside() {
    const Clock c{124.0};
    const Chord bars[] = {kC, kG, kAm, kF, kC, kG, kAm, kF};
    Track t(c.len(32), true, true);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = bars[bar];
        const double b0 = bar * 4.0;
        for (int beat = 0; beat < 4; ++beat) {
            // The kick is softer on beats 1 and 3 (counted from 0), where the clap joins it.
            Kick(t, c.at(b0 + beat), beat % 2 ? 0.35f : 0.5f);
            if (beat % 2) Clap(t, c.at(b0 + beat), 0.22f);
            Hat(t, c.at(b0 + beat + 0.5), 0.16f, 0.3f);
            Hat(t, c.at(b0 + beat + 0.75), 0.06f, -0.3f);
        }
        // Eighth notes on the root, with the last of each four an octave up: for C, 48 48 48 60,
        // twice a bar.
        for (int e = 0; e < 8; ++e)
            Play(t, Bass(),
                 {c.at(b0 + e * 0.5), c.len(0.4), Midi(ch.bass + (e % 4 == 3 ? 24 : 12)),
                  e % 2 ? 0.38f : 0.5f});
        // Sixteenth arpeggio up and down the chord.
        static const int kPattern[] = {0, 1, 2, 1};
        // s % 4 walks the chord and s % 8 lifts the second group of four by an octave. For C: 60
        // 64 67 64 72 76 79 76, twice a bar.
        for (int s = 0; s < 16; ++s) {
            const int tone = ch.tones[kPattern[s % 4]] + (s % 8 >= 4 ? 12 : 0);
            Play(t, Pluck(),
                 {c.at(b0 + s * 0.25), c.len(0.2), Midi(tone), 0.16f, s % 2 ? 0.45f : -0.45f});
        }
        // 3.7 beats plus the 0.6 s release outlast the bar, so each chord fades out under the next
        // and the last one under the first.
        Play(t, Pad(), {c.at(b0), c.len(3.7), Midi(ch.tones[0]), 0.08f, -0.2f});
        Play(t, Pad(), {c.at(b0), c.len(3.7), Midi(ch.tones[2]), 0.08f, 0.2f});
    }
    const std::vector<Line> tune = {
        {0, 0.5, 79},    {0.5, 0.5, 76},  {1, 0.5, 79},    {1.5, 1, 84},    {2.5, 0.5, 83},
        {3, 1, 79},      {4, 0.5, 74},    {4.5, 0.5, 79},  {5, 1, 83},      {6, 0.5, 81},
        {6.5, 0.5, 79},  {7, 1, 74},      {8, 0.5, 76},    {8.5, 0.5, 81},  {9, 1, 84},
        {10, 0.5, 83},   {10.5, 0.5, 81}, {11, 1, 76},     {12, 0.5, 77},   {12.5, 0.5, 81},
        {13, 1, 84},     {14, 0.5, 81},   {14.5, 0.5, 79}, {15, 0.5, 77},   {15.5, 0.5, 79},
        {16, 1, 76},     {17, 0.5, 79},   {17.5, 0.5, 84}, {18, 1, 88},     {19, 0.5, 86},
        {19.5, 0.5, 84}, {20, 1, 83},     {21, 0.5, 86},   {21.5, 0.5, 83}, {22, 1.5, 79},
        {24, 0.5, 81},   {24.5, 0.5, 84}, {25, 1, 88},     {26, 0.5, 86},   {26.5, 0.5, 84},
        {27, 1, 83},     {28, 1, 81},     {29, 0.5, 84},   {29.5, 0.5, 81}, {30, 1, 79},
        {31, 0.5, 74},   {31.5, 0.5, 76},
    };
    Melody(t, c, Lead(), tune, 0.3f, 0.0f);
    // 0.75 beat is 0.363 s here, so the repeats land on the sixteenth grid.
    Master(t, 0.18f, c.len(0.75), 0.5f);
    return t;
}

}  // namespace

// The list holds function pointers, so nothing is rendered until the caller runs make.
std::vector<Recipe> Music() { return {{"BGM_Outside", BGM_Outside}, {"BGM_Inside", BGM_Inside}}; }

}  // namespace sounds
