// Every run screen opens from its template headless, with every reference and picture resolved.
#include <gtest/gtest.h>

#include <functional>

#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_pictures.h"
#include "game/screens/ui_new_record.h"
#include "game/screens/ui_passed_reward.h"
#include "game/screens/ui_revive.h"
#include "game/screens/ui_start.h"
#include "game/screens/ui_teach.h"
#include "game/screens/ui_teaching_gif.h"
#include "game/ui/ui_manager.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// One test builds the run screens one after another through UIManager, shows each for half a
// second and closes it, and takes any line above Info in the recent log as a failure. The HUD
// comes first and is checked on its own, because it is made from its template and not by
// UIManager.
class ScreensOpenTest : public RunScreenTest {};

// Returns the texts and not just a count, so a failed comparison with an empty list prints the
// complaints themselves. Lines that mention AudioCenter are left out.
std::vector<std::string> Complaints() {
    std::vector<std::string> out;
    for (const auto& line : eng::Log::Recent())
        if (line.level != eng::LogLevel::Info && line.text.find("AudioCenter") == std::string::npos)
            out.push_back(line.text);
    return out;
}

TEST_F(ScreensOpenTest, EachScreenBuildsAndShowsWithoutAComplaint) {
    // Pictures and language managers come before any screen is built, so that missing ones cannot
    // cause complaints.
    UsePictures();
    RegisterLanguagePictures(*eng::svc().resources, Fonts());
    MakeLanguages();
    scene().CreateNode("LanguageImgManager")->AddComponent<LanguageImgManager>();
    ASSERT_NE(MakeHud(), nullptr);
    EXPECT_EQ(Complaints(), std::vector<std::string>{}) << "UIMain";

    struct Case {
        std::string_view name;
        std::function<bool(UIBase*)> isType;
    };
    const Case cases[] = {
        {UIStart::kName, [](UIBase* u) { return dynamic_cast<UIStart*>(u) != nullptr; }},
        {UITeach::kName, [](UIBase* u) { return dynamic_cast<UITeach*>(u) != nullptr; }},
        {UITeachingGif::kName,
         [](UIBase* u) { return dynamic_cast<UITeachingGif*>(u) != nullptr; }},
        {UIRevive::kName, [](UIBase* u) { return dynamic_cast<UIRevive*>(u) != nullptr; }},
        {UIPassedReward::kName,
         [](UIBase* u) { return dynamic_cast<UIPassedReward*>(u) != nullptr; }},
        {UINewRecord::kName, [](UIBase* u) { return dynamic_cast<UINewRecord*>(u) != nullptr; }},
    };
    for (const Case& c : cases) {
        // Clears what earlier steps logged, so each screen answers only for its own lines, from
        // building to closing.
        eng::Log::ClearRecent();
        // Fetching by name must build the screen without showing it, with the right class and a
        // node of the same name.
        UIBase* ui = UIManager::Instance().GetUI(c.name);
        ASSERT_NE(ui, nullptr) << c.name;
        EXPECT_TRUE(c.isType(ui)) << c.name;
        EXPECT_EQ(ui->node().name(), c.name);
        EXPECT_FALSE(ui->IsAppear()) << c.name;
        // Every screen receives the same parameter.
        UIParams score(7);
        ui->Init(&score);
        ui->Appear(true);
        StepSeconds(0.5f);
        EXPECT_TRUE(ui->IsAppear()) << c.name;
        ui->DisAppear();
        EXPECT_EQ(Complaints(), std::vector<std::string>{}) << c.name;
    }
}

}  // namespace
}  // namespace screentest
