/*
 * Turns note descriptions into samples and samples into a WAV file. Play builds each note from
 * oscillator, filters and envelope and sums it into a Track through Add, so notes mix simply by
 * being played. Echo, Reverb and DcBlock then rework the whole track in place, stepping through it
 * with Circular, so they belong after the last note. Finish saturates, trims a track that does not
 * wrap and sets the peak, which makes it the last step before WriteWav. Times become sample counts
 * through kRate throughout.
 */
#include "tools/sounds/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooths the steps of saw and square waves so their high partials do not fold back.
double Blep(double t, double dt) {
    // Just after the step the correction climbs from -1 at t = 0 to 0 at t = dt. A saw at t = 0
    // becomes -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the step it grows from 0 to 1, so both sides of the jump meet in the middle.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// floor, unlike truncation, also brings negative phases into range: -0.25 becomes 0.75.
double Wrap1(double t) { return t - std::floor(t); }

// A xorshift generator. A state of 0 would stay 0 for good, so a zero seed is replaced.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        // Maps the 32-bit state onto -1..1; the midpoint 2^31 gives 0.
        return static_cast<float>(mState) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t mState;
};

// t is the phase within one cycle, 0 to 1, and dt the phase step per sample, which Blep needs to
// know how wide a sample is.
double Osc(Wave wave, double t, double dt, float pulseWidth, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * kPi * t);
        case Wave::Triangle:
            // Runs from -1 at t = 0 to 1 at t = 0.5 and back. It has no jumps, so it needs no
            // Blep.
            return 1.0 - 4.0 * std::abs(t - 0.5);
        case Wave::Saw:
            return 2.0 * t - 1.0 - Blep(t, dt);
        case Wave::Square:
            // The rising edge at 0 adds the correction and the falling edge at 0.5 subtracts it,
            // with the phase shifted so that this edge sits at 0.
            return (t < 0.5 ? 1.0 : -1.0) + Blep(t, dt) - Blep(Wrap1(t + 0.5), dt);
        case Wave::Pulse: {
            const double pw = std::clamp<double>(pulseWidth, 0.05, 0.95);
            // The falling edge is at pw: with pw = 0.3, t = 0.3 shifts to 1.0 and wraps to 0.
            return (t < pw ? 1.0 : -1.0) + Blep(t, dt) - Blep(Wrap1(t + 1.0 - pw), dt);
        }
        case Wave::Noise:
            return noise.Next();
    }
    return 0.0;
}

// Zero-delay-feedback state-variable filter (low-pass output). The coefficients follow the
// cutoff only when it has moved by a cent or so: tan() per sample is most of a note's cost.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    // The negative fc makes the first LowPass call compute the coefficients, whatever its cutoff.
    double fc = -1.0, g = 0.0, k = 0.0, a1 = 0.0;
    double LowPass(double x, double cutoff, double resonance) {
        // tan() grows without bound towards half the sample rate, so the cutoff stops at 45% of
        // it, 19845 Hz.
        cutoff = std::clamp(cutoff, 20.0, kRate * 0.45);
        if (std::abs(cutoff - fc) > fc * 0.0005) {
            fc = cutoff;
            g = std::tan(kPi * cutoff / kRate);
            // Damping: 2 without resonance, 0.1 at the 0.95 limit, and never 0, so the filter
            // cannot ring for ever. A new resonance is only picked up when the cutoff moves; Play
            // keeps it constant within a note.
            k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
            a1 = 1.0 / (1.0 + g * (g + k));
        }
        // Solves this sample's feedback directly rather than using the previous output; ic1 and
        // ic2 then carry the integrator states to the next call.
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * v1;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }
};

// Runs `step(i)` over every sample; twice round a wrapping track so filter and delay state
// carry from the end into the start. `last` tells step whether its output is kept.
template <class Step>
void Circular(const Track& track, Step step) {
    // The first of two passes only warms up the state. Both must read the same input, so a step
    // may not write to the track; the effects collect their output in separate buffers.
    const int passes = track.wraps() ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < track.size(); ++i) step(i, p == passes - 1);
}

}  // namespace

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A mono track leaves mR empty and R() returns the left buffer. mR can take its size from mL
// because mL is declared, and so built, first.
Track::Track(double seconds, bool stereo, bool wrap)
    : mL(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f),
      mR(stereo ? mL.size() : 0, 0.0f),
      mStereo(stereo),
      mWrap(wrap) {}

