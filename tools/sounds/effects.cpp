// Short bright effects. Mono; each ends in silence and starts on an attack, so none clicks.
#include <cmath>

#include "tools/sounds/sounds.h"

namespace sounds {

namespace {

using synth::Midi;
using synth::Note;
using synth::Play;
using synth::Track;
using synth::Voice;
using synth::Wave;

// The modulation fades within 0.12 s while the note rings on for `decay`, so the strike is bright
// and the tail nearly a pure sine. The ratio of 3.5 is not a whole number, which puts the
// overtones off the harmonic series, as in a real bell. Designated initialisers must keep the
// order in which Voice declares its fields.
Voice Bell(float decay = 0.6f) {
    return {.wave = Wave::Sine,
            .attack = 0.002f,
            .decay = decay,
            .release = 0.05f,
            .fmRatio = 3.5f,
            .fmIndex = 2.2f,
            .fmDecay = 0.12f};
}

// Callers choose the wave and the decay; the fixed cutoff takes the edge off the upper harmonics
// of square and pulse waves.
Voice Chip(Wave wave, float decay) {
    return {.wave = wave,
            .attack = 0.002f,
            .decay = decay,
            .release = 0.03f,
            .cutoff = 5000.0f,
            .resonance = 0.1f};
}

// High soft pings scattered over [from, to): the glitter on coins and gifts.
void Sparkle(Track& t, double from, double to, int count, float gain, unsigned seed) {
    static const double kScale[] = {84, 86, 88, 91, 93, 96, 98, 100};  // C major pentatonic, high
    for (int i = 0; i < count; ++i) {
        // A linear congruential step on an unsigned value, where overflow wraps by definition. A
        // fixed seed therefore gives the same glitter on each run.
        seed = seed * 1103515245u + 12345u;
        // Each ping has its own slot and is pushed late by less than half of it, so pings stay in
        // order and start before `to`. For the diamond, 0.35 s over 6 pings makes slots of 0.058
        // s, and the first starts between 0.1 and 0.129 s.
        const double at =
            from + (to - from) * (static_cast<double>(i) + (seed >> 16 & 255) / 512.0) / count;
        // Time, note and loudness come from different bits of the same seed value. In the note
        // below, the last factor is either 0.6 or 1.0.
        const double note = kScale[(seed >> 8) % 8];
        Play(t, Bell(0.08f), {at, 0.04, Midi(note), gain * (0.6f + 0.4f * ((seed >> 4) & 1))});
    }
}

// `seconds` is where the last note has been released; the track runs on past it so the
// release and reverb can die away before Finish trims what is inaudible.
Track Effect(double seconds) { return Track(seconds + 0.8, false, false); }

// Takes the track by value, so callers move theirs in and get the finished one back. Reverb comes
// before the level is set, so that its tail counts towards the peak; a reverb of 0 skips that
// step.
Track Finish(Track t, float peak, float reverb = 0.12f) {
    if (reverb > 0.0f) synth::Reverb(t, reverb, 0.5f, 0.5f);
    synth::DcBlock(t);
    // The qualifier is needed: a plain Finish(t, peak) would also match this function through its
    // default reverb.
    synth::Finish(t, peak);
    return t;
}

// Landing: a soft thump and a springy rising "boing". Plays on every bounce, so it stays
// short and sits lower in level than the pickups.
Track Jump() {
    // The last release ends at 0.2 + 0.06 = 0.26 s, inside the 0.4 s given here. Keep that true
    // when lengthening a note.
    Track t = Effect(0.4);
    Play(t,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.05f,
          .release = 0.02f,
          .pitchDrop = 14.0f,
          .pitchTime = 0.02f},
         {0.0, 0.05, 90.0, 0.8f});
    // glideTo is a ratio, so the pitch climbs from 196 Hz to about 372 Hz while the vibrato dies
    // away, which makes the spring.
    Play(t,
         {.wave = Wave::Triangle,
          .attack = 0.004f,
          .decay = 0.12f,
          .release = 0.06f,
          .glideTo = 1.9f,
          .vibratoHz = 16.0f,
          .vibratoDepth = 1.6f,
          .vibratoDecay = 0.12f,
          .cutoff = 3200.0f},
         {0.0, 0.2, 196.0, 0.9f});
    // The same spring an octave up, 392 = 2 x 196. Glide and vibrato must match the layer above,
    // or the two drift apart and stop sounding like one.
    Play(t,
         {.wave = Wave::Sine,
          .attack = 0.004f,
          .decay = 0.1f,
          .release = 0.05f,
          .glideTo = 1.9f,
          .vibratoHz = 16.0f,
          .vibratoDepth = 1.6f,
          .vibratoDecay = 0.12f},
         {0.0, 0.2, 392.0, 0.35f});
    return Finish(std::move(t), 0.55f, 0.05f);
}

// Perfect landing: a clear bell "ding" with a quieter fifth above.
Track GetPerfect() {
    Track t = Effect(1.3);
    Play(t, Bell(0.45f), {0.0, 0.9, Midi(88), 1.0f});  // E6
    Play(t, Bell(0.3f), {0.0, 0.6, Midi(95), 0.35f});  // B6
    // A plain sine an octave under the ding, 76 against 88, gives the bells some body.
    Play(t, {.wave = Wave::Sine, .attack = 0.002f, .decay = 0.6f, .release = 0.1f},
         {0.0, 0.9, Midi(76), 0.25f});
    return Finish(std::move(t), 0.7f, 0.15f);
}

// Diamond: the two-note coin chirp with glitter on top.
Track GetDiamond() {
    Track t = Effect(0.7);
    // This note lasts 0.07 s and the next starts at 0.07, so the chirp steps up without a gap.
    Play(t, Chip(Wave::Square, 0.5f), {0.0, 0.07, Midi(83), 0.5f});   // B5
    Play(t, Chip(Wave::Square, 0.18f), {0.07, 0.3, Midi(88), 0.5f});  // E6
    Play(t, Bell(0.2f), {0.07, 0.2, Midi(100), 0.25f});
    // The last argument is the seed: another value scatters the pings differently but leaves their
    // number and span alone.
    Sparkle(t, 0.1, 0.45, 6, 0.18f, 7);
    return Finish(std::move(t), 0.65f);
}

// Resize mark: a bright rising whoop.
Track GetResize() {
    Track t = Effect(0.55);
    // One voice serves both layers, with only wave and cutoff changed between them. They share the
    // glide, so 330 to 990 Hz and 495 to 1485 Hz stay a fifth apart all the way up.
    Voice up{.wave = Wave::Triangle,
             .attack = 0.01f,
             .decay = 0.25f,
             .sustain = 0.3f,
             .release = 0.12f,
             .glideTo = 3.0f,
             .cutoff = 6000.0f};
    Play(t, up, {0.0, 0.28, 330.0, 0.8f});
    up.wave = Wave::Pulse;
    up.cutoff = 3500.0f;
    Play(t, up, {0.0, 0.28, 495.0, 0.25f});
    // Starts at 0.25 s, just before the whoop ends at 0.28, so the bell caps the rise.
    Play(t, Bell(0.2f), {0.25, 0.15, Midi(93), 0.3f});
    return Finish(std::move(t), 0.65f);
}

// A fall: a low thud and a sinking "womp".
Track Relive() {
    Track t = Effect(0.9);
    // Sinks from 120 Hz to 0.35 x 120 = 42 Hz.
    Play(t,
         {.wave = Wave::Sine, .attack = 0.002f, .decay = 0.22f, .release = 0.1f, .glideTo = 0.35f},
         {0.0, 0.35, 120.0, 1.0f});
    // Noise layers in these effects pass 1.0 where pitched ones pass a frequency; their colour is
    // set by the filter, here a dull 500 Hz.
    Play(
        t,
        {.wave = Wave::Noise, .attack = 0.001f, .decay = 0.05f, .release = 0.05f, .cutoff = 500.0f},
        {0.0, 0.1, 1.0, 0.7f});
    // Enters 0.08 s late so that the thud is heard first, then falls an octave from 311 Hz.
    Play(t,
         {.wave = Wave::Triangle,
          .attack = 0.02f,
          .decay = 0.5f,
          .sustain = 0.2f,
          .release = 0.15f,
          .glideTo = 0.5f,
          .vibratoHz = 7.0f,
          .vibratoDepth = 0.4f,
          .cutoff = 1500.0f},
         {0.08, 0.45, 311.0, 0.45f});
    return Finish(std::move(t), 0.75f, 0.1f);
}

// Auto-jump: a quick climbing arpeggio with a whoosh under it.
Track GetAutoJump() {
    Track t = Effect(0.8);
    // Notes start 0.045 s apart but last 0.08 s, so neighbours overlap and the climb sounds
    // joined.
    const double notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        Play(t, Chip(Wave::Pulse, 0.12f), {0.045 * i, 0.08, Midi(notes[i]), 0.45f, 0.0f});
    // The long attack lets the noise swell under the notes while its cutoff opens from 800 to 4800
    // Hz.
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.15f,
          .decay = 0.2f,
          .release = 0.15f,
          .cutoff = 800.0f,
          .cutoffTo = 6.0f * 800.0f,
          .resonance = 0.6f},
         {0.0, 0.3, 1.0, 0.25f});
    // 0.27 is 6 x 0.045, so the bell lands as the seventh step of the arpeggio, on the next C.
    Play(t, Bell(0.35f), {0.27, 0.3, Midi(96), 0.3f});
    return Finish(std::move(t), 0.65f);
}

