// The ten authored tables: every key a screen looks up is there, in every language, with its
// placeholder, in the right script, and drawable by the language's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/text/font_library.h"
#include "engine/text/utf8.h"
#include "game/i18n/language_form.h"
#include "game/i18n/language_manager.h"
#include "i18n_test_support.h"

namespace {

using i18ntest::FormDir;
using i18ntest::ReadFile;

// Keys the screens look up, by screen.
const std::vector<std::string> kScreenKeys = {
    // lobby
    "Start",
    "Shop",
    "UPDATE",
    "BEST SCORE",
    "TOTAL  SCORE",
    "best score:",
    "swipe to move",
    "LEVEL ",
    // tips
    "not ready",
    "video not ready",
    "Ad not ready",
    // run: level caption, praise words
    "LEVEL PASSED",
    "great",
    "wonderful",
    "awesome",
    "perfect",
    "gorgeous",
    "terrific",
    "marvelous",
    "fabulous",
    "fantastic",
    "spectacular",
    "splendid",
    // tutorial
    "HOLD AND DRAG TO MOVE",
    "L",
    "R",
    "OK",
    // shops, item detail, random pick
    "NEW",
    "UNLOCK WITH...",
    "Purchase",
    "COST",
    "Detail",
    "Random",
    // revive
    "PICK WINNER",
    "PICK LOSER",
    "CHOOSE ONE",
    "LOSER",
    "WINNER",
    // level-passed reward
    "GET BOUNS REWARD",
    "HIT",
    "NO THANKS",
    // new record
    "Continue",
    "NewRecord",
    // seven-day login (the cells' day labels), daily gift, online reward, gift box
    "DAILY",
    "GET!",
    "Gift",
    "Day 1",
    "Day 2",
    "Day 3",
    "Day 4",
    "Day 5",
    "Day 6",
    "Day 7",
    "Daily reward",
    "Online reward",
    "TAP TO OPEN",
    "Equip now",
    // language panel
    "Language",
};
// Keys that take a value.
const std::set<std::string> kValueKeys = {"best score:", "LEVEL ", "LEVEL PASSED"};
// Checked against the image tables, which are separate from the text tables. NewRecord is also a
// screen key, so both kinds of table must hold it.
const std::vector<std::string> kImageKeys = {"NewRecord"};

// Decode turns the file's text into a raw list and Fill indexes that list by key for Find. A
// missing file is only recorded as a failure, because the ASSERT macros cannot be used in a
// function that returns a value; the caller gets a form either way.
LanguageForm ReadTable(const std::string& name) {
    LanguageForm form;
    const auto file = FormDir() / (name + ".json");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    form.Fill(LanguageForm::Decode(ReadFile(file), name), name);
    return form;
}

// The constructor fills both maps for each entry of kAllLanguages, so at(t) in the tests below
// finds an entry for any language taken from that list.
struct Tables {
    std::map<LanguageType, LanguageForm> text, image;
    Tables() {
        for (LanguageType t : kAllLanguages) {
            text[t] = ReadTable(LanguageManager::TextTableName(t));
            image[t] = ReadTable(LanguageManager::ImgTableName(t));
        }
    }
};

// The static is built on the first call and then shared read-only by the tests in this process. A
// missing table file is therefore reported inside whichever test calls this first.
const Tables& tables() {
    static const Tables t;
    return t;
}

// Counts matches that do not overlap, since the search resumes behind each hit: "xxxxxx" holds two
// "xxx", not four. The searched text must not be empty, or the position would never move on.
int Count(const std::string& s, std::string_view what) {
    int n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

// Description keys the two catalogs name, when the catalogs are there.
std::vector<std::string> CatalogKeys() {
    std::vector<std::string> keys;
    for (const char* name : {"RoleForm.json", "PlatformForm.json"}) {
        const auto file = FormDir() / name;
        // A catalog that is absent, does not parse or is not an object adds no keys, so the
        // completeness test still runs on the screen keys alone.
        if (!std::filesystem::exists(file)) continue;
        const auto json = eng::ParseJson(ReadFile(file), name);
        if (!json || !json->is_object()) continue;
        for (const auto& [id, row] : json->items()) {
            const std::string key = eng::JsonString(row, "text");
            if (!key.empty()) keys.push_back(key);
        }
    }
    return keys;
}

// Plain, unjoined letters: the basic block and the extended one that holds the extra Urdu letters.
// The gap between the ranges is mostly vowel marks, digits and punctuation.
bool IsArabicLetter(char32_t c) {
    return (c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3);
}
// Letters already in a joined shape, such as U+FEFB for lam-alef. The second range stops at
// U+FEFC, so the filler U+FEFF is not taken for a letter.
bool IsPresentationForm(char32_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

TEST(LanguageTablesTest, EveryLookedUpKeyHasATextInEveryLanguage) {
    std::vector<std::string> keys = kScreenKeys;
    for (auto& k : CatalogKeys()) keys.push_back(k);
    for (LanguageType t : kAllLanguages) {
        const LanguageForm& form = tables().text.at(t);
        for (const std::string& key : keys) {
            const std::string* target = form.Find(key);
            // Null means the key is not in the table; it is tested first so that the empty check
            // never follows a null pointer. A key with an empty text fails as well.
            EXPECT_TRUE(target && !target->empty()) << LanguageName(t) << ": \"" << key << "\"";
        }
        for (const std::string& key : kImageKeys) {
            const std::string* file = tables().image.at(t).Find(key);
            EXPECT_TRUE(file && !file->empty()) << LanguageName(t) << " image: \"" << key << "\"";
        }
    }
}

TEST(LanguageTablesTest, AllLanguagesHoldTheSameKeysWithUniqueIds) {
    const auto keysOf = [](const LanguageForm& f) {
        std::set<std::string> keys;
        for (const auto& [k, info] : f.mDicLanguage) keys.insert(k);
        return keys;
    };
    // English is the reference. Whole sets are compared, so a key that another language lacks and
    // one that only it has both fail.
    const std::set<std::string> english = keysOf(tables().text.at(LanguageType::English));
    for (LanguageType t : kAllLanguages) {
        EXPECT_EQ(keysOf(tables().text.at(t)), english) << LanguageName(t);
        EXPECT_EQ(keysOf(tables().image.at(t)).size(),
                  tables().image.at(LanguageType::English).size());
        // The decoded list must not lose entries to repeats either.
        const auto name = LanguageManager::TextTableName(t);
        // Decoded again because the filled form is keyed: two entries with the same key would
        // already have become one there.
        const Languages raw = LanguageForm::Decode(ReadFile(FormDir() / (name + ".json")), name);
        std::set<int> ids;
        for (const LanguageInfo& info : raw.languageList)
            EXPECT_TRUE(ids.insert(info.id).second) << name << " id " << info.id;
        // A repeated key makes the list longer than the set of keys: 61 entries for 60 different
        // keys would fail here.
        EXPECT_EQ(raw.languageList.size(), english.size()) << name;
    }
}

TEST(LanguageTablesTest, PlaceholdersMatchEnglishAndSurviveShaping) {
    const LanguageForm& english = tables().text.at(LanguageType::English);
    for (const auto& [key, info] : english.mDicLanguage) {
        // The two placeholder spellings are counted apart, so a translation cannot swap one for
        // the other.
        const int braces = Count(info.target, "{}");
        const int xs = Count(info.target, "xxx");
        if (kValueKeys.count(key)) {
            // Adding the counts lets a text use either spelling but not both: one "{}" plus one
            // "xxx" makes 2 and fails.
            EXPECT_EQ(braces + xs, 1) << "\"" << key << "\" takes a value";
        }
        for (LanguageType t : kAllLanguages) {
            const std::string* target = tables().text.at(t).Find(key);
            if (!target) continue;  // reported by the completeness test
            EXPECT_EQ(Count(*target, "{}"), braces) << LanguageName(t) << " \"" << key << "\"";
            EXPECT_EQ(Count(*target, "xxx"), xs) << LanguageName(t) << " \"" << key << "\"";
            // Filled after shaping: the placeholder must still be there, in order, afterwards.
            const std::string shaped = LanguageManager::Shape(t, *target);
            // Shaping puts right-to-left text into display order. A pair turned round into "}{"
            // would count as 0 here and could no longer be filled.
            EXPECT_EQ(Count(shaped, "{}"), braces)
                << LanguageName(t) << " shaped \"" << key << "\"";
            EXPECT_EQ(Count(shaped, "xxx"), xs) << LanguageName(t) << " shaped \"" << key << "\"";
        }
    }
}

TEST(LanguageTablesTest, TextsAreWrittenInTheirOwnScript) {
    // Letters that belong to one of the two right-to-left languages only: an Urdu text typed with
    // Arabic yeh, kaf or heh (or the reverse) joins and reads wrongly.
    const std::set<char32_t> arabicOnly = {0x064A, 0x0643, 0x0647, 0x0649, 0x0629};
    // In order: farsi yeh, keheh, heh goal, do-chashmi heh and yeh barree, then tteh, ddal, rreh
    // and noon ghunna.
    const std::set<char32_t> urduOnly = {0x06CC, 0x06A9, 0x06C1, 0x06BE, 0x06D2,
                                         0x0679, 0x0688, 0x0691, 0x06BA};
    for (LanguageType t : kAllLanguages) {
        for (const auto& [key, info] : tables().text.at(t).mDicLanguage) {
            // The ranges below are code points, so the text is decoded first; its UTF-8 bytes
            // could not be compared with them.
            const std::u32string s = eng::Utf8ToUtf32(info.target);
            const auto any = [&](auto pred) { return std::any_of(s.begin(), s.end(), pred); };
            const std::string where = std::string(LanguageName(t)) + " \"" + key + "\"";
            switch (t) {
                case LanguageType::Arabic:
                    // One letter is enough, so digits, placeholders and Latin parts may stand
                    // beside the Arabic script. The foreign-letter check that follows is the
                    // strict one: a single hit fails the text.
                    EXPECT_TRUE(any(IsArabicLetter)) << where;
                    EXPECT_FALSE(any([&](char32_t c) { return urduOnly.count(c) > 0; })) << where;
                    break;
                case LanguageType::Urdu:
                    EXPECT_TRUE(any(IsArabicLetter)) << where;
                    EXPECT_FALSE(any([&](char32_t c) { return arabicOnly.count(c) > 0; })) << where;
                    break;
                case LanguageType::Hindi:
                    // Single-letter arrow labels aside, Hindi is written in Devanagari.
                    EXPECT_TRUE(any([](char32_t c) { return c >= 0x0900 && c <= 0x097F; }))
                        << where;
                    break;
                case LanguageType::English:
                case LanguageType::French:
                    // Tested by what must be absent, so accented French letters, digits and
                    // punctuation pass while a text pasted from another language's table fails.
                    EXPECT_FALSE(any([](char32_t c) {
                        return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0900 && c <= 0x097F) ||
                               IsPresentationForm(c);
                    })) << where;
                    break;
            }
        }
    }
}

TEST(LanguageTablesTest, ShapedRightToLeftTextsAreAllPresentationForms) {
    for (LanguageType t : {LanguageType::Arabic, LanguageType::Urdu}) {
        for (const auto& [key, info] : tables().text.at(t).mDicLanguage) {
            const std::u32string shaped = eng::Utf8ToUtf32(LanguageManager::Shape(t, info.target));
            for (char32_t c : shaped) {
                // The lone hamza joins nothing and keeps its one form.
                EXPECT_FALSE(IsArabicLetter(c) && c != 0x0621)
                    << LanguageName(t) << " \"" << key << "\" keeps U+" << std::hex
                    << static_cast<unsigned>(c) << " unshaped";
                // Lam and alef share one glyph, and the shaper leaves this filler in the alef's
                // slot; Shape has to remove it before the text is drawn.
                EXPECT_NE(c, U'\uFEFF') << LanguageName(t) << " \"" << key << "\"";
            }
            // The loop above would also pass an empty result or one in Latin letters only, so at
            // least one joined form is required.
            EXPECT_TRUE(std::any_of(shaped.begin(), shaped.end(), IsPresentationForm)) << key;
        }
    }
}

TEST(LanguageTablesTest, EachLanguageFontDrawsEveryCharacterOfItsTexts) {
    eng::FontLibrary fonts;
    const LanguageManager defaults;  // the code's font choice, as the scene starts with
    const eng::FontChain& fallback = fonts.DefaultChain();
    // Without fallback faces, characters missing from a language's own font would fail one by one
    // below; stopping here names the cause once.
    ASSERT_FALSE(fallback.empty()) << "no fonts under " << fonts.fontDir() << " (fonts-noto-core)";
    for (LanguageType t : kAllLanguages) {
        const int font = fonts.Load(defaults.FontFor(t));
        ASSERT_GE(font, 0) << defaults.FontFor(t);
        // The language's own font goes first and the default chain follows, so the fallback faces
        // come after it in the search order.
        std::vector<int> chain = {font};
        chain.insert(chain.end(), fallback.begin(), fallback.end());
        for (const auto& [key, info] : tables().text.at(t).mDicLanguage) {
            const std::u32string shaped = eng::Utf8ToUtf32(LanguageManager::Shape(t, info.target));
            for (char32_t c : shaped) {
                // Spaces and line breaks show no ink, so no glyph is asked for.
                if (c == U' ' || c == U'\n') continue;
                // Shaped Arabic script must come from the language's own (Naskh) face: a
                // fallback face would mix letter shapes within one word.
                const bool own = IsRightToLeft(t) && IsPresentationForm(c);
                // Two rules apply. In an Arabic text U+FEFB must be in the language's own font,
                // while a digit may come from any face of the chain. For the latter, FontFor picks
                // a face and HasGlyph confirms that this face really has the character.
                const bool drawn =
                    own ? fonts.HasGlyph(font, c) : fonts.HasGlyph(fonts.FontFor(chain, c), c);
                EXPECT_TRUE(drawn) << LanguageName(t) << " \"" << key << "\": U+" << std::hex
                                   << static_cast<unsigned>(c) << " not in " << fonts.name(font);
            }
        }
    }
}

}  // namespace
