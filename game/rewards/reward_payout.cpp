/*
 * Pays a gift into both the live counter and the stored balance so that the two agree, and keeps
 * the star burst separate so that screens can start it after closing.
 */
#include "game/rewards/reward_payout.h"

#include "engine/scene/node.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_main.h"

int PayDiamonds(int amount) {
    GameManager* gm = GameManager::instance;
    const int total = Util::SaturatingAdd(gm ? gm->diamond : Util::GetDiamond(), amount);
    if (gm) gm->diamond = total;
    Util::SetDiamond(total);
    if (gm) gm->RefreshDiamondText();
    return total;
}

void StartStarBurst() {
    GameManager* gm = GameManager::instance;
    UIMain* hud = gm ? gm->uIMain.get() : nullptr;
    if (!hud || !hud->node().activeInHierarchy()) return;
    hud->CreatStar();
}