// Big size: a growing, opening saw sweep.
Track GetBigSize() {
    Track t = Effect(0.9);
    // The decay of 1 s is longer than the 0.45 s notes, so the level barely drops while the filter
    // opens from 300 to 4500 Hz. That opening is what makes the sound grow.
    Voice grow{.wave = Wave::Saw,
               .attack = 0.02f,
               .decay = 1.0f,
               .sustain = 0.7f,
               .release = 0.2f,
               .glideTo = 2.0f,
               .detune = 12.0f,
               .cutoff = 300.0f,
               .cutoffTo = 4500.0f,
               .resonance = 0.5f};
    Play(t, grow, {0.0, 0.45, 110.0, 0.6f});
    // 165 Hz is a fifth above 110, and the shared glide keeps that interval as both rise an
    // octave.
    Play(t, grow, {0.0, 0.45, 165.0, 0.35f});
    Play(t, Bell(0.3f), {0.42, 0.2, Midi(91), 0.4f});
    Play(t, Bell(0.3f), {0.42, 0.2, Midi(96), 0.25f});
    return Finish(std::move(t), 0.65f);
}

// Shield: a shimmering major chord.
Track GetShield() {
    Track t = Effect(1.1);
    Voice shimmer{.wave = Wave::Sine,
                  .attack = 0.03f,
                  .decay = 0.5f,
                  .release = 0.2f,
                  .fmRatio = 2.0f,
                  .fmIndex = 0.8f,
                  .fmDecay = 0.4f,
                  .tremoloHz = 13.0f,
                  .tremoloDepth = 0.45f};
    const double chord[] = {72, 76, 79, 84};
    // Starts are 0.03 s apart, so the chord is rolled rather than struck. The last note is
    // released by 0.09 + 0.5 + 0.2 = 0.79 s.
    for (int i = 0; i < 4; ++i) Play(t, shimmer, {0.03 * i, 0.5, Midi(chord[i]), 0.35f});
    // Glides from the chord's lowest note up an octave to its highest, 72 to 84.
    Play(
        t,
        {.wave = Wave::Triangle, .attack = 0.01f, .decay = 0.15f, .release = 0.1f, .glideTo = 2.0f},
        {0.0, 0.15, Midi(72), 0.3f});
    return Finish(std::move(t), 0.65f, 0.2f);
}

