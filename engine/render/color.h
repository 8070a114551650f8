#pragma once
// Linear RGBA colour, 0..1 per channel, as scene files write it: "#RRGGBB" or "#RRGGBBAA".
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view hex);
    // As FromHex, but bad text logs a warning naming `what` and gives `fallback`.
    static Color Parse(std::string_view hex, Color fallback, std::string_view what = {});
    // "#RRGGBBAA", channels clamped to 0..1.
    std::string ToHex() const;

    static Color Lerp(Color from, Color to, float t);  // t clamped to 0..1
    glm::vec4 vec4() const { return {r, g, b, a}; }
    static Color From(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }

    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace eng
