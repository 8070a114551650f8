// Every label of every screen, measured as the renderer lays it out at 390 wide (best fit and
// all), in the five languages: no label drops below a readable size, and a label in Arabic,
// Urdu or Hindi is never drawn smaller than the same label in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/text/ui_text_fit.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/i18n/language_img_manager.h"
#include "game/shop/box_type.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// A phone at 390 CSS pixels wide: the canvas draws at 390/720 of its reference units.
constexpr float kCanvasScale = 390.0f / 720.0f;
// Pixels per em below which a label stops being comfortable to read on a phone at that size.
constexpr float kReadablePixels = 11.0f;

struct Label {
    float pixels = 0.0f;  // on screen, per em
    std::string text;
    float overflow = 0.0f;  // pixels wider than its box at the size chosen
};
// "UIStart:OnBtnStart/Text" -> size
using Sizes = std::map<std::string, Label>;

class LabelSizeTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        RoleForm::ReadForm();
        PlatformForm::ReadForm();
        // No pictures: painting them would cost more than all the measuring, and sizes do not
        // depend on them.
        languages = MakeLanguages();
        scene().CreateNode("LanguageImgManager")->AddComponent<LanguageImgManager>();
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        MakeController(hud);
    }

    std::vector<int> Chain(const std::string& font) {
        std::vector<int> chain;
        if (font.empty()) return chain;
        const int index = Fonts().Load(font);
        if (index < 0) return chain;
        chain.push_back(index);
        for (int f : Fonts().DefaultChain()) chain.push_back(f);
        return chain;
    }

    void Measure(const eng::Node& root, const std::string& screen, Sizes& out) {
        std::vector<const eng::Node*> stack{&root};
        while (!stack.empty()) {
            const eng::Node* n = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->child(i));
            const eng::Text* text = n->GetComponent<eng::Text>();
            if (!text || text->text.empty() || text->fontSize <= 0) continue;
            const eng::RectTransform::Frame frame = eng::RectTransform::FrameOf(*n);
            const std::vector<int> chain = Chain(text->font);
            const eng::FittedText fitted = eng::FitUiText(
                layout, *text, chain, frame.local.size() * kCanvasScale, kCanvasScale);
            const float boxWidth = frame.local.size().x * kCanvasScale;
            out[screen + ":" + n->Path()] = {fitted.fontPixels * frame.scale.y, text->text,
                                             std::max(0.0f, fitted.laid.width - boxWidth)};
        }
    }

    // Opens each screen as the game does, lets its opening settle, measures, closes it.
    Sizes MeasureAll() {
        Sizes sizes;
        Measure(hud->node(), "UIMain", sizes);
        const ItemInfo* role = RoleForm::GetRoleInfoByID(114);
        struct Open {
            std::string_view name;
            UIParams params;
            bool init;
        };
        const Open screens[] = {
            {"UIStart", UIParams(), false},
            {"UITeach", UIParams(), false},
            {"UITeachingGif", UIParams(), false},
            {"UIRevive", UIParams(7), true},
            {"UIPassedReward", UIParams(7), true},
            {"UINewRecord", UIParams(7), true},
            {"UIRoleShop", UIParams(), true},
            {"UIPlatformShop", UIParams(), true},
            {"UIItemDetail", UIParams(ShopItemType::Role, role), true},
            {"UIMoneyDetail", UIParams(BoxType::Role, ShopItemType::Role), true},
            {"UIGiftBox", UIParams(false, 102), true},
            {"UISevenDayLogin", UIParams(), false},
            {"UIEveryDay", UIParams(), false},
            {"UIOnlineReward", UIParams(), false},
            {"UILanguagePanel", UIParams(), false},
            {"UITip", UIParams(), false},
        };
        for (const Open& s : screens) {
            UIBase* ui = UIManager::Instance().GetUI(s.name);
            if (!ui) {
                ADD_FAILURE() << "no screen " << s.name;
                continue;
            }
            if (s.init) ui->Init(s.params.GetCount() ? &s.params : nullptr);
            ui->Appear(true);
            if (auto* tip = dynamic_cast<UITip*>(ui)) tip->Show("video not ready", TipType::Middle);
            StepSeconds(0.3f);  // past the opening pulse
            Measure(ui->node(), std::string(s.name), sizes);
            ui->DisAppear();
        }
        return sizes;
    }

    LanguageManager* languages = nullptr;
    UIMain* hud = nullptr;
    eng::TextLayout layout{Fonts()};
};

TEST_F(LabelSizeTest, EveryLabelIsReadableAndNoScriptDrawsSmallerThanLatin) {
    std::map<LanguageType, Sizes> byLanguage;
    for (LanguageType type : {LanguageType::English, LanguageType::French, LanguageType::Arabic,
                              LanguageType::Urdu, LanguageType::Hindi}) {
        languages->ChangeLanguage(type);
        Step();
        byLanguage[type] = MeasureAll();
    }
    const Sizes& english = byLanguage[LanguageType::English];
    ASSERT_GT(english.size(), 50u) << "the screens did not open";
    std::ostringstream smallest;
    for (const auto& [type, sizes] : byLanguage) {
        const auto least = std::min_element(
            sizes.begin(), sizes.end(),
            [](const auto& a, const auto& b) { return a.second.pixels < b.second.pixels; });
        smallest << static_cast<int>(type) << ": " << least->second.pixels << " px " << least->first
                 << "\n";
        for (const auto& [label, size] : sizes) {
            EXPECT_GE(size.pixels, kReadablePixels) << "language " << static_cast<int>(type) << " "
                                                    << label << " \"" << size.text << "\"";
            EXPECT_LE(size.overflow, 1.0f) << "language " << static_cast<int>(type) << " " << label
                                           << " \"" << size.text << "\"";
            if (type != LanguageType::Arabic && type != LanguageType::Urdu &&
                type != LanguageType::Hindi)
                continue;
            const auto latin = english.find(label);
            if (latin == english.end()) continue;
            EXPECT_GE(size.pixels, latin->second.pixels - 0.5f)
                << "language " << static_cast<int>(type) << " " << label << " \"" << size.text
                << "\" against \"" << latin->second.text << "\"";
        }
    }
    std::printf("smallest label per language (px per em at 390 wide):\n%s", smallest.str().c_str());
}

}  // namespace
}  // namespace screentest
