#include "engine/core/portable_math.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace eng::pm {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInvLn2 = 1.4426950408889634;
// pi/2 in three parts, the first two of 33 bits, so k * part is exact while |k| < 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050630396597660e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Past this the quotient no longer fits the exact reduction; the answer is then folded first
// (still the same bits everywhere, no longer accurate).
constexpr double kReduceLimit = 1.0e6;

// 1/1, 1/3 ... 1/21 and 1/0! ... 1/16!, each rounded once by the compiler (exactly, on any).
constexpr auto kOddReciprocals = [] {
    std::array<double, 11> c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = 1.0 / static_cast<double>(2 * i + 1);
    return c;
}();
constexpr auto kInverseFactorials = [] {
    std::array<double, 17> c{};
    double factorial = 1.0;  // exact up to 18!
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i > 0) factorial *= static_cast<double>(i);
        c[i] = 1.0 / factorial;
    }
    return c;
}();

// Taylor series on |r| <= pi/4: the next terms are below 1e-17.
double SinKernel(double r) {
    if (r == 0.0) return r;  // keeps the sign of a zero
    const double z = r * r;
    return r +
           r * z *
               (-1.0 / 6.0 +
                z * (1.0 / 120.0 +
                     z * (-1.0 / 5040.0 +
                          z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 +
                                                     z * (1.0 / 6227020800.0 +
                                                          z * (-1.0 / 1307674368000.0 +
                                                               z * (1.0 / 355687428096000.0))))))));
}

double CosKernel(double r) {
    const double z = r * r;
    return 1.0 +
           z * (-0.5 +
                z * (1.0 / 24.0 +
                     z * (-1.0 / 720.0 +
                          z * (1.0 / 40320.0 + z * (-1.0 / 3628800.0 +
                                                    z * (1.0 / 479001600.0 +
                                                         z * (-1.0 / 87178291200.0 +
                                                              z * (1.0 / 20922789888000.0))))))));
}

// x = k * pi/2 + r with |r| <= pi/4; returns the quadrant k mod 4.
int Reduce(double x, double& r) {
    if (std::fabs(x) > kReduceLimit) x = std::fmod(x, 2.0 * kPi);
    const double k = std::floor(x * kTwoOverPi + 0.5);
    r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    return static_cast<int>(static_cast<long>(k) & 3);
}

// sin(q * pi/2 + r) for the quadrant q in 0..3.
double SinOfQuadrant(int q, double r) {
    switch (q) {
        case 0:
            return SinKernel(r);
        case 1:
            return CosKernel(r);
        case 2:
            return -SinKernel(r);
        default:
            return -CosKernel(r);
    }
}

// atan on [0, inf): two half-angle steps bring t under tan(pi/16), where the series is short.
double AtanPositive(double t) {
    if (std::isinf(t)) return kHalfPi;
    const bool inverted = t > 1.0;
    if (inverted) t = 1.0 / t;
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double z = t * t;
    double sum = kOddReciprocals.back();
    for (std::size_t i = kOddReciprocals.size() - 1; i-- > 0;) sum = kOddReciprocals[i] - z * sum;
    const double a = 4.0 * t * sum;
    return inverted ? kHalfPi - a : a;
}

// ln of a finite x > 0, as the exponent's part and the mantissa's, so log2 keeps whole
// powers of two exact.
void LnParts(double x, int& exponent, double& lnMantissa) {
    double m = std::frexp(x, &exponent);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s), |s| <= 0.172
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double sum = kOddReciprocals.back();
    for (std::size_t i = kOddReciprocals.size() - 1; i-- > 0;) sum = kOddReciprocals[i] + z * sum;
    lnMantissa = 2.0 * s * sum;
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return x - x;
    double r = 0.0;
    const int quadrant = Reduce(x, r);
    return SinOfQuadrant(quadrant, r);
}

// cos x = sin(x + pi/2): the next quadrant of the same reduction.
double Cos(double x) {
    if (!std::isfinite(x)) return x - x;
    double r = 0.0;
    const int quadrant = Reduce(x, r);
    return SinOfQuadrant((quadrant + 1) & 3, r);
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0.0) return std::copysign(kHalfPi, y);
    if (std::isinf(x)) {
        if (std::isinf(y)) return std::copysign(x > 0.0 ? kPi / 4.0 : 3.0 * kPi / 4.0, y);
        return x > 0.0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
    }
    const double a = AtanPositive(std::fabs(y) / std::fabs(x));
    return std::copysign(x < 0.0 ? kPi - a : a, y);
}

float Asin(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(Atan2(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

double Exp2(double x) {
    if (std::isnan(x)) return x;
    if (x > 1024.0) return std::numeric_limits<double>::infinity();
    if (x < -1100.0) return 0.0;
    const double k = std::floor(x + 0.5);
    const double u = (x - k) * kLn2;  // |u| <= 0.35
    double sum = kInverseFactorials.back();
    for (std::size_t i = kInverseFactorials.size() - 1; i-- > 0;)
        sum = kInverseFactorials[i] + u * sum;
    return std::ldexp(sum, static_cast<int>(k));
}

double Log2(double x) {
    if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    int e = 0;
    double ln = 0.0;
    LnParts(x, e, ln);
    return e + ln * kInvLn2;
}

float Log(float x) {
    const double d = x;
    if (std::isnan(d) || d < 0.0) return std::numeric_limits<float>::quiet_NaN();
    if (d == 0.0) return -std::numeric_limits<float>::infinity();
    if (std::isinf(d)) return x;
    int e = 0;
    double ln = 0.0;
    LnParts(d, e, ln);
    return static_cast<float>(ln + e * kLn2);
}

float Pow(float base, float power) {
    if (base == 1.0f || power == 0.0f) return 1.0f;
    if (std::isnan(base) || std::isnan(power) || base < 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    if (base == 0.0f) return power > 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
    return static_cast<float>(Exp2(static_cast<double>(power) * Log2(static_cast<double>(base))));
}

glm::quat AngleAxis(float angle, glm::vec3 axis) {
    const float half = angle * 0.5f;
    return glm::quat(Cos(half), axis * Sin(half));
}

}  // namespace eng::pm
