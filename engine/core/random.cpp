/*
 * Turns raw Mersenne Twister outputs into floats, integers and normal values by its own
 * arithmetic. The Range overloads draw from the member engine and pass each drawn value through
 * Draw, which folds it into the digest. The free functions advance the engine they are handed and
 * touch no digest.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/check.h"
#include "engine/core/portable_math.h"
#include "engine/core/services.h"

namespace eng {

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // Equal bounds draw nothing, so neither the engine nor the digest moves.
    if (a == b) return a;
    // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
    const float t = static_cast<float>(Draw(UniformBelow(mEngine, (1u << 24) + 1u))) /
                    static_cast<float>(1u << 24);
    const float v = a + (b - a) * t;
    return std::fmin(std::fmax(v, a), b);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Unsigned arithmetic keeps a wide range from overflowing: a = -2, b = 3 wraps round to a span
    // of 5, and adding the offset to a wraps back in the same way.
    const std::uint32_t span =
        static_cast<std::uint32_t>(b - 1) - static_cast<std::uint32_t>(a) + 1u;
    const int v = static_cast<int>(static_cast<std::uint32_t>(a) + UniformBelow(mEngine, span));
    Draw(static_cast<std::uint32_t>(v));
    return v;
}

std::uint32_t Random::Draw(std::uint32_t value) {
    mDigest = (mDigest ^ value) * 1099511628211ull;
    return value;
}

std::uint32_t UniformBelow(std::mt19937& engine, std::uint32_t n) {
    // Lemire's multiply-and-shift, rejecting the few low products that would bias it.
    std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * n;
    auto low = static_cast<std::uint32_t>(product);
    if (low < n) {
        // This is 2^32 mod n, for example 4 for n = 6. It is below n, so a low half of n or more
        // needs no division.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

float UnitFloat(std::mt19937& engine) {
    // The largest engine outputs round up to 2^32 as floats and would give exactly 1, hence the
    // step down below.
    const float u = static_cast<float>(static_cast<std::uint32_t>(engine())) / 4294967296.0f;
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

float Normal(std::mt19937& engine, float mean, float deviation) {
    // Marsaglia's polar method.
    float x = 0.0f, y = 0.0f, r2 = 0.0f;
    do {
        x = static_cast<float>(static_cast<double>(2.0f * UnitFloat(engine)) - 1.0);
        y = static_cast<float>(static_cast<double>(2.0f * UnitFloat(engine)) - 1.0);
        r2 = x * x + y * y;
    } while (r2 > 1.0f || r2 == 0.0f);
    const float mult = std::sqrt(-2.0f * pm::Log(r2) / r2);
    return y * mult * deviation + mean;
}

Random& Rng() {
    Random* random = svc().random;
    if (SKY_CHECK(random, "no random source in svc()",
                  "the Application sets one; a test installs a seeded Random in svc().random"))
        return *random;
    static Random spare;
    return spare;
}

}  // namespace eng
