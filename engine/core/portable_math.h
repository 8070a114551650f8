#pragma once
// Transcendental functions that give the same bits on every build: glibc, musl and a compiler's
// constant folding each round sin() and friends their own way, and a run that steers by them
// would replay differently in the browser. Built from + - * / and sqrt only (all exactly
// rounded), evaluated in double; the float forms are within 1 ulp of the true value. Anything
// that reaches the game's simulation uses these, not <cmath>'s.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng::pm {

double Sin(double x);  // good to ~1e-15 for |x| < 1e6; still the same bits everywhere beyond
double Cos(double x);
double Atan2(double y, double x);
double Exp2(double x);
double Log2(double x);  // NaN below 0, -inf at 0

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Asin(float x);  // NaN outside [-1, 1]
inline float Exp2(float x) { return static_cast<float>(Exp2(static_cast<double>(x))); }
inline float Log2(float x) { return static_cast<float>(Log2(static_cast<double>(x))); }
float Log(float x);
// base^power for base >= 0 (a negative base gives NaN, as the game never wants one).
float Pow(float base, float power);

// glm::angleAxis with the sines above: `angle` in radians about a unit `axis`.
glm::quat AngleAxis(float angle, glm::vec3 axis);

}  // namespace eng::pm
