// The language panel and its entries, pressed through UI hit testing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/i18n/language_item.h"
#include "i18n_test_support.h"
#include "support/test_guard.h"

namespace {

using L = LanguageType;

// Each test adds the language manager before it opens the panel. The helpers look entries up by
// node name on every call, so they show the scene as it stands now.
class LanguagePanelTest : public i18ntest::LanguageTest {
protected:
    // Opens the panel and lets its opening pulse finish.
    UILanguagePanel* Open() {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A null panel would be passed on to the caller.
        auto* panel = UIManager::Instance().ShowUI<UILanguagePanel>();
        EXPECT_NE(panel, nullptr);
        StepSeconds(0.4f);
        return panel;
    }
    // Null when the panel holds no entry of that name; the test that destroys the Hindi entry
    // relies on this.
    static eng::Node* Entry(UILanguagePanel* panel, const char* name) {
        return panel->node().Find(std::string("Panel/List/") + name);
    }
    // The languages whose entries show their mark.
    static std::vector<L> Marked(UILanguagePanel* panel) {
        // The result follows the order of the names below, not the order of presses. Comparing the
        // whole vector checks both that the expected entry is marked and that no other one is. A
        // missing entry is skipped.
        std::vector<L> out;
        for (const char* name : {"English", "French", "Arabic", "Urdu", "Hindi"}) {
            const eng::Node* entry = Entry(panel, name);
            const auto* item = entry ? entry->GetComponent<LanguageItem>() : nullptr;
            if (item && item->ImgSelectedPoint.get()->activeSelf()) out.push_back(item->CurType);
        }
        return out;
    }
    // The expected text takes two steps, the lookup by key and then the shaping. For French the
    // second step changes nothing; for Arabic and Urdu it gives joined letters in display order.
    static std::string Shaped(L type, const std::string& key) {
        return LanguageManager::Shape(type, LanguageManager::Instance->GetTextLanguage(type, key));
    }
};

TEST_F(LanguagePanelTest, OpensWithOnlyTheCurrentLanguageMarkedAndItsTitle) {
    // Stored before the manager is added, so that it starts in this language; the mark checked
    // below shows that 3 is Urdu.
    prefs().SetInt("LanguageType", 3);
    LanguageManager* m = AddManager();
    UILanguagePanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsAppear());
    EXPECT_EQ(Marked(panel), std::vector<L>{L::Urdu});
    EXPECT_EQ(panel->TxtTitle->text, Shaped(L::Urdu, "Language"));
    EXPECT_EQ(panel->TxtTitle->font, m->ArFont);
    // The entries show their language's own name; the right-to-left ones shaped once.
    const auto label = [&](const char* name) {
        return Entry(panel, name)->Find("Label")->GetComponent<eng::Text>()->text;
    };
    EXPECT_EQ(label("English"), "English");
    EXPECT_EQ(label("Hindi"), "हिन्दी");
    EXPECT_EQ(label("Arabic"), LanguageManager::Shape(L::Arabic, "العربية"));
    EXPECT_EQ(label("Urdu"), LanguageManager::Shape(L::Urdu, "اردو"));
    // Shaped text is already in display order, so shaping it again on a second opening would turn
    // it round once more.
    panel->DisAppear();
    Open();
    EXPECT_EQ(label("Arabic"), LanguageManager::Shape(L::Arabic, "العربية")) << "shaped only once";
}