// Shield gone: a falling arpeggio over a little crackle.
Track ShieldOver() {
    Track t = Effect(0.7);
    const double notes[] = {91, 88, 84, 79};
    for (int i = 0; i < 4; ++i)
        Play(t, Chip(Wave::Triangle, 0.1f), {0.06 * i, 0.08, Midi(notes[i]), 0.6f});
    // The band from 3000 to 9000 Hz lies above the notes themselves, the highest of which is near
    // 1570 Hz, so the crackle does not cover them.
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.001f,
          .decay = 0.08f,
          .release = 0.05f,
          .cutoff = 9000.0f,
          .highpass = 3000.0f},
         {0.0, 0.12, 1.0, 0.25f});
    return Finish(std::move(t), 0.6f);
}

// Speed-up: a rising whoosh and an upward blip.
Track GetSpeed() {
    Track t = Effect(0.65);
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.05f,
          .decay = 0.3f,
          .sustain = 0.3f,
          .release = 0.1f,
          .cutoff = 500.0f,
          .cutoffTo = 7000.0f,
          .resonance = 0.7f},
         {0.0, 0.3, 1.0, 0.5f});
    // An octave glide from 79 reaches 91, the very pitch of the bell that follows at 0.16 s.
    // Change the two together.
    Play(t,
         {.wave = Wave::Square,
          .attack = 0.003f,
          .decay = 0.12f,
          .release = 0.05f,
          .glideTo = 2.0f,
          .cutoff = 4000.0f},
         {0.02, 0.12, Midi(79), 0.35f});
    Play(t, Bell(0.2f), {0.16, 0.15, Midi(91), 0.3f});
    return Finish(std::move(t), 0.65f);
}

