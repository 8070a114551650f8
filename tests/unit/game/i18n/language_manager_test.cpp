// The language manager: start-up, lookups, shaping and fonts, filling, switching, bad tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/arabic_shaper.h"
#include "engine/ui/text.h"
#include "i18n_test_support.h"
#include "support/test_guard.h"

namespace {

using i18ntest::LanguageTest;
using L = LanguageType;

// Raw target of a key in the authored table of a language.
std::string Authored(L type, const std::string& key) {
    // Gives the expected text without going through a manager, reading the authored file anew.
    // Expectations therefore follow the tables when a translation is edited. The table name serves
    // as both file name and form name.
    const auto name = LanguageManager::TextTableName(type);
    LanguageForm form;
    form.Fill(
        LanguageForm::Decode(i18ntest::ReadFile(i18ntest::FormDir() / (name + ".json")), name),
        name);
    // `Find` returns null for an absent key. The marker differs from the empty string that the
    // manager gives for such a key, so a key lost from the tables fails the comparison instead of
    // matching by accident.
    const std::string* t = form.Find(key);
    return t ? *t : std::string("<missing>");
}

using LanguageManagerTest = LanguageTest;

TEST_F(LanguageManagerTest, StartTakesTheStoredLanguageOrEnglish) {
    // `stored` tells an absent key from a stored number; `value` is written only when it is true.
    struct Case {
        bool stored;
        int value;
        L expected;
        const char* log;  // expected log line, or null
    };
    // 3 and 4 name languages and are taken as they are, while 7 and -1 lie outside the range on
    // either side and fall back to English with a log line.
    const Case cases[] = {
        {false, 0, L::English, nullptr},
        {true, 3, L::Urdu, nullptr},
        {true, 4, L::Hindi, nullptr},
        // Read within the key's range, so the store's read names them.
        {true, 7, L::English, "\"LanguageType\" holds \"7\", outside what the game plays with"},
        {true, -1, L::English, "\"LanguageType\" holds \"-1\", outside what the game plays with"},
    };
    for (const Case& c : cases) {
        eng::Log::ClearRecent();
        // Removes the number stored by the case before, which would otherwise answer for a case
        // with no stored value.
        prefs().DeleteAll();
        if (c.stored) prefs().SetInt("LanguageType", c.value);
        LanguageManager* m = AddManager();
        ASSERT_EQ(LanguageManager::Instance, m);
        EXPECT_EQ(m->CurLanguageType, c.expected) << c.value;
        if (c.log) {
            EXPECT_TRUE(eng::Log::Contains(c.log)) << c.log;
        }
        EXPECT_EQ(m->mDicLanguageTxt.size(), 5u);
        EXPECT_EQ(m->mDicLanguageImg.size(), 5u);
        // Destruction takes effect at the flush. Without both steps the old manager would still be
        // `Instance`, and the next case's manager would be turned away as a second one.
        scene().Destroy(&m->node());
        scene().FlushDestroyed();
        EXPECT_EQ(LanguageManager::Instance, nullptr);
    }
}

TEST_F(LanguageManagerTest, FirstManagerWinsAndSurvivesAReload) {
    LanguageManager* first = AddManager("First");
    eng::Log::ClearRecent();
    LanguageManager* second = AddManager("Second");
    EXPECT_TRUE(eng::Log::Contains("Destroy!!!!!!!"));
    EXPECT_EQ(LanguageManager::Instance, first);
    EXPECT_TRUE(second->mDicLanguageTxt.empty()) << "a second manager reads nothing";
    scene().Reload();
    ASSERT_NE(scene().Find("First"), nullptr);
    EXPECT_EQ(LanguageManager::Instance, first);
    // The tables have to survive the reload along with the node, so a lookup is tried as well as
    // the pointer.
    EXPECT_EQ(first->GetTextLanguage(L::French, "Start"), Authored(L::French, "Start"));
}

TEST_F(LanguageManagerTest, LookupsGiveTheTableTextOrEmpty) {
    const LanguageManager* m = AddManager();
    for (L t : kAllLanguages) {
        for (const char* key : {"Start", "LEVEL ", "NO THANKS", "Unlock by diamonds"}) {
            EXPECT_EQ(m->GetTextLanguage(t, key), Authored(t, key))
                << LanguageName(t) << " " << key;
        }
        EXPECT_EQ(m->GetTextLanguage(t, "no such key"), "");
        EXPECT_EQ(m->GetTextLanguage(t, "start"), "") << "keys are case-sensitive";
        // An image lookup gives a picture name that ends in the language's code, not a text to
        // show.
        EXPECT_EQ(m->GetImgLanguage(t, "NewRecord"), "NewRecord_" + std::string(LanguageCode(t)));
        // "Start" is a key of the text tables only; the two kinds of table are searched apart.
        EXPECT_EQ(m->GetImgLanguage(t, "Start"), "");
    }
    EXPECT_EQ(m->GetTextLanguage(static_cast<L>(9), "Start"), "") << "no table for that language";
}

TEST_F(LanguageManagerTest, ShapedLookupSetsTheFontAndShapesOnlyRightToLeft) {
    LanguageManager* m = AddManager();
    struct Case {
        L language;
        // Points at the manager's own font field, so the case compares with whatever that field
        // holds.
        const std::string* font;
    };
    // Urdu shares the Arabic font and Hindi the English one, so five languages need only three
    // font fields.
    const Case cases[] = {{L::English, &m->EnFont},
                          {L::French, &m->FrFont},
                          {L::Arabic, &m->ArFont},
                          {L::Urdu, &m->ArFont},
                          {L::Hindi, &m->EnFont}};
    for (const Case& c : cases) {
        m->ChangeLanguage(c.language);
        eng::Text text;
        const std::string raw = Authored(c.language, "Language");
        // The element passed in only receives the font; putting the returned text on it is left to
        // the caller.
        const std::string shown = m->GetTextLanguage(&text, "Language");
        EXPECT_EQ(text.font, *c.font) << LanguageName(c.language);
        EXPECT_EQ(text.text, "") << "the lookup only returns the text";
        if (IsRightToLeft(c.language)) {
            EXPECT_EQ(shown, eng::ArabicShaper::ShapeArabic(std::string_view(raw)));
            // Makes sure that shaping changes this text at all; otherwise the check above would
            // also pass for an unshaped result.
            EXPECT_NE(shown, raw);
        } else {
            EXPECT_EQ(shown, raw);
        }
        EXPECT_EQ(m->GetTextLanguage(nullptr, "Language"), shown) << "no element: same text";
        eng::Text english;
        m->SetEnFont(&english);
        // Holds whichever language is current, since the call sits inside the loop over languages.
        EXPECT_EQ(english.font, m->EnFont);
    }
    // If the two fonts were equal, the font checks above could not tell a right-to-left language
    // from English.
    EXPECT_NE(m->ArFont, m->EnFont);
}

TEST_F(LanguageManagerTest, FillingReplacesBracesElseXxxElseNothing) {
    struct Case {
        const char* text;
        const char* format;
        const char* expected;
    };
    // Braces win: one pair anywhere means every pair is filled and xxx stays, as in "{} of xxx"
    // with 5, which gives "5 of xxx". Without braces every xxx is filled. Filled text is not
    // searched again, so filling "[{}]" with "{}" ends after one replacement and leaves "[{}]".
    const Case cases[] = {
        {"LEVEL xxx", "12", "LEVEL 12"}, {"{} of xxx", "5", "5 of xxx"},
        {"{}/{}", "3", "3/3"},           {"xxx-xxx", "7", "7-7"},
        {"Hello", "9", "Hello"},         {"", "1", ""},
        {"[{}]", "{}", "[{}]"},          {"xx", "1", "xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageManager::FillPlaceholder(c.text, c.format), c.expected) << c.text;
}

TEST_F(LanguageManagerTest, SetTextMsgFillsTheValueAfterShaping) {
    skytest::ExpectError expected("language: SetTextMsg(");
    LanguageManager* m = AddManager();
    eng::Text text;
    m->SetTextMsg(&text, "LEVEL ", 12);
    EXPECT_EQ(text.text, "LEVEL 12");
    EXPECT_EQ(text.font, m->EnFont);

    m->ChangeLanguage(L::Arabic);
    m->SetTextMsg(&text, "best score:", 305);
    // Built in the order the manager has to use: shape the table text, then fill in the number.
    // The shaper never sees the value, so it cannot rearrange 305.
    const std::string shaped =
        eng::ArabicShaper::ShapeArabic(std::string_view(Authored(L::Arabic, "best score:")));
    EXPECT_EQ(text.text, LanguageManager::FillPlaceholder(shaped, "٣٠٥"));
    EXPECT_NE(text.text.find("٣٠٥"), std::string::npos)
        << "digits kept in their order, in Arabic's own";
    EXPECT_EQ(text.font, m->ArFont);

    m->SetTextMsg(&text, "Start", 4);  // no placeholder
    // With no placeholder in the text the value 4 is dropped, and the shaped text is shown as it
    // is.
    EXPECT_EQ(text.text,
              eng::ArabicShaper::ShapeArabic(std::string_view(Authored(L::Arabic, "Start"))));

    eng::Log::ClearRecent();
    // A null element is refused with an error line and must not crash.
    m->SetTextMsg(nullptr, "LEVEL ", 1);
    EXPECT_TRUE(eng::Log::Contains("without a text element", eng::LogLevel::Error));
}

TEST_F(LanguageManagerTest, EveryNumberIsWrittenInTheLanguagesOwnDigits) {
    LanguageManager* m = AddManager();
    struct Case {
        L language;
        long long value;
        const char* written;
    };
    // Only Arabic changes its digits; Urdu keeps 0 to 9 although it is written from right to left.
    // A minus sign stays in front, so -45 becomes "-٤٥".
    const Case cases[] = {
        {L::English, 1024, "1024"}, {L::French, -7, "-7"}, {L::Hindi, 90, "90"},
        {L::Urdu, 250, "250"},      {L::Arabic, 0, "٠"},   {L::Arabic, 1234567890, "١٢٣٤٥٦٧٨٩٠"},
        {L::Arabic, -45, "-٤٥"},
    };
    eng::Text text;
    for (const Case& c : cases) {
        m->ChangeLanguage(c.language);
        // `Number` is static and is given no language, so it has to follow the one just set on the
        // live manager.
        EXPECT_EQ(LanguageManager::Number(c.value), c.written) << LanguageName(c.language);
        LanguageManager::SetNumber(&text, c.value);
        EXPECT_EQ(text.text, c.written) << LanguageName(c.language);
    }
    // Digits the table itself writes follow the language too, and marks around them stay.
    std::string mixed = "3/10 × 2";
    // Takes the language as an argument and edits the string in place, replacing digits only; the
    // slash, the spaces and the multiplication sign stay.
    LanguageManager::LocalizeDigits(L::Arabic, mixed);
    EXPECT_EQ(mixed, "٣/١٠ × ٢");
    // Arabic is still current from the last case. The value is empty here, so the digit under test
    // is the one in the table's own text.
    m->SetTextMsg(&text, "Day 7", "");
    EXPECT_EQ(text.text.find_first_of("0123456789"), std::string::npos) << text.text;
    LanguageManager::SetNumber(nullptr, 5);  // nothing to write into: nothing happens
}

TEST_F(LanguageManagerTest, ChangingLanguageTellsTheScreensThenStoresIt) {
    skytest::ExpectError expected("language: ChangeLanguage(");
    LanguageManager* m = AddManager();
    std::vector<L> seen;
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageChange, &seen, [&](const EventParams* p) {
            // The event carries no parameters, so listeners read the new language from the
            // manager. It therefore has to be set before the event goes out.
            EXPECT_EQ(p, nullptr);
            seen.push_back(LanguageManager::Instance->CurLanguageType);
        });
    m->ChangeLanguage(L::Urdu);
    EXPECT_EQ(seen, std::vector<L>{L::Urdu});
    // The default of -1 is no language's number, so a missing entry cannot pass for a stored one.
    EXPECT_EQ(prefs().GetInt("LanguageType", -1), 3);

    // With the stored number gone, a needless second write would show up as a key that exists
    // again.
    prefs().DeleteAll();
    m->ChangeLanguage(L::Urdu);  // already current
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(prefs().HasKey("LanguageType")) << "the same language stores nothing";

    eng::Log::ClearRecent();
    // 5 is one past the last language. The request is refused whole: the current language stays
    // and no event is sent.
    m->ChangeLanguage(static_cast<L>(5));
    EXPECT_EQ(m->CurLanguageType, L::Urdu);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(eng::Log::Contains("names no language", eng::LogLevel::Error));
}

TEST_F(LanguageManagerTest, ScreensLookUpThroughTheManagerWhileItLives) {
    skytest::ExpectError expected("language: text");
    LanguageManager* m = AddManager();
    m->ChangeLanguage(L::French);
    eng::Text text;
    UIBase::SetLocalized(&text, "Start");
    EXPECT_EQ(text.text, Authored(L::French, "Start"));
    EXPECT_EQ(text.font, m->FrFont);
    eng::Text untranslated;
    // The default font is the English one even while French is current, because it is meant for
    // texts that are not translated.
    UIBase::UseDefaultFont(&untranslated);
    EXPECT_EQ(untranslated.font, m->EnFont);

    scene().Destroy(&m->node());
    scene().FlushDestroyed();
    // Without a manager the screens' lookup returns the key itself, whereas `LanguageManager::Tr`
    // below returns an empty string.
    EXPECT_EQ(UIBase::Localize("Start"), "Start") << "no manager: the lookup is removed";
    eng::Log::ClearRecent();
    EXPECT_EQ(LanguageManager::Tr("Start"), "");
}

// Tables with faults, in a scratch asset folder.
class BadTablesTest : public LanguageTest {
protected:
    // Each test here loads the broken tables below, and each fault is logged.
    skytest::ExpectError missingTable{"Form is Null: FrenchTextForm"};
    // These guards are members and not locals, so they already exist when `SetUp` runs and stay
    // for the whole test.
    skytest::ExpectError emptyLists{"language list is null or empty"};
    skytest::ExpectError badJson{"language table UrduTextForm: not valid JSON"};
    // Points the app at the scratch folder instead of the authored assets.
    std::filesystem::path AssetRoot() const override { return dir.path(); }
    void SetUp() override {
        const char* good =
            R"({"languageList": [{"id": 1, "languageMean": "Start", "target": "Start"},
                                                {"id": 2, "languageMean": "Score xxx", "target": "Score: xxx"},
                                                {"id": 3, "languageMean": "Both", "target": "{} of xxx"}]})";
        dir.Write("Form/EnglishTextForm.json", good);
        // French text table missing.
        dir.Write("Form/ArabicTextForm.json", R"({"languageList": []})");
        dir.Write("Form/UrduTextForm.json", "{ this is not json");
        // Entry 0 is not an object, entry 1 has no target and entry 4 has no key, so these three
        // are skipped. Entries 2 and 3 are both well formed but share the key "Start".
        dir.Write(
            "Form/HindiTextForm.json",
            R"({"languageList": [5, {"languageMean": "Start"}, {"id": 2, "languageMean": "Start", "target": "शुरू"},
                                       {"id": 3, "languageMean": "Start", "target": "second"}, {"target": "no key"}]})");
        // Valid JSON of the wrong shape: here the root is an array, and in the French file below
        // the list has another name. Both are reported as an empty list.
        dir.Write("Form/EnglishImgForm.json", R"([1, 2])");
        dir.Write("Form/FrenchImgForm.json", R"({"other": []})");
        for (const char* name : {"Arabic", "Urdu", "Hindi"})
            dir.Write(
                std::string("Form/") + name + "ImgForm.json",
                R"({"languageList": [{"id": 1, "languageMean": "NewRecord", "target": "NewRecord_x"}]})");
        // Runs last, so the files are in place before the base fixture sets up.
        LanguageTest::SetUp();
    }
    i18ntest::TempDir dir;
};

