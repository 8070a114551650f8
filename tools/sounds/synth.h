#pragma once
// A tiny synthesiser for the game's generated sounds: band-limited oscillators, envelopes,
// noise, state-variable filters, a delay and a small reverb, rendered into float tracks.
// A track can wrap: notes running past its end continue at its start, so a music loop
// rendered that way repeats without a seam.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

double Midi(double note);  // 69 -> 440 Hz

// A stereo (or mono, when R is unused) float buffer of a fixed length.
class Track {
public:
    Track(double seconds, bool stereo, bool wrap);
    std::size_t size() const { return mL.size(); }
    bool stereo() const { return mStereo; }
    bool wraps() const { return mWrap; }
    std::vector<float>& L() { return mL; }
    std::vector<float>& R() { return mStereo ? mR : mL; }
    const std::vector<float>& L() const { return mL; }
    const std::vector<float>& R() const { return mStereo ? mR : mL; }

    // Adds a sample at index i (seconds * kRate); pan -1 left .. 1 right (equal power).
    void Add(long i, float value, float pan = 0.0f);

private:
    std::vector<float> mL, mR;
    bool mStereo, mWrap;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };

// How a note sounds. Times in seconds, frequencies in Hz, pitch offsets in semitones.
struct Voice {
    Wave wave = Wave::Sine;
    float pulseWidth = 0.25f;
    // Amplitude: linear attack, then exponential decay towards sustain (time constant),
    // released over `release` after the note's length.
    float attack = 0.005f;
    float decay = 0.3f;
    float sustain = 0.0f;
    float release = 0.05f;
    // Pitch: starts `pitchDrop` semitones off and settles over `pitchTime`; glides to
    // `glideTo` times the note frequency over the note's length when set.
    float pitchDrop = 0.0f;
    float pitchTime = 0.05f;
    float glideTo = 0.0f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // semitones
    float vibratoDecay = 0.0f;  // time constant; 0 = steady
    // Frequency modulation by a sine at fmRatio x the pitch; the index decays with fmDecay.
    float fmRatio = 0.0f;
    float fmIndex = 0.0f;
    float fmDecay = 0.2f;
    // A second oscillator `detune` cents up, mixed equally.
    float detune = 0.0f;
    // Low-pass (0 = off) whose cutoff starts `cutoffEnv` Hz higher and settles over cutoffDecay;
    // a sweep to `cutoffTo` over the note's length when set.
    float cutoff = 0.0f;
    float cutoffEnv = 0.0f;
    float cutoffDecay = 0.1f;
    float cutoffTo = 0.0f;
    float resonance = 0.2f;  // 0..0.9
    float highpass = 0.0f;   // Hz, 0 = off
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;
};

struct Note {
    double start;   // seconds
    double length;  // seconds before release
    double freq;    // Hz
    float gain = 1.0f;
    float pan = 0.0f;
};

// Renders one note into the track. Deterministic: noise is seeded from the note.
void Play(Track& track, const Voice& voice, const Note& note);

// Effects over the whole track. On a wrapping track they run twice round the loop so the
// tail of the end rings on into the start.
void Reverb(Track& track, float mix, float roomSize = 0.8f, float damping = 0.4f);
void Echo(Track& track, double seconds, float feedback, float mix);
void DcBlock(Track& track);
// Gentle saturation, then scales so the highest peak is `peak` (0..1).
void Finish(Track& track, float peak);

// 16-bit PCM RIFF/WAVE, mono or stereo as the track is.
bool WriteWav(const Track& track, const std::filesystem::path& file);

}  // namespace synth