// Slow: a lazy falling "wow".
Track GetSlow() {
    Track t = Effect(0.8);
    // Falls to about a third of its pitch, from 660 to roughly 218 Hz.
    Play(t,
         {.wave = Wave::Triangle,
          .attack = 0.01f,
          .decay = 0.5f,
          .sustain = 0.3f,
          .release = 0.15f,
          .glideTo = 0.33f,
          .vibratoHz = 6.0f,
          .vibratoDepth = 0.5f,
          .cutoff = 2500.0f},
         {0.0, 0.45, 660.0, 0.8f});
    // A fifth above the first layer, 990 = 1.5 x 660, with the same glide and vibrato so that both
    // sink as one.
    Play(t,
         {.wave = Wave::Sine,
          .attack = 0.01f,
          .decay = 0.5f,
          .sustain = 0.3f,
          .release = 0.15f,
          .glideTo = 0.33f,
          .vibratoHz = 6.0f,
          .vibratoDepth = 0.5f},
         {0.0, 0.45, 990.0, 0.25f});
    // The cutoff closes from 4000 to 300 Hz, the reverse of the speed-up's opening sweep.
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.02f,
          .decay = 0.3f,
          .release = 0.1f,
          .cutoff = 4000.0f,
          .cutoffTo = 300.0f,
          .resonance = 0.6f},
         {0.0, 0.35, 1.0, 0.25f});
    return Finish(std::move(t), 0.65f);
}

// The filter opens at each attack and settles back towards 900 Hz with a 0.12 s decay, which gives
// every note a tongued start. Slight detune and vibrato thicken the held ones.
Voice Brass() {
    return {.wave = Wave::Saw,
            .attack = 0.02f,
            .decay = 0.4f,
            .sustain = 0.6f,
            .release = 0.12f,
            .vibratoHz = 5.5f,
            .vibratoDepth = 0.12f,
            .detune = 8.0f,
            .cutoff = 900.0f,
            .cutoffEnv = 2600.0f,
            .cutoffDecay = 0.12f,
            .resonance = 0.15f};
}

// New record: "ta-ta-ta-taaa" on a bright brass, a chord under the held note, glitter.
Track NewRecord() {
    Track t = Effect(2.4);
    const Voice brass = Brass();
    // The short notes last 0.09 s on a 0.13 s grid, so each is heard apart; the held chord falls
    // on the same grid at 3 x 0.13 = 0.39.
    Play(t, brass, {0.00, 0.09, Midi(79), 0.5f});  // G5
    Play(t, brass, {0.13, 0.09, Midi(79), 0.5f});
    Play(t, brass, {0.26, 0.09, Midi(79), 0.5f});
    Play(t, brass, {0.39, 0.9, Midi(84), 0.6f});   // C6
    Play(t, brass, {0.39, 0.9, Midi(76), 0.35f});  // E5
    Play(t, brass, {0.39, 0.9, Midi(72), 0.3f});   // C5
    // The bass sits two octaves under the C5 of the chord, 48 against 72, and is held just as
    // long.
    Play(t, {.wave = Wave::Triangle, .attack = 0.01f, .decay = 0.6f, .release = 0.2f},
         {0.39, 0.9, Midi(48), 0.5f});
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.005f,
          .decay = 0.5f,
          .release = 0.2f,
          .highpass = 5000.0f},
         {0.39, 0.6, 1.0, 0.15f});
    // The glitter begins shortly after the chord and its span closes at 1.3 s, about where the
    // held notes end at 1.29.
    Sparkle(t, 0.45, 1.3, 10, 0.15f, 3);
    return Finish(std::move(t), 0.75f, 0.2f);
}