TEST_F(BadTablesTest, EachFaultIsLoggedAndItsLanguageShowsEmptyTexts) {
    eng::Log::ClearRecent();
    LanguageManager* m = AddManager();
    // Some files give more than one line: the broken Urdu text is reported both as invalid JSON
    // and as an empty list.
    for (const char* line :
         {"Form is Null: FrenchTextForm", "language list is null or empty: ArabicTextForm",
          "language list is null or empty: UrduTextForm",
          "language table UrduTextForm: not valid JSON",
          "language list is null or empty: EnglishImgForm",
          "language list is null or empty: FrenchImgForm", "HindiTextForm: entry 0 skipped",
          "HindiTextForm: entry 1 skipped", "HindiTextForm: entry 4 skipped",
          "key \"Start\" repeated"}) {
        EXPECT_TRUE(eng::Log::Contains(line)) << line;
    }
    // Every language keeps a table, so a broken one never borrows another language's texts.
    EXPECT_EQ(m->mDicLanguageTxt.size(), 5u);
    EXPECT_EQ(m->mDicLanguageImg.size(), 5u);
    EXPECT_EQ(m->GetTextLanguage(L::English, "Start"), "Start");
    for (L broken : {L::French, L::Arabic, L::Urdu})
        EXPECT_EQ(m->GetTextLanguage(broken, "Start"), "") << LanguageName(broken);
    EXPECT_EQ(m->GetTextLanguage(L::Hindi, "Start"), "शुरू") << "the first good entry of a key wins";
    EXPECT_EQ(m->GetImgLanguage(L::English, "NewRecord"), "");
    // The Urdu image table still works although the Urdu text table is broken; a fault in one kind
    // does not spoil the other.
    EXPECT_EQ(m->GetImgLanguage(L::Urdu, "NewRecord"), "NewRecord_x");

    m->ChangeLanguage(L::Arabic);
    eng::Text text;
    // Filled in beforehand to show that a missing text overwrites what was there and does not
    // leave the old words standing. The value "1" has no placeholder to go to and is dropped.
    text.text = "old";
    m->SetTextMsg(&text, "Start", "1");
    EXPECT_EQ(text.text, "") << "a missing text shows empty";
}

TEST_F(BadTablesTest, TableTextsWithXxxAreFilledOnlyWhenNoBracesArePresent) {
    LanguageManager* m = AddManager();
    eng::Text text;
    m->SetTextMsg(&text, "Score xxx", 12);
    // The key finds "Score: xxx", which has no braces, so xxx takes the 12.
    EXPECT_EQ(text.text, "Score: 12");
    m->SetTextMsg(&text, "Both", "7");
    // The target "{} of xxx" has braces, so only they take the 7 and xxx stays on screen.
    EXPECT_EQ(text.text, "7 of xxx");
    m->SetTextMsg(&text, "Start", "7");
    EXPECT_EQ(text.text, "Start");
}

}  // namespace
