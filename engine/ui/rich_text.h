#pragma once
// Rich-text markup into styled runs: <color=#RRGGBB> or <color=#RRGGBBAA>, <b>, <i>,
// <size=n>, each closed by its </...>. Tags nest. A tag that is malformed, unknown, closes
// something other than the innermost open tag, or is never closed is kept as literal text.
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Adjacent text of the same style is one run; empty text gives no runs.
    static std::vector<TextRun> Parse(std::string_view text, glm::vec4 color, int size);
    // "#RRGGBB" or "#RRGGBBAA" (either case); false when it is neither.
    static bool ParseColor(std::string_view hex, glm::vec4& out);
};

}  // namespace eng