void Track::Add(long i, float value, float pan) {
    const long n = static_cast<long>(mL.size());
    if (n == 0) return;
    if (mWrap) {
        // In C++ the remainder keeps the sign of i: with n = 100, -130 gives -30, and adding n
        // makes it 70.
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    if (!mStereo) {
        mL[static_cast<std::size_t>(i)] += value;
        return;
    }
    // The pan becomes an angle from 0 to 90 degrees. The factor sqrt(2) makes the centre exactly 1
    // on both sides; hard left is 1.41 and 0.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    mL[static_cast<std::size_t>(i)] += static_cast<float>(value * std::cos(angle) * std::sqrt(2.0));
    mR[static_cast<std::size_t>(i)] += static_cast<float>(value * std::sin(angle) * std::sqrt(2.0));
}

void Play(Track& track, const Voice& v, const Note& note) {
    const long start = std::lround(note.start * kRate);
    // The minimum of 1 ms keeps the division by length below from hitting zero.
    const double length = std::max(note.length, 0.001);
    const long count = std::lround((length + v.release) * kRate);
    // Start and frequency form the seed, so repeated hits differ while every run renders the same.
    // Two noise notes that share both get identical noise.
    Noise noise(static_cast<std::uint32_t>(start * 2654435761u) ^
                static_cast<std::uint32_t>(note.freq * 1000.0));
    double phase = 0.0, phase2 = 0.0, modPhase = 0.0;
    Svf filter;
    double hpIn = 0.0, hpOut = 0.0;
    const double hpA = v.highpass > 0.0f ? std::exp(-2.0 * kPi * v.highpass / kRate) : 0.0;
    const double detuneRatio = std::pow(2.0, v.detune / 1200.0);

    // Linear rise to 1, then an exponential fall to sustain. With sustain 0.15, one decay time
    // after the attack gives 0.15 + 0.85 * 0.37 = 0.46. A decay of 0 holds the level at 1.
    auto level = [&](double t) {
        if (t < v.attack) return t / std::max(v.attack, 1e-4f);
        const double d = v.decay > 0.0f ? std::exp(-(t - v.attack) / v.decay) : 1.0;
        return v.sustain + (1.0 - v.sustain) * d;
    };
    // The release fades linearly from the level reached here, even in mid-attack, so there is no
    // jump: a length of 0.2 s with a 0.4 s attack releases from 0.5.
    const double levelAtRelease = level(length);

    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        double amp = t < length
                         ? level(t)
                         : levelAtRelease * (1.0 - (t - length) / std::max(v.release, 1e-4f));
        // The attack starts from zero, so only a note past its attack has ended at zero.
        if (amp <= 0.0 && t > v.attack) break;
        // A decayed note without sustain is inaudible from here on.
        if (v.sustain <= 0.0f && t > v.attack && amp < 1e-4) break;
        // A depth of 0.15 swings the gain between 1 and 0.85. It comes after the two break tests
        // so that a deep tremolo touching zero does not end the note.
        if (v.tremoloDepth > 0.0f)
            amp *= 1.0 - v.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * v.tremoloHz * t));

        double semis =
            v.pitchDrop != 0.0f ? v.pitchDrop * std::exp(-t / std::max(v.pitchTime, 1e-4f)) : 0.0;
        if (v.vibratoDepth > 0.0f) {
            const double depth = v.vibratoDecay > 0.0f
                                     ? v.vibratoDepth * std::exp(-t / v.vibratoDecay)
                                     : v.vibratoDepth;
            semis += depth * std::sin(2.0 * kPi * v.vibratoHz * t);
        }
        double f = semis != 0.0 ? note.freq * std::exp2(semis / 12.0) : note.freq;
        // Progress over the held part; it stays at 1 through the release, so glides and sweeps
        // hold their target there.
        const double along = std::min(t / length, 1.0);
        if (v.glideTo > 0.0f) f *= std::pow(static_cast<double>(v.glideTo), along);
        const double dt = f / kRate;

        double s;
        // The fm fields take effect on a sine only; other waves ignore them.
        if (v.wave == Wave::Sine && v.fmIndex > 0.0f) {
            const double index = v.fmIndex * std::exp(-t / std::max(v.fmDecay, 1e-4f));
            s = std::sin(2.0 * kPi * phase + index * std::sin(2.0 * kPi * modPhase));
            modPhase = Wrap1(modPhase + dt * v.fmRatio);
        } else {
            s = Osc(v.wave, phase, dt, v.pulseWidth, noise);
        }
        if (v.detune != 0.0f) {
            // The second oscillator goes through Osc and is therefore unmodulated even when the
            // first uses FM. Averaging keeps the sum in range.
            s = 0.5 * (s + Osc(v.wave, phase2, dt * detuneRatio, v.pulseWidth, noise));
            phase2 = Wrap1(phase2 + dt * detuneRatio);
        }
        // Adding up phase steps, rather than computing phase from t, keeps the wave continuous
        // while the pitch moves.
        phase = Wrap1(phase + dt);

        if (v.cutoff > 0.0f) {
            double fc = v.cutoff;
            // The sweep is geometric: from 400 to 1600 Hz it passes 800 halfway. The envelope is
            // then added in Hz.
            if (v.cutoffTo > 0.0f) fc *= std::pow(v.cutoffTo / v.cutoff, along);
            fc += v.cutoffEnv * std::exp(-t / std::max(v.cutoffDecay, 1e-4f));
            s = filter.LowPass(s, fc, v.resonance);
        }
        if (v.highpass > 0.0f) {
            // A one-pole high-pass: only changes in s get through, and a steady input decays to
            // zero.
            hpOut = hpA * (hpOut + s - hpIn);
            hpIn = s;
            s = hpOut;
        }
        // The envelope is applied after the filters, so their ringing fades with the note.
        track.Add(start + k, static_cast<float>(s * amp * note.gain), note.pan);
    }
}

