/*
 * Turns hex colour text into float channels and back, and blends colours. Parse wraps FromHex for
 * callers that need a colour whatever the text, and uses ToHex to name the fallback in its
 * warning.
 */
#include "engine/render/color.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"

namespace eng {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, so about 0.502.
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

Color Color::Parse(std::string_view hex, Color fallback, std::string_view what) {
    if (auto c = FromHex(hex)) return *c;
    Log::Warning(Cat(what.empty() ? "colour" : what, ": '", hex,
                     "' is not #RRGGBB or #RRGGBBAA — using ", fallback.ToHex()));
    return fallback;
}

std::string Color::ToHex() const {
    // Adding 0.5 rounds to the nearest byte, so a channel read by FromHex comes back unchanged:
    // 128 / 255 gives 80 again.
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

Color Color::Lerp(Color from, Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace eng
