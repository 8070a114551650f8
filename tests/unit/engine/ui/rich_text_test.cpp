/*
 * Checks how marked-up text is split into runs of one style, how a Text component feeds its own
 * style into that, and which fractions its alignments stand for. Parsing starts from a base colour
 * and size, and tags that open and close properly override them for the text inside.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"

namespace eng {
namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
// The same colour as the tag #FFF71DFF: F7 is 247 and 1D is 29.
const glm::vec4 kGold{1, 247 / 255.0f, 29 / 255.0f, 1};
const glm::vec4 kHalfBlue{0, 0, 1, 128 / 255.0f};

// The defaults match the base style given to Parse below, so a case spells out only what its tags
// change.
TextRun Span(std::string text, glm::vec4 color = kWhite, int size = 20, bool bold = false) {
    return TextRun{std::move(text), color, size, bold};
}

struct ParseCase {
    std::string input;
    std::vector<TextRun> runs;
};

TEST(RichTextTest, ParsesSpansAndKeepsBadTagsLiterally) {
    // A bad tag stays in the text and does not split the run around it. A closing tag counts only
    // for the innermost open one: in "<b>x<i>y</b></i>" the </b> arrives while <i> is open, so it
    // stays literal, and <b>, never closed, does too.
    const std::vector<ParseCase> cases = {
        {"", {}},
        {"plain", {Span("plain")}},
        {"<color=#FFF71DFF>Great\n+2</color>", {Span("Great\n+2", kGold)}},
        {"a<color=#ff0000>b</color>c", {Span("a"), Span("b", kRed), Span("c")}},
        {"<color=#0000FF80>x</color>", {Span("x", kHalfBlue)}},
        {"<b>bold <size=30>big</size></b>!",
         {Span("bold ", kWhite, 20, true), Span("big", kWhite, 30, true), Span("!")}},
        {"<color=#FF0000>r<color=#FFF71DFF>g</color>r</color>",
         {Span("r", kRed), Span("g", kGold), Span("r", kRed)}},
        {"<b></b>", {}},
        // bad tags stay as written, in the surrounding style
        {"<color=#GG0000>x</color>", {Span("<color=#GG0000>x</color>")}},
        {"<color=#FF00>x</color>", {Span("<color=#FF00>x</color>")}},
        {"<size=0>x</size>", {Span("<size=0>x</size>")}},
        {"<size=abc>x</size>", {Span("<size=abc>x</size>")}},
        {"<u>x</u>", {Span("<u>x</u>")}},
        {"<b>never closed", {Span("<b>never closed")}},
        {"stray</b>", {Span("stray</b>")}},
        {"<b>a</color>b</b>", {Span("a</color>b", kWhite, 20, true)}},
        {"<b>x<i>y</b></i>", {Span("<b>x"), TextRun{"y</b>", kWhite, 20, false, true}}},
        {"1 < 2 > 0", {Span("1 < 2 > 0")}},
        {"a <b", {Span("a <b")}},
        {"<<b>x</b>", {Span("<"), Span("x", kWhite, 20, true)}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(RichText::Parse(c.input, kWhite, 20), c.runs);
    }
}

TEST(RichTextTest, TextUsesItsOwnStyleAndCanTurnMarkupOff) {
    Text t;
    t.text = "+<color=#FF0000>5</color>";
    t.color = {0, 0, 0, 1};
    t.fontSize = 32;
    EXPECT_EQ(t.runs(), (std::vector<TextRun>{{"+", {0, 0, 0, 1}, 32}, {"5", kRed, 32}}));
    t.richText = false;
    // With markup off, the whole string is one run, tags included.
    EXPECT_EQ(t.runs(), (std::vector<TextRun>{{t.text, {0, 0, 0, 1}, 32}}));
}

TEST(RichTextTest, AlignmentFractions) {
    EXPECT_EQ(Text::HorizontalFraction(Text::Alignment::UpperLeft), 0.0f);
    // The vertical fraction counts from the bottom, so upper is 1 and lower is 0.
    EXPECT_EQ(Text::VerticalFraction(Text::Alignment::UpperLeft), 1.0f);
    EXPECT_EQ(Text::HorizontalFraction(Text::Alignment::MiddleCenter), 0.5f);
    EXPECT_EQ(Text::VerticalFraction(Text::Alignment::MiddleCenter), 0.5f);
    EXPECT_EQ(Text::HorizontalFraction(Text::Alignment::LowerRight), 1.0f);
    EXPECT_EQ(Text::VerticalFraction(Text::Alignment::LowerRight), 0.0f);
}

}  // namespace
}  // namespace eng
