#include "engine/text/ui_text_fit.h"

#include <algorithm>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

// Line height of the Latin face, in ems. Naskh and Devanagari faces reserve far more room above
// and below for stacked marks; fitting to their line box would draw Arabic, Urdu and Hindi
// labels a size or two below the English one in the same box. The marks may reach past the box
// as Latin accents do.
constexpr float kLineRoomEm = 1.362f;

}  // namespace

FittedText FitUiText(TextLayout& layout, const Text& text, std::span<const int> chain,
                     glm::vec2 box, float canvasScale, glm::vec4 baseColor) {
    static thread_local std::vector<LayoutRun> runs;
    FittedText out;
    auto layoutAt = [&](int size) {
        runs.clear();
        size = std::max(size, 1);
        std::vector<TextRun> parsed;
        if (text.richText)
            parsed = RichText::Parse(text.text, baseColor, size);
        else if (!text.text.empty())
            parsed.push_back({text.text, baseColor, size});
        for (TextRun& r : parsed)
            runs.push_back({std::move(r.text), r.color, static_cast<float>(r.size) / size, r.bold});
        const TextLayoutParams params{.fontSize = size * canvasScale,
                                      .boxWidth = box.x,
                                      .boxHeight = box.y,
                                      .align = static_cast<TextAlign>(text.alignment),
                                      .wrap = true,
                                      .lineSpacing = text.lineSpacing,
                                      .chain = chain};
        out.size = size;
        out.fontPixels = params.fontSize;
        return layout.Layout(runs, params);
    };
    if (!text.bestFit) {
        out.laid = layoutAt(text.fontSize);
        return out;
    }
    // The largest size between the limits whose layout fits the box; the smallest otherwise.
    int lo = std::max(1, std::min(text.bestFitMinSize, text.bestFitMaxSize));
    int hi = std::max(lo, text.bestFitMaxSize);
    auto fits = [&](const LaidOutText& l) {
        const float room =
            static_cast<float>(l.lines.size()) * out.fontPixels * kLineRoomEm * text.lineSpacing;
        return l.width <= box.x + 0.5f && std::min(l.height, room) <= box.y + 0.5f;
    };
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(layoutAt(mid)))
            best = mid, lo = mid + 1;
        else
            hi = mid - 1;
    }
    out.laid = layoutAt(best);
    return out;
}

}  // namespace eng
