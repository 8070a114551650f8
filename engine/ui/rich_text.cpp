/*
 * Turns markup into styled runs in three passes. Tokenise cuts the string into plain text and
 * recognised tags, Parse then pairs closing tags with opening ones, and a last pass walks the
 * tokens with a stack of styles. Pairing comes before styling because an opening tag takes effect
 * only if its closing tag exists.
 */
#include "engine/ui/rich_text.h"

#include <charconv>

namespace eng {

namespace {

enum class Tag { None, Bold, Italic, Size, Color };

// raw views the caller's string, so tokens must not outlive it. It keeps the whole tag, brackets
// included, so an unmatched one can be output as written.
struct Token {
    std::string_view raw;
    Tag tag = Tag::None;  // None: plain text
    bool closing = false;
    bool matched = false;
    glm::vec4 color{1.0f};
    int size = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// Reads "<...>" content; false when it is not a tag we know, so the '<' stays literal.
bool ParseTag(std::string_view body, Token& t) {
    if (!body.empty() && body.front() == '/') {
        t.closing = true;
        body.remove_prefix(1);
        if (body == "b")
            t.tag = Tag::Bold;
        else if (body == "i")
            t.tag = Tag::Italic;
        else if (body == "size")
            t.tag = Tag::Size;
        else if (body == "color")
            t.tag = Tag::Color;
        return t.tag != Tag::None;
    }
    if (body == "b") {
        t.tag = Tag::Bold;
        return true;
    }
    if (body == "i") {
        t.tag = Tag::Italic;
        return true;
    }
    if (body.starts_with("size=")) {
        const std::string_view v = Unquote(body.substr(5));
        int n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number must use up the whole value: "12px" stops at the p and is refused, as are
        // zero and negative sizes.
        if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
        t.tag = Tag::Size;
        t.size = n;
        return true;
    }
    if (body.starts_with("color=")) {
        if (!RichText::ParseColor(Unquote(body.substr(6)), t.color)) return false;
        t.tag = Tag::Color;
        return true;
    }
    return false;
}

std::vector<Token> Tokenise(std::string_view s) {
    std::vector<Token> out;
    std::size_t textStart = 0, i = 0;
    auto flushText = [&](std::size_t end) {
        if (end > textStart) out.push_back({s.substr(textStart, end - textStart)});
    };
    while ((i = s.find('<', i)) != std::string_view::npos) {
        const std::size_t close = s.find('>', i + 1);
        // With no '>' left, no later '<' can form a tag either, so the rest is text.
        if (close == std::string_view::npos) break;
        Token t{s.substr(i, close - i + 1)};
        if (ParseTag(s.substr(i + 1, close - i - 1), t)) {
            flushText(i);
            out.push_back(t);
            i = textStart = close + 1;
        } else {
            // Moves past this '<' only, since a real tag may start inside the rejected span: in
            // "<<b>" the second '<' still opens bold.
            ++i;
        }
    }
    flushText(s.size());
    return out;
}

}  // namespace

bool RichText::ParseColor(std::string_view hex, glm::vec4& out) {
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // "#FF8000" has 7 characters, so c runs from 0 to 2 and alpha keeps its 1.0; the pair 80 gives
    // 128 / 255, about 0.5. out is written only once every digit has passed.
    for (std::size_t c = 0; c * 2 + 1 < hex.size(); ++c) {
        const int hi = HexDigit(hex[1 + c * 2]), lo = HexDigit(hex[2 + c * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::vector<TextRun> RichText::Parse(std::string_view text, glm::vec4 color, int size) {
    std::vector<Token> tokens = Tokenise(text);
    // Pair each closing tag with the innermost open one; everything unpaired is literal.
    std::vector<std::size_t> open;
    // In "<b><i>x</b></i>" the </b> meets an open <i> and stays unmatched, then </i> pairs with
    // <i>. The result is a plain "<b>" followed by an italic "x</b>".
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.tag == Tag::None) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].tag == t.tag) {
            t.matched = tokens[open.back()].matched = true;
            open.pop_back();
        }
    }

    std::vector<TextRun> runs;
    // The base style sits at the bottom. Only matched tags push and pop, and their pairs nest, so
    // it is never popped.
    std::vector<TextRun> styles{TextRun{{}, color, size}};
    auto append = [&](std::string_view s) {
        const TextRun& style = styles.back();
        TextRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->color == style.color && last->size == style.size &&
            last->bold == style.bold && last->italic == style.italic) {
            last->text += s;
        } else {
            runs.push_back(style);
            runs.back().text = std::string(s);
        }
    };
    for (const Token& t : tokens) {
        if (t.tag == Tag::None || !t.matched) {
            append(t.raw);
        } else if (t.closing) {
            styles.pop_back();
        } else {
            // Copies the enclosing style, so an inner tag changes one property and inherits the
            // others.
            TextRun s = styles.back();
            if (t.tag == Tag::Bold) s.bold = true;
            if (t.tag == Tag::Italic) s.italic = true;
            if (t.tag == Tag::Size) s.size = t.size;
            if (t.tag == Tag::Color) s.color = t.color;
            styles.push_back(s);
        }
    }
    return runs;
}

}  // namespace eng
