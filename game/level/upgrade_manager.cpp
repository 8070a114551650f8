/*
 * Sells decor pieces one by one and drives the scene's distance fog. The level in the preference
 * store is the source for the price, the sold-out test and the index of the bought piece.
 * DoUpgrade charges the lane controller's diamonds, stores the raised level, picks the piece and
 * chains tweens that finish by clearing isUpgrading and restoring the camera follow. The fog half
 * is independent: SetRandomFog sets a band, ClearFog starts a routine that pushes it away, and
 * both stop mFogRoutine first so that two changes never compete.
 */
#include "game/level/upgrade_manager.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/data/pref_keys.h"
#include "game/data/util.h"
#include "game/level/decor_element_order.h"
#include "game/level/lane_controller.h"
#include "game/level/smooth_camera_2d.h"

namespace {

eng::Node* MainCameraNode() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? &cam->node() : nullptr;
}

void SetFollow(bool on) {
    if (SmoothCamera2D::instance) SmoothCamera2D::instance->SetEnabled(on);
}

}  // namespace

void UpgradeManager::OnAwake() {
    mSlot.Claim();
    node().scene().DontDestroyOnLoad(&node());
    const int bought = level();
    // With 2 of 5 pieces bought, indices 2 to 4 are hidden. Bought pieces keep whatever active
    // state they already have.
    for (int i = bought; i < PieceCount(); ++i)
        if (eng::Node* piece = UPGRADABLES[static_cast<std::size_t>(i)].get())
            piece->SetActive(false);
}

void UpgradeManager::OnDestroy() { mSlot.Release(); }

int UpgradeManager::level() {
    eng::PrefStore* prefs = eng::svc().prefs;
    int raw = prefs
                  ? ReadIntKey(*prefs, PrefKeys::UpgradeLevel.name, PrefKeys::UpgradeLevel.fallback)
                  : PrefKeys::UpgradeLevel.fallback;
    if (raw < 0) {
        // Would index the pieces before the first one.
        eng::Log::Warning(
            eng::Cat("UpgradeManager: stored level ", raw, " is negative; reading 0"));
        raw = 0;
    }
    // m_level keeps the uncapped value while callers get the capped one: a stored 7 with 5 pieces
    // leaves 7 here and returns 5.
    m_level = raw;
    return std::min(raw, PieceCount());
}

void UpgradeManager::SetLevel(int value) {
    m_level = value;
    eng::PrefStore* prefs = eng::svc().prefs;
    // Without a store the raise is lost, since the next level() call reads the fallback again.
    if (!SKY_CHECK(prefs,
                   "UpgradeManager: no preference store in svc(); the upgrade level is not kept",
                   "the Application sets svc().prefs; a test installs a MemoryPrefStore"))
        return;
    prefs->SetInt(PrefKeys::UpgradeLevel.name, std::clamp(value, 0, PieceCount()));
    if (!prefs->Save()) eng::Log::Error("UpgradeManager: the upgrade level could not be saved");
}

int UpgradeManager::price() {
    float p = price_first;
    const int bought = level();
    // With the default prices, 3 pieces bought give 10 + 3 * 10 = 40. Fractions are dropped only
    // after the whole sum.
    for (int i = 0; i < bought; ++i) p += price_update * price_mutl;
    m_price = static_cast<int>(p);
    return m_price;
}

bool UpgradeManager::sold_out() { return level() >= PieceCount(); }

// Looks at the money only, so it can be true when everything is bought; DoUpgrade tests that
// separately.
bool UpgradeManager::CanUpgrade() {
    const LaneController* lane = LaneController::current;
    return lane && lane->diamond >= price();
}