void Reverb(Track& track, float mix, float roomSize, float damping) {
    static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses{556, 441, 341, 225};
    // The right channel's delay lines are 23 samples longer, so the two tails differ and sound
    // wide.
    constexpr int kSpread = 23;
    // A roomSize of 0.75 gives 0.91. The limit of 0.98 stays below 1, so the tail always dies out.
    const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
    const int channels = track.stereo() ? 2 : 1;
    struct Line {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    std::vector<std::vector<Line>> combs(channels), allpasses(channels);
    for (int c = 0; c < channels; ++c) {
        for (int len : kCombs) combs[c].push_back({std::vector<float>(len + c * kSpread, 0.0f)});
        for (int len : kAllpasses)
            allpasses[c].push_back({std::vector<float>(len + c * kSpread, 0.0f)});
    }
    std::vector<float> wetL(track.size()), wetR(track.stereo() ? track.size() : 0);
    Circular(track, [&](std::size_t i, bool keep) {
        const float in = (track.L()[i] + track.R()[i]) * (track.stereo() ? 0.5f : 1.0f) * 0.015f;
        for (int c = 0; c < channels; ++c) {
            float out = 0.0f;
            for (Line& l : combs[c]) {
                // A comb filter: the value written one buffer length ago is read before its slot
                // is overwritten. store is a running low-pass in the loop, so higher damping makes
                // the treble die sooner.
                const float y = l.buf[l.pos];
                l.store = y * (1.0f - damping) + l.store * damping;
                l.buf[l.pos] = in + l.store * feedback;
                l.pos = (l.pos + 1) % l.buf.size();
                out += y;
            }
            // The all-passes run in series and blur the combs' distinct repeats. The buffer must
            // be written before out is replaced, because it needs the incoming value.
            for (Line& l : allpasses[c]) {
                const float b = l.buf[l.pos];
                l.buf[l.pos] = out + b * 0.5f;
                l.pos = (l.pos + 1) % l.buf.size();
                out = b - out;
            }
            if (keep) (c == 0 ? wetL : wetR)[i] = out;
        }
    });
    const float wet = mix * 3.0f;  // freeverb's wet scale
    for (std::size_t i = 0; i < track.size(); ++i) {
        track.L()[i] += wet * wetL[i];
        if (track.stereo()) track.R()[i] += wet * wetR[i];
    }
}

void Echo(Track& track, double seconds, float feedback, float mix) {
    // At least one sample, since pos is taken modulo delay.
    const std::size_t delay = static_cast<std::size_t>(std::max(1L, std::lround(seconds * kRate)));
    const int channels = track.stereo() ? 2 : 1;
    std::vector<std::vector<float>> line(channels, std::vector<float>(delay, 0.0f));
    std::vector<std::vector<float>> wet(channels, std::vector<float>(track.size(), 0.0f));
    std::size_t pos = 0;
    Circular(track, [&](std::size_t i, bool keep) {
        // Ping-pong on stereo: each channel's echo feeds the other one.
        const float yL = line[0][pos];
        const float yR = channels == 2 ? line[1][pos] : yL;
        if (keep) {
            wet[0][i] = yL;
            if (channels == 2) wet[1][i] = yR;
        }
        // With feedback 0.3, a sound on the left only returns left after one delay at full level,
        // right after two at 0.3 and left after three at 0.09, all before mix.
        line[0][pos] = track.L()[i] + feedback * yR;
        if (channels == 2) line[1][pos] = track.R()[i] + feedback * yL;
        pos = (pos + 1) % delay;
    });
    for (std::size_t i = 0; i < track.size(); ++i) {
        track.L()[i] += mix * wet[0][i];
        if (track.stereo()) track.R()[i] += mix * wet[1][i];
    }
}

void DcBlock(Track& track) {
    for (int c = 0; c < (track.stereo() ? 2 : 1); ++c) {
        std::vector<float>& s = c == 0 ? track.L() : track.R();
        std::vector<float> out(s.size());
        double x1 = 0.0, y1 = 0.0;
        Circular(track, [&](std::size_t i, bool keep) {
            // The output follows changes but leaks away a constant offset; 0.995 puts the corner
            // near 35 Hz.
            const double y = s[i] - x1 + 0.995 * y1;
            x1 = s[i];
            y1 = y;
            if (keep) out[i] = static_cast<float>(y);
        });
        s = std::move(out);
    }
}

void Finish(Track& track, float peak) {
    auto highest = [&] {
        float m = 0.0f;
        for (float v : track.L()) m = std::max(m, std::abs(v));
        if (track.stereo())
            for (float v : track.R()) m = std::max(m, std::abs(v));
        return m;
    };
    float m = highest();
    // Silence is left as it is, since the shaping divides by m.
    if (m <= 0.0f) return;
    const float drive = 1.3f;
    const float norm = std::tanh(drive);
    auto shape = [&](std::vector<float>& s) {
        // Dividing by m first makes the saturation independent of loudness. The peak stays at 1
        // while a half-level sample rises to 0.66. One m for both channels preserves their
        // balance.
        for (float& v : s) v = std::tanh(drive * v / m) / norm;
    };
    shape(track.L());
    if (track.stereo()) shape(track.R());

    // A wrapping track keeps its length, because trimming would break the loop's timing.
    if (!track.wraps()) {
        // Drop the tail from where it stays 60 dB under the peak (the shaped peak is 1), then
        // fade the last 10 ms so the end never clicks.
        std::size_t end = track.size();
        auto loud = [&](std::size_t i) {
            return std::abs(track.L()[i]) > 1e-3f ||
                   (track.stereo() && std::abs(track.R()[i]) > 1e-3f);
        };
        while (end > 0 && !loud(end - 1)) --end;
        const std::size_t fade = std::min<std::size_t>(end, kRate / 100);
        for (std::size_t k = 0; k < fade; ++k) {
            // k counts back from the end, so the final sample is multiplied by 0.
            const float g = static_cast<float>(k) / static_cast<float>(fade);
            track.L()[end - 1 - k] *= g;
            if (track.stereo()) track.R()[end - 1 - k] *= g;
        }
        track.L().resize(end);
        if (track.stereo()) track.R().resize(end);
    }
    // Measured again because the fade may have lowered the peak; a track trimmed to one sample is
    // now silent.
    m = highest();
    if (m <= 0.0f) return;
    const float gain = peak / m;
    for (float& v : track.L()) v *= gain;
    if (track.stereo())
        for (float& v : track.R()) v *= gain;
}

bool WriteWav(const Track& track, const std::filesystem::path& file) {
    const std::uint16_t channels = track.stereo() ? 2 : 1;
    const std::uint32_t frames = static_cast<std::uint32_t>(track.size());
    const std::uint32_t dataBytes = frames * channels * 2u;
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    auto u32 = [&](std::uint32_t v) {
        // Bytes go out lowest first, as WAV requires, whatever the host's byte order.
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(v >> (8 * b)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(t[b]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes - 8 = 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(kRate);
    // Bytes per second, 176400 for stereo; the next field is the bytes per frame, 4 for stereo.
    u32(kRate * channels * 2u);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (std::size_t i = 0; i < track.size(); ++i)
        for (int c = 0; c < channels; ++c) {
            const float v = (c == 0 ? track.L() : track.R())[i];
            // Clamping comes before the conversion because a value beyond 16 bits would wrap to
            // the opposite sign. 1.0 becomes 32767 and -1.0 becomes -32767.
            const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
        }
    // Replaces an existing file. If it cannot be opened the stream is already failed, the write
    // does nothing and the result is false.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace synth