// Gift ready: a little bell jingle.
Track GetGift() {
    Track t = Effect(1.3);
    // The last of the five is the highest and is played louder, so the jingle ends on an accent.
    const double notes[] = {84, 88, 91, 88, 96};
    for (int i = 0; i < 5; ++i)
        Play(t, Bell(0.3f), {0.09 * i, 0.2, Midi(notes[i]), i == 4 ? 0.7f : 0.5f});
    // Ticks come every 0.045 s, half the bell spacing, so every second one falls together with a
    // bell until the fourth.
    for (int i = 0; i < 8; ++i)
        Play(t,
             {.wave = Wave::Noise,
              .attack = 0.008f,
              .decay = 0.03f,
              .release = 0.02f,
              .cutoff = 9000.0f,
              .highpass = 4000.0f},
             {0.045 * i, 0.03, 1.0, 0.12f});
    return Finish(std::move(t), 0.65f, 0.18f);
}

// Gift opened: a pop, a glittering run up, a warm chord.
Track OpenGift() {
    Track t = Effect(1.8);
    Play(t,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.04f,
          .release = 0.02f,
          .pitchDrop = 18.0f,
          .pitchTime = 0.015f},
         {0.0, 0.05, 220.0, 0.9f});
    Play(t,
         {.wave = Wave::Noise,
          .attack = 0.001f,
          .decay = 0.02f,
          .release = 0.02f,
          .cutoff = 3000.0f},
         {0.0, 0.03, 1.0, 0.4f});
    // The same five-note scale as Sparkle, so the run and the glitter cannot clash. Its last note
    // starts at 0.08 + 0.315 = 0.395 s, just ahead of the chord at 0.45.
    const double run[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
    for (int i = 0; i < 10; ++i)
        Play(t, Bell(0.15f), {0.08 + 0.035 * i, 0.06, Midi(run[i]), 0.35f});
    Voice pad{.wave = Wave::Sine,
              .attack = 0.02f,
              .decay = 0.7f,
              .release = 0.3f,
              .fmRatio = 1.0f,
              .fmIndex = 1.2f,
              .fmDecay = 0.3f};
    // The four notes sound together and are released by 0.45 + 0.8 + 0.3 = 1.55 s, within the 1.8
    // s asked for above.
    for (double n : {72.0, 76.0, 79.0, 84.0}) Play(t, pad, {0.45, 0.8, Midi(n), 0.3f});
    Sparkle(t, 0.45, 1.2, 8, 0.12f, 11);
    return Finish(std::move(t), 0.7f, 0.2f);
}

// The whole countdown in one: three short beeps a second apart, then a higher "go".
Track CountDown() {
    Track t = Effect(3.8);
    // Shared by the beeps and the "go": the decay is lengthened only after the loop, so the order
    // of these lines matters.
    Voice beep{.wave = Wave::Sine,
               .attack = 0.004f,
               .decay = 0.2f,
               .sustain = 0.5f,
               .release = 0.06f,
               .fmRatio = 2.0f,
               .fmIndex = 0.6f,
               .fmDecay = 0.1f};
    for (int i = 0; i < 3; ++i) Play(t, beep, {1.0 * i, 0.14, Midi(81), 0.7f});  // A5
    beep.decay = 0.4f;
    // Starts exactly one second after the third beep, an octave above it, and is held longer so
    // that it stands out.
    Play(t, beep, {3.0, 0.35, Midi(93), 0.8f});  // A6
    Play(t, Bell(0.4f), {3.0, 0.35, Midi(88), 0.3f});
    return Finish(std::move(t), 0.65f, 0.1f);
}

}  // namespace

// Pairs each name with the function that makes it. The functions are listed and not called, so
// nothing is synthesised here.
std::vector<Recipe> Effects() {
    return {{"GetDiamond", GetDiamond}, {"GetPerfect", GetPerfect},
            {"GetResize", GetResize},   {"Jump", Jump},
            {"Relive", Relive},         {"GetAutoJump", GetAutoJump},
            {"GetBigSize", GetBigSize}, {"GetShield", GetShield},
            {"ShieldOver", ShieldOver}, {"GetSpeed", GetSpeed},
            {"GetSlow", GetSlow},       {"NewRecord", NewRecord},
            {"GetGift", GetGift},       {"OpenGift", OpenGift},
            {"CountDown", CountDown}};
}

}  // namespace sounds
