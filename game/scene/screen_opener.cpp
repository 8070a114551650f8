#include "game/scene/screen_opener.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_main.h"
#include "game/level/game_helper.h"
#include "game/shop/box_type.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_params.h"
#include "game/ui/ui_tip.h"

void ScreenOpener::OnUpdate() {
    if (starting) {  // a new player meets the tutorial first
        if (UIBase* teach = UIManager::Instance().TryGetUI("UITeach"); teach && teach->IsAppear())
            teach->InvokeHandler("OnBtnOK");
        RunAction();
    }
    if (done) {
        // A tip closes a second after its last Show: keep it up for the picture.
        if (tip) tip->Show("video not ready", TipType::Middle);
        return;
    }
    UIManager& screens = UIManager::Instance();
    UIBase* lobby = screens.TryGetUI(UIManager::kLobbyScreen);
    if (!lobby || !lobby->IsAppear()) return;
    // The screen asked for opens on the lobby alone, not stacked over the day's offers; only a
    // gift box opens over them, as it does in play. Closing one offer can bring the next, so
    // the lobby must stay clear for a second.
    if (screen.rfind("UIGiftBox", 0) != 0 && screens.PeekUI() && screens.PeekUI() != lobby) {
        for (UIBase* over = screens.PeekUI(); over && over != lobby; over = screens.PeekUI())
            over->DisAppear();
        waited = 0.0f;
        return;
    }
    if ((waited += eng::svc().time->unscaledDeltaTime()) < 1.0f) return;
    done = true;
    if (screen.rfind("start", 0) == 0 || screen == UIManager::kLobbyScreen) {
        if (screen == UIManager::kLobbyScreen) return;
        lobby->InvokeHandler("OnBtnStart");
        starting = true;
        action = screen.size() > 6 ? screen.substr(6) : "";
        return;
    }
    // "NAME[:ID][:open]": an item for the screens that show one, "open" taps the gift box.
    std::string name = screen;
    int id = 0;
    bool open = false;
    if (const auto colon = name.find(':'); colon != std::string::npos) {
        std::string rest = name.substr(colon + 1);
        name.resize(colon);
        if (const auto second = rest.find(':'); second != std::string::npos) {
            open = rest.substr(second + 1) == "open";
            rest.resize(second);
        }
        id = std::atoi(rest.c_str());
    }
    UIBase* ui = UIManager::Instance().GetUI(name);
    if (!ui) {
        eng::Log::Error("skyhop: --open: there is no screen \"" + name + "\"");
        return;
    }
    const bool platform = id >= 200;
    const ItemInfo* row =
        platform ? PlatformForm::GetPlatformInfoByID(id) : RoleForm::GetRoleInfoByID(id);
    if (name == "UIGiftBox") {
        const UIParams params(platform, id ? id : 102);
        ui->Init(&params);
    } else if (name == "UIItemDetail" && row) {
        const UIParams params(platform ? ShopItemType::Platform : ShopItemType::Role, row);
        ui->Init(&params);
    } else if (name == "UIMoneyDetail") {
        const UIParams params(platform ? BoxType::Platform : BoxType::Role,
                              platform ? ShopItemType::Platform : ShopItemType::Role);
        ui->Init(&params);
    } else if (name == "UINewRecord") {
        const UIParams params(id ? id : 120);
        ui->Init(&params);
    } else if (name == "UIRoleShop" || name == "UIPlatformShop") {
        lobby->DisAppear();
        ui->Init(nullptr);
    }
    ui->Appear(true);
    if (name == "UITip") {
        tip = dynamic_cast<UITip*>(ui);
        if (tip) tip->Show("video not ready", TipType::Middle);
    }
    if (open) ui->InvokeHandler("OnBtnOpenBox");
}

// "start:ACTION" acts once the run is under way (a second into it, so pickups are in view):
// countdown holds the countdown on its first number; run holds the run a moment later;
// autojump starts an auto-jump and holds it; fail ends the run by a fall (the revive offer);
// pass ends it at the finish (the reward dial).
void ScreenOpener::RunAction() {
    if (action.empty()) return;
    eng::Time& time = *eng::svc().time;
    if (action == "countdown") {
        UIMain* hud = GameManager::instance ? GameManager::instance->uIMain.get() : nullptr;
        eng::Component* countDown = hud ? hud->CountDown.get() : nullptr;
        if (countDown && countDown->node().activeInHierarchy()) {
            time.SetTimeScale(0.0f);
            action.clear();
        }
        return;
    }
    GameManager* gm = GameManager::instance;
    if (holdAfter > 0.0f) {
        // Held still, so the picture does not depend on how fast this machine draws.
        if ((holdAfter -= time.deltaTime()) <= 0.0f) {
            time.SetTimeScale(0.0f);
            action.clear();
        }
        return;
    }
    if (!gm || !gm->gameIsStarted || gm->isGameOver) return;
    if ((inRun += time.deltaTime()) < 1.0f) return;
    if (action == "run" || action == "autojump") {
        if (action == "autojump") gm->StartAutoJump();
        holdAfter = 0.6f;
        return;
    }
    if (action == "fail") {
        // A fresh player is past the ad-free first runs, so the revive is offered.
        Util::SetPlayTimes(std::max(Util::GetPlayTimes(), GameHelper::NoAdsTimes));
        gm->lastEndCause = RunEndCause::Fell;
        gm->GameOver();
    }
    if (action == "pass") gm->SuccessRace();
    action.clear();
}
