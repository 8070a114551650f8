/*
 * Draws floats and integers from one engine and folds each raw draw into a digest that depends on
 * their order.
 */
#include "engine/core/random.h"

#include <cmath>

namespace eng {

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // An empty range leaves engine and digest as they were.
    if (a == b) return a;
    // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
    std::uniform_int_distribution<std::uint32_t> bits(0, 1u << 24);
    // A draw of 2^23 gives t = 0.5, so Range(2, 6) gives 4.
    const float t = static_cast<float>(Draw(bits(mEngine))) / static_cast<float>(1u << 24);
    const float v = a + (b - a) * t;
    return std::fmin(std::fmax(v, a), b);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    const int v = dist(mEngine);
    Draw(static_cast<std::uint32_t>(v));
    return v;
}

std::uint32_t Random::Draw(std::uint32_t value) {
    mDigest = (mDigest ^ value) * 1099511628211ull;
    return value;
}

}  // namespace eng
