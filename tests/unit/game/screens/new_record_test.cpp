// The new-record screen: score, offered item kind, title pop and flash, delayed continue.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/rect_transform.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_pictures.h"
#include "game/screens/ui_new_record.h"
#include "game/screens/ui_start.h"
#include "game/ui/ui_manager.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// The tests drive one UINewRecord, which SetUp fetches from UIManager and which every opening
// reuses. Open packs a score into UIParams and shows the screen, then each test steps time and
// reads node sizes, scales and visibility straight from it. Because the instance survives a close,
// values left by one showing could leak into the next, so two of the tests open it repeatedly.
class NewRecordTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        record = UIManager::Instance().GetUI<UINewRecord>();
        ASSERT_NE(record, nullptr);
    }
    void Open(int score) { UIManager::Instance().ShowUI<UINewRecord>(UIParams(score)); }
    UINewRecord* record = nullptr;
};

// The title picture is as wide as its words; in every language it stays inside its slot (the
// French one ran past both edges of a 450-wide window).
TEST_F(NewRecordTest, TheTitleFitsItsSlotInEveryLanguage) {
    UsePictures();
    RegisterLanguagePictures(*eng::svc().resources, Fonts());
    LanguageManager* languages = MakeLanguages();
    scene().CreateNode("LanguageImgManager")->AddComponent<LanguageImgManager>();
    // Read once, before any language is applied, so all five pictures are measured against the
    // same width.
    const float slot = record->TransTitle->GetComponent<eng::RectTransform>()->size().x;
    for (LanguageType type : {LanguageType::English, LanguageType::French, LanguageType::Arabic,
                              LanguageType::Urdu, LanguageType::Hindi}) {
        languages->ChangeLanguage(type);
        Open(10);
        for (eng::Image* title : {record->ImgNewRecord.get(), record->ImgNewRecordEffect.get()}) {
            ASSERT_TRUE(title && title->sprite) << static_cast<int>(type);
            // A picture can be fitted by its size or by its scale, so the width that counts is the
            // product. Only the node's own scale enters; a scale on a parent, such as a pop in
            // progress, would not change this number.
            const float drawn = title->node().GetComponent<eng::RectTransform>()->size().x *
                                title->node().localScale().x;
            // The lower bound catches a picture that collapsed to almost nothing, which the upper
            // bound alone would accept. The half unit above the slot absorbs rounding.
            EXPECT_GT(drawn, 0.3f * slot) << static_cast<int>(type);
            EXPECT_LE(drawn, slot + 0.5f) << static_cast<int>(type);
            // Shrunk evenly: the picture keeps its own proportions.
            const glm::vec2 size = title->node().GetComponent<eng::RectTransform>()->size();
            EXPECT_NEAR(size.x / size.y,
                        static_cast<float>(title->sprite->width()) / title->sprite->height(),
                        0.01f);
        }
        record->DisAppear();
    }
}

TEST_F(NewRecordTest, ShowsTheScoreAndOffersBothKindsWithTheirIcons) {
    Open(1234);
    EXPECT_EQ(record->mTextScore->text, "1234");
    std::set<int> roles, platforms;
    // Init is called directly, without showing the screen, to draw again and again. If the draws
    // are even over 2 kinds of 12 icons, one given icon is missed in 400 draws with a chance of
    // (23/24)^400, about 4 in 100 million, so the exact ends can be checked below.
    for (int i = 0; i < 400; ++i) {
        UIParams p(i);
        record->Init(&p);
        ASSERT_TRUE(record->mRandomType == 0 || record->mRandomType == 1);
        (record->mRandomType == 1 ? roles : platforms).insert(record->mIconNumber);
    }
    // These must be ASSERTs: dereferencing begin() or rbegin() of an empty set is undefined.
    ASSERT_FALSE(roles.empty());
    ASSERT_FALSE(platforms.empty());
    EXPECT_EQ(*roles.begin(), 121);
    EXPECT_EQ(*roles.rbegin(), 132);  // never 133
    EXPECT_EQ(*platforms.begin(), 221);
    EXPECT_EQ(*platforms.rbegin(), 232);
}

TEST_F(NewRecordTest, ContinueComesAfterOneAndAHalfSecondsAndLeadsToTheLobby) {
    Open(50);
    // 1.4 s and then 1.6 s bracket the 1.5 s delay. By the second check the button has been
    // growing for about 0.1 s, so its scale lies between 0.5 and 1.
    StepSeconds(1.4f);
    EXPECT_EQ(FindHandler(record->node(), "OnCloseNewRecordUI"),
              nullptr);  // hidden: cannot be pressed
    StepSeconds(0.2f);
    ASSERT_TRUE(Shown(record->TransBtnClose));
    EXPECT_GE(record->TransBtnClose->localScale().x, 0.5f);  // growing from half size
    EXPECT_LT(record->TransBtnClose->localScale().x, 1.0f);
    StepSeconds(0.6f);
    EXPECT_NEAR(record->TransBtnClose->localScale().x, 1.0f, 1e-4f);
    ASSERT_TRUE(Press(record, "OnCloseNewRecordUI"));
    EXPECT_FALSE(record->IsAppear());
    auto* lobby = UIManager::Instance().TryGetUI<UIStart>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->IsAppear());
    EXPECT_EQ(UIManager::Instance().PeekUI(), lobby);
}

TEST_F(NewRecordTest, EveryOpeningRestartsTheTitleFromItsStartValues) {
    // The second round is the real test: the first leaves the title at full size and the flash
    // grown, so the start values hold again only if opening resets them.
    for (int opening = 0; opening < 2; ++opening) {
        Open(10 + opening);
        eng::Node* title = record->TransTitle.get();
        eng::Node* flash = record->TransTitleEffect.get();
        EXPECT_FLOAT_EQ(title->localScale().x, 0.1f);
        EXPECT_FALSE(Shown(flash));
        EXPECT_FALSE(Shown(record->TransBtnClose));
        StepSeconds(0.32f);
        EXPECT_NEAR(title->localScale().x, 1.0f, 1e-4f);
        EXPECT_TRUE(Shown(flash));  // the flash follows the pop
        EXPECT_GT(flash->localScale().x, 1.0f);
        StepSeconds(0.35f);
        EXPECT_FALSE(Shown(flash));  // and hides once grown
        EXPECT_TRUE(Shown(record->TransFinger));
        StepSeconds(1.0f);
        record->DisAppear();
        EXPECT_FLOAT_EQ(record->TransFinger->localScale().x, 1.0f);
    }
}

}  // namespace
}  // namespace screentest
