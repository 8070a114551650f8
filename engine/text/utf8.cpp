/*
 * Converts text between UTF-8 and UTF-32 without ever failing: malformed input turns into U+FFFD
 * and the conversion goes on. Decoding takes the sequence length from the lead byte, gathers the
 * continuation bytes and then checks the finished value. Both directions share the same test for
 * valid code points.
 */
#include "engine/text/utf8.h"

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsValidScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

}  // namespace

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    // Remembers just the first bad offset, so a badly damaged string costs one log line instead of
    // one per error.
    std::size_t firstBad = std::string_view::npos;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            extra = -1;
        }
        bool ok = extra >= 0;
        int taken = 1;
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                if (i + k >= utf8.size()) {
                    ok = false;
                    break;
                }
                const auto c = static_cast<unsigned char>(utf8[i + k]);
                if ((c & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                // Each continuation byte adds six bits. For E2 82 AC the lead leaves 2, then 0x82,
                // then 0x20AC, the euro sign.
                cp = (cp << 6) | (c & 0x3F);
                taken = k + 1;
            }
        }
        // Smallest value that needs each length, indexed by the count of continuation bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong. Testing ok first keeps an extra of
        // -1 from indexing the table.
        static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinForLength[extra] || !IsValidScalar(cp))) ok = false;
        if (!ok) {
            if (firstBad == std::string_view::npos) firstBad = i;
            out.push_back(kReplacement);
            // Resynchronise after the lead and any continuation bytes already consumed.
            i += taken > 1 ? taken : 1;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    if (firstBad != std::string_view::npos) {
        Log::Warning(Cat("text: invalid UTF-8 at byte ", firstBad, " of a ", utf8.size(),
                         "-byte string; bad bytes shown as U+FFFD"));
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view utf32) {
    std::string out;
    out.reserve(utf32.size() * 2);
    for (char32_t cp : utf32) {
        // Replaced before the length is chosen, so a surrogate is written as the three bytes of
        // U+FFFD.
        if (!IsValidScalar(cp)) cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte carries the top bits and the next byte the low six: U+00E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace eng