void UpgradeManager::DoUpgrade() {
    LaneController* lane = LaneController::current;
    if (!lane || isUpgrading || !CanUpgrade()) return;
    if (sold_out()) {
        // Nothing left to raise: charging now would take diamonds for nothing.
        eng::Log::Warning(
            "UpgradeManager::DoUpgrade: every decor piece is bought; nothing charged");
        return;
    }
    isUpgrading = true;
    // The price follows the stored level, so it is taken before SetLevel: at level 2 with 100
    // diamonds this charges 30 and leaves 70. After the raise it would take 40.
    lane->diamond -= price();
    Util::SetDiamond(lane->diamond);
    lane->RefreshDiamondText();
    SetLevel(level() + 1);
    UpdateListUpgradable();

    eng::Node* piece = lastActivated.get();
    eng::Node* cam = MainCameraNode();
    SetFollow(false);
    if (cam && piece) {
        const DecorElementOrder* order = piece->GetComponent<DecorElementOrder>();
        if (!order)
            eng::Log::Warning(eng::Cat("UpgradeManager: decor piece ", piece->Path(),
                                       " has no DecorElementOrder; the camera stays where it is"));
        eng::Tween::MoveZ(cam, order ? order->cameraPositionZ : cam->position().z, 1.0f);
    }
    // The charge and the level are already stored, so only the show is dropped. isUpgrading must
    // be cleared, or DoUpgrade would refuse further purchases.
    if (!piece) {
        eng::Log::Error("UpgradeManager: the bought decor piece no longer exists; show skipped");
        isUpgrading = false;
        SetFollow(true);
        return;
    }

    // ResetPositions has just put the piece at local zero, so it starts at y -30 and rises back to
    // 0. It is moved while inactive to keep it from showing at its final place first.
    piece->SetActive(false);
    glm::vec3 p = piece->localPosition();
    piece->SetLocalPosition({p.x, p.y - 30.0f, p.z});
    piece->SetActive(true);
    eng::Ref<UpgradeManager> self(this);
    eng::Tween::LocalMoveY(piece, 0.0f, 2.0f).OnComplete([self] {
        UpgradeManager* m = self.get();
        if (!m) return;
        m->isUpgrading = true;
        eng::Node* camNode = MainCameraNode();
        if (!camNode) {
            m->isUpgrading = false;
            SetFollow(true);
            return;
        }
        eng::Tween::MoveZ(camNode, kCameraRestZ, 1.0f).OnComplete([self] {
            if (UpgradeManager* mm = self.get()) mm->isUpgrading = false;
            SetFollow(true);
        });
    });
}

void UpgradeManager::UpdateListUpgradable() {
    const int bought = level();
    // Level 3 selects index 2. At level 0 lastActivated stays as it was, because the index would
    // be -1.
    if (bought >= 1) lastActivated = UPGRADABLES[static_cast<std::size_t>(bought - 1)];
    ResetPositions();
}

void UpgradeManager::ResetPositions() {
    for (const eng::NodeRef& piece : UPGRADABLES)
        if (eng::Node* n = piece.get()) n->SetLocalPosition(glm::vec3(0.0f));
}

void UpgradeManager::SetRandomFog() {
    // A clear routine still running would go on pushing the new band outwards.
    StopRoutine(mFogRoutine);
    mFogRoutine = {};
    eng::Random& random = eng::Rng();
    const float start = random.Range(MIN_STARTFOG, MAX_STARTFOG);
    const float end = random.Range(std::min(start + 25.0f, MAX_ENDFOG), MAX_ENDFOG);
    eng::Fog& fog = eng::RenderSettings::current().fog;
    fog.start = start;
    fog.end = end;
}

void UpgradeManager::ClearFog() {
    StopRoutine(mFogRoutine);
    mFogRoutine = StartRoutine(FogRoutine());
}

eng::Routine UpgradeManager::FogRoutine() {
    for (;;) {
        eng::Fog& fog = eng::RenderSettings::current().fog;
        fog.end += 1.0f;
        // From start 20 and end 100, only the end moves for 299 steps. Step 300 brings it to 400,
        // and from then on the start moves too, reaching 500 at step 779, where the fog goes off.
        if (fog.end >= 400.0f) {
            fog.start += 1.0f;
            if (fog.start >= 500.0f) {
                fog.enabled = false;
                co_return;
            }
        }
        const eng::Time* time = eng::svc().time;
        co_await eng::WaitSeconds{time ? time->deltaTime() : 0.0f};
    }
}