TEST_F(LanguagePanelTest, PressingAnEntrySwitchesTheLanguageOnce) {
    LanguageManager* m = AddManager();
    UILanguagePanel* panel = Open();
    // Counting begins after the opening, so the totals below come from the presses alone.
    CountLanguageChanges();

    ASSERT_TRUE(Tap(*Entry(panel, "French")));
    EXPECT_EQ(m->CurLanguageType, L::French);
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(prefs().GetInt("LanguageType", -1), 1);
    EXPECT_EQ(Marked(panel), std::vector<L>{L::French});
    EXPECT_EQ(panel->TxtTitle->text, Shaped(L::French, "Language")) << "the title follows at once";
    EXPECT_EQ(panel->TxtTitle->font, m->FrFont);

    // With the store emptied, a second write of the same language would show up as a key;
    // otherwise the old value 1 would hide it.
    prefs().DeleteAll();
    ASSERT_TRUE(Tap(*Entry(panel, "French")));
    EXPECT_EQ(changes(), 1) << "the current language again sends nothing";
    EXPECT_FALSE(prefs().HasKey("LanguageType")) << "and stores nothing";
    EXPECT_EQ(Marked(panel), std::vector<L>{L::French});

    ASSERT_TRUE(Tap(*Entry(panel, "Arabic")));
    EXPECT_EQ(changes(), 2);
    EXPECT_EQ(Marked(panel), std::vector<L>{L::Arabic});
    EXPECT_EQ(panel->TxtTitle->text, Shaped(L::Arabic, "Language"));
    EXPECT_EQ(panel->TxtTitle->font, m->ArFont);
}

TEST_F(LanguagePanelTest, CloseHidesThePanelThenLetsTheLobbyCheckTheDailyGift) {
    AddManager();
    UILanguagePanel* panel = Open();
    std::vector<bool> shownWhenClosedRan;
    // Records the panel's state at the moment of the call. A single false proves that the callback
    // ran once and after the hiding; a true would mean it ran too early.
    UILanguagePanel::OnClosed = [&] { shownWhenClosedRan.push_back(panel->IsAppear()); };
    ASSERT_TRUE(Press(panel, "BtnClose"));
    EXPECT_FALSE(panel->IsAppear());
    EXPECT_EQ(shownWhenClosedRan, std::vector<bool>{false});
    EXPECT_EQ(UIManager::Instance().UIStackCount(), 0);
}

TEST_F(LanguagePanelTest, AnEntryGoneFromTheSceneNoLongerListens) {
    skytest::ExpectError expected(
        "LanguageItem: LanguageSelected sent without a language; ignored");
    LanguageManager* m = AddManager();
    UILanguagePanel* panel = Open();
    eng::Node* hindi = Entry(panel, "Hindi");
    eng::Button* button = hindi->GetComponent<eng::Button>();
    // The entry's button carries exactly one click handler, so one press cannot select twice.
    EXPECT_EQ(button->onClick.size(), 1u);
    scene().Destroy(hindi);
    Step();
    ASSERT_EQ(Entry(panel, "Hindi"), nullptr);
    // Selecting Hindi now reaches no entry: the others drop their marks, the language stays.
    EventParams p;
    // The language travels as the first parameter, index 0.
    p.Add(L::Hindi);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::LanguageSelected, p);
    EXPECT_EQ(m->CurLanguageType, L::English);
    EXPECT_TRUE(Marked(panel).empty());
    // Cleared so that the match below can come only from the send without a language.
    eng::Log::ClearRecent();
    XSingleton<EventManager>::Instance().SendListening(EventEnum::LanguageSelected);
    EXPECT_TRUE(
        eng::Log::Contains("LanguageSelected sent without a language", eng::LogLevel::Error));
}

TEST_F(LanguagePanelTest, TheEntryTemplateAloneSelectsItsLanguage) {
    AddManager();
    // Placed straight on the canvas, so the tap has to work without any panel around the entry.
    eng::Node* entry = eng::Templates::Instantiate("Prefab/UI/LanguageItem", canvas);
    ASSERT_NE(entry, nullptr);
    Step();
    std::vector<L> sent;
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageSelected, &sent,
        [&](const EventParams* p) { sent.push_back(p->Get<L>(0)); });
    ASSERT_TRUE(Tap(*entry));
    EXPECT_EQ(sent, std::vector<L>{L::English});
    EXPECT_TRUE(entry->Find("Mark")->activeSelf());
}

}  // namespace
