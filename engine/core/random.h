#pragma once
// The one pseudo-random source; seedable so tests and bots repeat.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : mEngine(seed) {}
    void Seed(std::uint32_t seed) {
        mEngine.seed(seed);
        mDigest = 14695981039346656037ull;
    }

    // Float between a and b, both ends included, bounds in either order.
    float Range(float a, float b);
    // Integer from a to b with b excluded; returns a when the range is empty.
    int Range(int a, int b);
    // Uniform in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    // A digest of every draw since the seed: equal digests, equal draws (replays check it).
    std::uint64_t digest() const { return mDigest; }

private:
    std::uint32_t Draw(std::uint32_t value);

    std::mt19937 mEngine;
    std::uint64_t mDigest = 14695981039346656037ull;
};

// The standard distributions are each library's own: libc++ and libstdc++ map one engine's
// numbers to different draws. These map them one way everywhere (libstdc++'s, so runs recorded
// before they existed keep their draws).
// Uniform in [0, n) for n >= 1.
std::uint32_t UniformBelow(std::mt19937& engine, std::uint32_t n);
// Uniform in [0, 1), 24 bits.
float UnitFloat(std::mt19937& engine);
// Normal with `mean` and `deviation`; one draw in two is thrown away, as a fresh
// std::normal_distribution per draw does.
float Normal(std::mt19937& engine, float mean, float deviation);

// *svc().random. The Application always sets one, so a missing one is a failed check (a test
// that did not install its source); a release build then draws from a source of its own.
Random& Rng();

}  // namespace eng
