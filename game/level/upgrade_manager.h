#pragma once
// The scenery around the lane: the scene's distance fog (a random band per run, cleared after
// 450 steps) and the decor upgrades the player buys one after another from the lobby. While
// a purchase show runs (about 4 s: camera out, piece rises, camera back) platforms do not
// recycle.
//
// Lifecycle: OnAwake registers `instance` (first wins), keeps the node across scene reloads
// and hides the pieces not bought yet; OnDestroy forgets `instance`.
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

class UpgradeManager : public eng::Component {
public:
    static inline UpgradeManager* instance = nullptr;

    // Fog distances from the camera, scene units.
    static constexpr float MIN_STARTFOG = 10.0f;
    static constexpr float MAX_STARTFOG = 45.0f;
    static constexpr float MAX_ENDFOG = 118.0f;
    // Steps after which a run's fog clears.
    static constexpr int kFogClearSteps = 450;
    // Camera z the purchase show returns to.
    static constexpr float kCameraRestZ = -9.08f;

    // --- editor-set ---
    float price_first = 10.0f;              // price of the first piece
    float price_update = 10.0f;             // increase per piece already bought
    float price_mutl = 1.0f;                // factor on the increase
    std::vector<eng::NodeRef> UPGRADABLES;  // decor pieces in purchase order

    // --- state ---
    int m_level = 0;  // last level read or written, unclamped
    int m_price = 0;  // last price computed
    eng::NodeRef lastActivated;
    bool isUpgrading = false;  // the purchase show runs
    eng::RoutineHandle mFogRoutine;

    void OnAwake() override;
    void OnDestroy() override;

    // Pieces bought, read from "UpgradeManager_level" and capped at the number of pieces.
    int level();
    // Stores min(value, pieces).
    void SetLevel(int value);
    // Diamonds the next piece costs: 10, 20, 30 ... with the default prices.
    int price();
    bool sold_out();
    // The controller's balance covers the price.
    bool CanUpgrade();
    // Buys the next piece and runs the show; nothing while a show runs or without the money.
    void DoUpgrade();
    // lastActivated = the piece just bought; every piece back to its rest position.
    void UpdateListUpgradable();
    void ResetPositions();

    // A new random fog band: start in [10, 45], end in [min(start + 25, 118), 118].
    void SetRandomFog();
    // Starts (again) rolling the fog back until it is switched off.
    void ClearFog();

private:
    SceneInstance<UpgradeManager> mSlot{instance, this};
    eng::Routine FogRoutine();
    int PieceCount() const { return static_cast<int>(UPGRADABLES.size()); }
};
