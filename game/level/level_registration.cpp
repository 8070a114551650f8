/*
 * Tells the type registry about four level components, pairing the string name of each bindable
 * field with its member pointer. It has to run before anything looks these components up by name.
 */
#include "game/level/level_registration.h"

#include "engine/physics/box_collider.h"
#include "engine/scene/type_registry.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"
#include "game/level/smooth_camera_2d.h"
#include "game/level/upgrade_manager.h"

void RegisterLevelTypes() {
    // The flag is set before registering, so a repeated call returns at once and no type is
    // entered twice. It is a plain bool, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    // The strings are the names used from outside: a member can be renamed in C++ as long as its
    // string stays. mPerfectCollider may remain unset, as Platform::OnAwake then takes it from
    // mPerfectGO.
    r.Register<Platform>("Platform")
        .Field("mLeftPos", &Platform::mLeftPos)
        .Field("mMidPos", &Platform::mMidPos)
        .Field("mRightPos", &Platform::mRightPos)
        .Field("mEffectPos", &Platform::mEffectPos)
        .Field("mPlaneGO", &Platform::mPlaneGO)
        .Field("mResizeGO", &Platform::mResizeGO)
        .Field("mDiamondGO", &Platform::mDiamondGO)
        .Field("mPerfectGO", &Platform::mPerfectGO)
        .Field("mThornsGO", &Platform::mThornsGO)
        .Field("mSlowGO", &Platform::mSlowGO)
        .Field("mSpeedGO", &Platform::mSpeedGO)
        .Field("mShieldGO", &Platform::mShieldGO)
        .Field("mBigSizeGO", &Platform::mBigSizeGO)
        .Field("mFlagGO", &Platform::mFlagGO)
        .Field("mPerfectCollider", &Platform::mPerfectCollider)
        .Field("mTemplate", &Platform::mTemplate);
    r.Register<SmallPool>("SmallPool");
    r.Register<UpgradeManager>("UpgradeManager")
        .Field("price_first", &UpgradeManager::price_first)
        .Field("price_update", &UpgradeManager::price_update)
        .Field("price_mutl", &UpgradeManager::price_mutl)
        .Field("UPGRADABLES", &UpgradeManager::UPGRADABLES);
    r.Register<SmoothCamera2D>("SmoothCamera2D")
        .Field("target", &SmoothCamera2D::target)
        .Field("speed", &SmoothCamera2D::speed);
}
