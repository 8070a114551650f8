/*
 * Carries one landing pad from waking to recycling and back into play. The spawn methods choose an
 * item and take a lane index without showing anything; the recycling routine then shows the item,
 * starts any sideways slide and polls the camera. Once the camera is far enough past, DODestroy
 * clears the row, has the lane controller place it again and starts a new routine. Clearing has to
 * come before placing, because HideItems also wipes the item and motion just chosen. Sizes follow
 * a second path: WearSkin and ChangePlatformSize both derive the perfect collider's width from the
 * pad collider, and RescaleItem builds on that result.
 */
#include "game/level/platform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/util.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/level/lane_controller.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/small_pool.h"
#include "game/level/upgrade_manager.h"

namespace {

using L = LaneController;

// Walks the tree itself: a row is hidden and shown in play, where nothing may allocate.
void ShowModel(const eng::Node& model, bool shown) {
    // Switches the renderers and leaves the nodes active, so hiding a model does not stop
    // colliders or other components beneath it.
    for (const auto& c : model.components())
        if (auto* r = dynamic_cast<eng::MeshRenderer*>(c.get())) r->SetEnabled(shown);
    for (std::size_t i = 0; i < model.childCount(); ++i) ShowModel(*model.child(i), shown);
}

// A missing anchor reads as 0, so a template without it places items on the parent's centre
// instead of failing.
float LocalX(const eng::NodeRef& n) { return n ? n->localPosition().x : 0.0f; }
float WorldX(const eng::NodeRef& n) { return n ? n->position().x : 0.0f; }

void SetActive(const eng::NodeRef& n, bool active) {
    if (eng::Node* node = n.get()) node->SetActive(active);
}

// Pad skins are templates under this folder, named by the catalog's model.
constexpr std::string_view kSkinFolder = "Prefab/Platform/";

}  // namespace

// ---------------------------------------------------------------- lifecycle

void Platform::OnAwake() {
    // A collider set in the editor wins; the lookup is a fallback. It has to run before the sizes
    // are read below, or perfectSize would stay at zero and Renew would write that back.
    if (!mPerfectCollider && mPerfectGO)
        mPerfectCollider = mPerfectGO->GetComponent<eng::BoxCollider>();
    // The snapshot is taken before a skin or a resize can change these values, since Renew treats
    // them as the template's own. Parts that are absent keep the defaults of MadeAs, and Renew
    // skips them by the same null tests.
    mMadeAs.position = node().localPosition();
    mMadeAs.rotation = node().localRotation();
    mMadeAs.scale = node().localScale();
    if (const eng::Node* pad = mPlaneGO.get()) {
        mMadeAs.padPosition = pad->localPosition();
        mMadeAs.padScale = pad->localScale();
        if (const auto* plane = pad->GetComponent<eng::BoxCollider>())
            mMadeAs.planeSize = plane->size;
    }
    if (const eng::BoxCollider* perfect = mPerfectCollider.get())
        mMadeAs.perfectSize = perfect->size;
    mMadeAs.perfectScaleValue = mPerfectScaleValue;
    mMadeAs.limitScaleX = mLimitScale_X;
    mMadeAs.index = mIndex;
    // A landing effect at a time, two while one fades: no growing when the ball lands.
    if (eng::Node* anchor = mEffectPos.get()) anchor->ReserveChildren(2);
    // Leaves the item type at Non, so an item has to be chosen after the platform wakes; one set
    // earlier would be lost here.
    HideItems();
    // The callback captures this, so the subscription must not outlive the platform. OnDestroy
    // removes it by the same key, and mListening keeps a platform that never woke from trying to.
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::SelectPlatform, this, [this](const EventParams* p) { ChangePlatform(p); });
    mListening = true;
}

void Platform::OnStart() { StartRecycling(); }

void Platform::OnDestroy() {
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::SelectPlatform, this);
    mListening = false;
}

void Platform::Renew() {
    // Work is stopped before anything is restored: a routine or tween still running could move the
    // node or recycle the row after the template transform is back.
    StopAllRoutines();
    HideItems();
    other1 = {};
    other2 = {};
    MainPlatform = {};
    mIndex = mMadeAs.index;
    // OnStart will run again and its routine shows the item. Left true, this would make
    // BornChildPlatfrom show the item as well, and a diamond or thorns would draw its random spot
    // twice.
    mRecycleStarted = false;
    // Lets the next WearSkin past its same-skin return once, so the skin's width replaces the
    // template width restored below.
    mRenewed = true;
    eng::Node& n = node();
    n.SetLocalPosition(mMadeAs.position);
    n.SetLocalRotation(mMadeAs.rotation);
    n.SetLocalScale(mMadeAs.scale);
    if (eng::Node* pad = mPlaneGO.get()) {
        pad->SetLocalPosition(mMadeAs.padPosition);
        pad->SetLocalScale(mMadeAs.padScale);
        if (auto* plane = pad->GetComponent<eng::BoxCollider>()) plane->size = mMadeAs.planeSize;
    }
    // A new platform finds its pad collider on its first resize, which sizes nothing else.
    mPlaneCollider = {};
    if (eng::BoxCollider* perfect = mPerfectCollider.get()) perfect->size = mMadeAs.perfectSize;
    mPerfectScaleValue = mMadeAs.perfectScaleValue;
    mLimitScale_X = mMadeAs.limitScaleX;
    // A platform may have been hidden when it was retired, and its skin model is kept, so the
    // renderers are switched on again here.
    SetShown(true);
    RecallEffects();
    // Comes last, when the state is complete, because it leads to a new OnStart and with it a new
    // recycling routine.
    n.scene().Renew(*this);
}

void Platform::RecallEffects() {
    eng::Node* anchor = mEffectPos.get();
    if (!anchor || anchor->childCount() == 0) return;
    if (LaneController* lane = L::current) lane->RecallEffects(*anchor);
    // Handles whatever the lane controller left under the anchor, or all of it when there is no
    // controller. It counts down so that a child leaving the list does not shift those still to be
    // visited.
    for (std::size_t i = anchor->childCount(); i-- > 0;) node().scene().Destroy(anchor->child(i));
}

// Does not stop an earlier routine. A caller that may have one running must stop it first, as
// DODestroy does, or two loops would poll the same row.
void Platform::StartRecycling() {
    mRecycleStarted = true;
    StartRoutine(RecycleRoutine());
}

eng::Routine Platform::RecycleRoutine() {
    // The item and the motion flag are read here, not when they were chosen, so the spawn methods
    // must have run before the routine starts.
    ShowItems();
    StartMove();
    co_await eng::WaitSeconds{1.0f};
    for (;;) {
        const bool upgrading = UpgradeManager::instance && UpgradeManager::instance->isUpgrading;
        const eng::Camera* cam = eng::Camera::main();
        // With the camera at z 30, a platform at z 24.9 is 5.1 behind and recycles, while one at z
        // 25 is exactly 5 behind and waits for a later check. During an upgrade, or without a main
        // camera, the loop keeps waiting.
        if (!upgrading && cam &&
            cam->node().position().z - node().position().z > kRecycleBehindCamera) {
            DODestroy();
            // DODestroy has already started the next routine on the main platform where the row
            // could be placed, so this one must end rather than go on polling beside it.
            co_return;
        }
        co_await eng::WaitSeconds{0.3f};
    }
}

// ---------------------------------------------------------------- items and indices

void Platform::RefreshIndex(bool isOther) {
    // With Index at 7, a main platform takes 7 and raises Index to 8. A child refreshed after that
    // takes 8 and leaves Index alone, so the next main platform takes 8 too.
    mIndex = Index;
    if (!isOther) ++Index;
}

// Takes the index as well as counting, so a caller must not also call RefreshIndex, or a main
// platform would use up two numbers. Non counts nothing but still takes its index.
void Platform::RecordItems(ItemType type, bool isOther) {
    switch (type) {
        case ItemType::Non:
            break;
        case ItemType::Resize:
            ++L::Run().mResizeCount;
            break;
        case ItemType::Perfect:
            ++L::Run().mPerfectCount;
            break;
        case ItemType::Thorns:
            ++L::Run().mThornsCount;
            break;
        case ItemType::Diamond:
            ++L::Run().mDiamondCount;
            break;
        case ItemType::SpeedUp:
            ++L::Run().mSpeedCount;
            break;
        case ItemType::Slow:
            ++L::Run().mSlowCount;
            break;
        case ItemType::Shield:
            ++L::Run().mShieldCount;
            break;
        case ItemType::AutoJump:
            ++L::Run().mJumpCount;
            break;
        case ItemType::BigSize:
            ++L::Run().mBigSizeCount;
            break;
    }
    RefreshIndex(isOther);
}

bool Platform::SpawnGivenItem(ItemType type, bool IsOther) {
    mItemType = type;
    // The resize schedule advances before the index is taken here, so it runs with Index not yet
    // raised; SpawnRandomItem does it the other way round.
    if (type == ItemType::Resize) GameHelper::GetNextResizeStep();
    RefreshIndex(IsOther);
    return type == ItemType::Resize;
}

void Platform::SpawnRandomItem(bool isOther) {
    // The resize schedule comes before the random picks and applies to main platforms; a child
    // skips it and goes straight to the tests below.
    if (!isOther && GameHelper::IsSpawnResize(Index)) {
        mItemType = ItemType::Resize;
        RecordItems(ItemType::Resize, false);
        GameHelper::GetNextResizeStep();  // sees the raised Index
        return;
    }
    // Thorns, slow, big size and speed-up wait for their level. Perfect and diamond have no
    // threshold in front of them and are tested at every level. Because the first success wins,
    // moving a test changes the odds of those after it.
    const int level = GameHelper::ENDLESS_LEVEL();
    ItemType picked = ItemType::Non;
    // First passing test decides; a test behind its level threshold draws nothing.
    if (level >= GlobalForm::ThornsItemLevel && GameHelper::IsSpawnThorns())
        picked = ItemType::Thorns;
    else if (GameHelper::IsSpawnPerfect())
        picked = ItemType::Perfect;
    else if (GameHelper::IsSpawnDiamond())
        picked = ItemType::Diamond;
    else if (level >= GlobalForm::SlowDownItemLevel && GameHelper::IsSpawnSlowItem())
        picked = ItemType::Slow;
    else if (level >= GlobalForm::BigSizeItemLevel && GameHelper::IsSpawnBigSizeItem())
        picked = ItemType::BigSize;
    else if (level >= GlobalForm::SpeedUpItemLevel && GameHelper::IsSpawnSpeedUpItem())
        picked = ItemType::SpeedUp;

    mItemType = picked;
    if (picked != ItemType::Non)
        RecordItems(picked, isOther);
    else
        RefreshIndex(isOther);
}

void Platform::SpawnRandomStar() {
    // The draw is 0 to 10, and 0 or 1 hits. On a miss neither the item nor the index changes, so
    // this method takes an index just when it places a diamond.
    if (eng::Rng().Range(0, 11) < 2) {
        mItemType = ItemType::Diamond;
        RecordItems(ItemType::Diamond, false);
    }
}

void Platform::SpawnTeachingStar(int random) {
    // The draw is 0 to 100 and equality counts: 30 succeeds for 31 of the 101 values, 0 still
    // succeeds when 0 is drawn, and 100 or more cannot miss.
    if (random >= eng::Rng().Range(0, 101)) {
        mItemType = ItemType::Diamond;
        RecordItems(ItemType::Diamond, false);
    }
}

void Platform::MarkMoving(bool isOther) {
    // This only records the choice; the slide begins when the routine calls StartMove. HideItems
    // clears the flag, so it must not run between the two.
    mIsMoveing = true;
    mItemType = ItemType::Non;
    RefreshIndex(isOther);
    ++L::Run().mMovePlatformCount;
}

eng::Node* Platform::ItemNode(ItemType type) const {
    switch (type) {
        case ItemType::Resize:
            return mResizeGO.get();
        case ItemType::Perfect:
            return mPerfectGO.get();
        case ItemType::Thorns:
            return mThornsGO.get();
        case ItemType::Diamond:
            return mDiamondGO.get();
        case ItemType::SpeedUp:
            return mSpeedGO.get();
        case ItemType::Slow:
            return mSlowGO.get();
        case ItemType::Shield:
            return mShieldGO.get();
        case ItemType::BigSize:
            return mBigSizeGO.get();
        // These two have no node by design, and ShowItems accepts their null silently. For the
        // other types a null means the template lacks the node, which it logs.
        case ItemType::Non:
        case ItemType::AutoJump:
            return nullptr;
    }
    return nullptr;
}

void Platform::ShowItems() {
    eng::Node* item = ItemNode(mItemType);
    if (item) {
        float x = 0.0f;
        if (mItemType == ItemType::Perfect) {
            x = LocalX(mMidPos);
        } else if (mItemType == ItemType::Thorns || mItemType == ItemType::Diamond) {
            // On a widened pad the item may stand anywhere between the scaled anchors: with
            // anchors at -1 and 1 and a scale of 1.5, that is from -1.5 to 1.5. Otherwise it takes
            // one of three spots, with odds of about 30 left, 40 middle and 30 right.
            if (mLimitScale_X > 1.0f) {
                x = eng::Rng().Range(LocalX(mLeftPos) * mLimitScale_X,
                                     LocalX(mRightPos) * mLimitScale_X);
            } else {
                const float r = eng::Rng().Range(0.0f, 100.0f);
                x = r < 30.0f ? LocalX(mLeftPos) : r > 70.0f ? LocalX(mRightPos) : LocalX(mMidPos);
            }
        }
        mCurrItemGO = item;
        const float y = mLeftPos ? mLeftPos->localPosition().y : 0.0f;
        item->SetLocalPosition({x, y, 0.0f});
    } else if (mItemType != ItemType::Non && mItemType != ItemType::AutoJump) {
        eng::Log::Error(eng::Cat("Platform ", node().Path(), ": no item node for item type ",
                                 static_cast<int>(mItemType), "; check the platform template"));
    }
    if (eng::Node* shown = mCurrItemGO.get()) {
        // Undoes the shrinking RescaleItem may have left on this node in an earlier round; without
        // it the item would reappear too small on a platform of normal scale.
        shown->SetLocalScale(glm::vec3(1.0f));
        shown->SetActive(true);
    }
}

// Resets the choice of item and motion along with what is visible, so call it before the next item
// is chosen. It does not put the node's position or scale back.
void Platform::HideItems() {
    mItemType = ItemType::Non;
    mIsMoveing = false;
    mBigFlag = false;
    sequence.Kill();
    sequence = {};
    mCurrItemGO = {};
    for (const eng::NodeRef* n : {&mResizeGO, &mDiamondGO, &mPerfectGO, &mThornsGO, &mSlowGO,
                                  &mSpeedGO, &mShieldGO, &mBigSizeGO, &mFlagGO})
        SetActive(*n, false);
    // Catches the tweens that sequence does not hold, such as the sink after a bounce or the
    // growth in BigSize, which would otherwise go on moving a platform placed again.
    if (eng::svc().tweens) eng::Tween::Kill(&node());
}

void Platform::ActivateFlag() { SetActive(mFlagGO, true); }

// ---------------------------------------------------------------- motion

void Platform::StartMove() {
    // The current world x becomes the home point, so the platform must already be placed. The
    // upper bound of the distance grows with the steps of the run until the cap. From x 2 with
    // distance 3 and speed 1.5, it slides to -1 in 2 seconds, idles, and returns to 2 in 2
    // seconds. Ending at home lets the loop restart without a jump.
    if (!mIsMoveing) return;
    const float x0 = node().position().x;
    float d = eng::Rng().Range(
        GlobalForm::Move_Platform_Distance_Min,
        GlobalForm::Move_Platform_Distance_Min +
            GlobalForm::Move_Platform_Distance_Coefficient * static_cast<float>(L::Run().mSteps));
    d = std::min(d, GlobalForm::Move_Platform_Distance_Max);
    const float offset = x0 > 0.0f ? -d : d;  // towards the other side; from 0 towards +x
    const float speed =
        eng::Rng().Range(GlobalForm::Move_Platform_Speed_Min, GlobalForm::Move_Platform_Speed_Max);
    const float idle = eng::Rng().Range(GlobalForm::Move_Platform_Idle_Time_Min,
                                        GlobalForm::Move_Platform_Idle_Time_Max);
    const float seconds = d / speed;
    sequence.Kill();
    sequence = eng::Tween::Sequence()
                   .Append(eng::Tween::MoveX(&node(), x0 + offset, seconds))
                   .AppendInterval(idle)
                   .Append(eng::Tween::MoveX(&node(), x0, seconds))
                   .SetLoops(-1, eng::LoopType::Restart);
}

void Platform::OnPlayerBounce(bool isHideItem) {
    // Must come before the sink: HideItems kills the node's tweens and would cancel it. When the
    // item is kept, a sideways loop goes on while the platform sinks. InBack makes the pad rise
    // slightly before it drops.
    if (isHideItem) HideItems();
    eng::Tween::MoveY(&node(), node().position().y - 8.0f, 1.0f).SetEase(eng::Ease::InBack);
}

float Platform::GetAutoJumpDropX() const {
    switch (mItemType) {
        case ItemType::Resize:
        case ItemType::Perfect:
        case ItemType::Diamond:
            // Uses the item's live world x, so the target is right on a platform that is sliding.
            // If no item node is shown, the middle anchor stands in.
            return mCurrItemGO ? mCurrItemGO->position().x : WorldX(mMidPos);
        case ItemType::Thorns: {
            // Beside the thorns: the middle unless the thorns stand there.
            const float thorns = mCurrItemGO ? mCurrItemGO->position().x : WorldX(mMidPos);
            return WorldX(mMidPos) == thorns ? WorldX(mLeftPos) : WorldX(mMidPos);
        }
        case ItemType::Non:
            return WorldX(mMidPos);
        // ShowItems puts the remaining item types at local x 0, so the platform's own x serves as
        // the target.
        default:
            return node().position().x;
    }
}

// The item stays, unlike in ZeroPosAndItem. The loop has to be killed because it writes the same x
// as the glide and would pull the platform away again.
void Platform::ZeroXOff() {
    eng::Tween::MoveX(&node(), 0.0f, 0.5f);
    mIsMoveing = false;
    mBigFlag = false;
    sequence.Kill();
    sequence = {};
}

void Platform::ZeroPosAndItem() {
    // Setting y to 0 also lifts a platform that had begun to sink, and HideItems then kills the
    // sink tween so that it cannot pull it down again. The place along the lane, z, is kept.
    node().SetPosition({0.0f, 0.0f, node().position().z});
    HideItems();
}

// ---------------------------------------------------------------- size

bool Platform::FetchPlaneCollider() {
    // Looks the collider up while none is remembered, which includes the time after Renew has
    // cleared it. A false result has already been logged, so callers can just skip their sizing.
    if (!mPlaneCollider && mPlaneGO) mPlaneCollider = mPlaneGO->GetComponent<eng::BoxCollider>();
    if (!mPlaneCollider)
        eng::Log::Error(
            eng::Cat("Platform ", node().Path(),
                     ": the pad (mPlaneGO) has no BoxCollider; check the platform template"));
    return static_cast<bool>(mPlaneCollider);
}

void Platform::ChangePlatformSize(glm::vec3 size) {
    if (eng::Node* pad = mPlaneGO.get()) pad->SetLocalScale(size);
    mLimitScale_X = size.x;
    if (!mPlaneCollider) {
        FetchPlaneCollider();  // known from now on; the perfect mark follows from the next call
        return;
    }
    if (eng::BoxCollider* perfect = mPerfectCollider.get()) {
        // The pad collider's size is measured before the pad's scale, so the scale is multiplied
        // in: a width of 2 at scale 1.5 gives a perfect width of 3. The result is kept as the base
        // for RescaleItem.
        perfect->size.x = mPlaneCollider->size.x * mLimitScale_X;
        mPerfectScaleValue = perfect->size;
    }
}

void Platform::BigSize() {
    eng::Tween::Scale(&node(), glm::vec3(1.6f, 1.0f, 1.6f), 0.2f).SetEase(eng::Ease::InOutQuint);
    mBigFlag = true;
    // Applied at once while the platform takes 0.2 seconds to grow, so the item starts small and
    // is back at its usual size when the tween ends.
    RescaleItem(1.6f);
}

void Platform::RescaleItem(float parentScale) {
    eng::Node* item = mCurrItemGO.get();
    if (!item) return;
    if (parentScale == 0.0f) {
        eng::Log::Error(eng::Cat("Platform ", node().Path(), ": RescaleItem(0) ignored"));
        return;
    }
    // The inverse cancels the parent: at 1.6 the item gets 0.625, and 0.625 times 1.6 is 1. Height
    // is left out because BigSize keeps y at 1.
    item->SetLocalScale({1.0f / parentScale, 1.0f, 1.0f / parentScale});
    // The perfect item is recognised by its node name, so renaming that node in the template would
    // drop this step. Its collider is widened to make up for the shrunken item: a base width of 3
    // becomes 4.8 at 1.6. Starting from the stored base keeps repeated calls from compounding.
    if (item->name() == "perfect")
        if (eng::BoxCollider* perfect = mPerfectCollider.get())
            perfect->size = {mPerfectScaleValue.x * parentScale, mPerfectScaleValue.y,
                             mPerfectScaleValue.z};
}

// ---------------------------------------------------------------- skin

void Platform::ChangePlatform(const EventParams*) {
    const int id = Util::GetPlatformIdx();
    const ItemInfo* row = PlatformForm::GetPlatformInfoByID(id);
    if (!row && id != kDefaultSkin) {
        // A pad without a skin is invisible; every platform asks, so say it once per value.
        if (sUnknownSkinReported != id)
            eng::Log::Warning(eng::Cat("Platform: stored skin ", id,
                                       " is not in Form/PlatformForm; wearing skin ", kDefaultSkin,
                                       " (the stored choice is kept)"));
        sUnknownSkinReported = id;
        row = PlatformForm::GetPlatformInfoByID(kDefaultSkin);
    }
    // Reached when the default skin has no row either. Returning here leaves the present model and
    // sizes untouched.
    if (!row) {
        eng::Log::Error(eng::Cat("Platform: skin ", id,
                                 " is not in Form/PlatformForm; the platform keeps its skin"));
        return;
    }
    WearSkin(*row);
}

void Platform::WearSkin(const ItemInfo& row) {
    mCurPlatform = row;
    ChangePlatformPath.assign(kSkinFolder).append(row.model);
    const std::string& path = ChangePlatformPath;
    // A renewed platform keeps its model but takes the skin's sizes again, as a new one would.
    const bool keepModel = path == CurPlatformKey;
    if (keepModel && !mRenewed) return;
    mRenewed = false;

    eng::Node* pad = mPlaneGO.get();
    if (!pad) {
        eng::Log::Error(
            eng::Cat("Platform ", node().Path(), ": no pad (mPlaneGO); skin ", path, " not worn"));
        return;
    }
    // Every child of the pad is treated as part of the old skin, so nothing else should be
    // attached there. The models go back under the old key, which is why CurPlatformKey is not
    // overwritten until later. The walk runs backwards because children leave the list as it goes.
    if (!keepModel && !CurPlatformKey.empty()) {
        ObjPlatformManager* pool = ObjPlatformManager::Instance;
        for (std::size_t i = pad->childCount(); i-- > 0;) {
            eng::Node* old = pad->child(i);
            if (pool) {
                pool->Recovery(CurPlatformKey, old);
            } else {
                old->SetParent(nullptr, true);
                old->scene().Destroy(old);
            }
        }
        if (!pool) eng::Log::Warning("Platform: no ObjPlatformManager; the old skin was destroyed");
    }

    if (FetchPlaneCollider()) {
        if (row.sizeX > 0.0f) {
            mPlaneCollider->size.x = row.sizeX;
        } else {
            // A zero width would make the pad impossible to land on.
            eng::Log::Warning(eng::Cat("Platform: skin ", row.id,
                                       " has no size_x; keeping the pad width ",
                                       mPlaneCollider->size.x));
        }
    }

    eng::Node* model = nullptr;
    if (!keepModel) {
        // Set before the model is found. If none can be made, asking for the same skin again
        // returns early instead of trying once more; another skin has to be worn in between.
        CurPlatformKey = path;
        glm::vec3 baseScale{1.0f};
        model = ObjPlatformManager::Instance ? ObjPlatformManager::Instance->Get(path, baseScale)
                                             : nullptr;
        if (!model) {
            model = eng::Templates::Instantiate(path);
            if (!model)
                eng::Log::Error(eng::Cat("Platform: skin template ", path,
                                         " not found under assets/; the pad has no look"));
            else
                baseScale = model->localScale();
        }
        if (model) {
            // The local position and scale are set after parenting, since they are relative to the
            // pad. A freshly made model had its own scale read beforehand so that it can be given
            // back here.
            model->SetParent(pad, false);
            model->SetLocalPosition(glm::vec3(0.0f));
            model->SetLocalScale(baseScale);
            // A pooled model may come from a hidden platform.
            ShowModel(*model, mShown);
        }
    }

    if (mPlaneCollider)
        if (eng::BoxCollider* perfect = mPerfectCollider.get()) {
            // The new skin may have changed the pad width, so the perfect collider follows it: a
            // width of 2.4 at scale 1.5 gives 3.6. RescaleItem's base is renewed with it.
            perfect->size.x = mPlaneCollider->size.x * mLimitScale_X;
            mPerfectScaleValue = perfect->size;
        }

    // These three models were made with their origin off the pad centre.
    pad->SetLocalPosition({0.0f, row.id == 205 ? -0.7f : -0.6f, 0.0f});
    // A kept model still has its sideways offset, so this applies to a new one, after its position
    // was zeroed above. The pad height is set in both cases because Renew puts back the
    // template's.
    if (model) {
        if (row.id == 209)
            model->SetLocalPosition({0.55f, 0.0f, 0.0f});
        else if (row.id == 210)
            model->SetLocalPosition({0.3f, 0.0f, 0.0f});
    }
}

void Platform::SetShown(bool shown) {
    if (shown == mShown) return;
    // Remembered even when there is no model yet, because WearSkin reads it to hide or show a
    // model attached later.
    mShown = shown;
    if (eng::Node* pad = mPlaneGO.get())
        for (std::size_t i = 0; i < pad->childCount(); ++i) ShowModel(*pad->child(i), shown);
}

// ---------------------------------------------------------------- recycling

void Platform::DODestroy() {
    // Any platform of the row may get here through its own routine, so the work moves to the main
    // one first and the whole row recycles together.
    Platform* main = this;
    // A child's link points at its main platform, which has none; the bound guards bad links.
    for (int depth = 0; main->MainPlatform && depth < 4; ++depth) main = main->MainPlatform.get();

    main->StopAllRoutines();
    // Has to run before SpawnPlatform, which gives the platform its next item; clearing afterwards
    // would erase that.
    main->HideItems();
    SmallPool* pool = SmallPool::Instance;
    // Both links are emptied whether the child was parked or destroyed, so BornChildPlatfrom
    // starts with free slots and the row keeps no hold on a platform that may be given to another.
    for (eng::Ref<Platform>* child : {&main->other1, &main->other2}) {
        if (Platform* c = child->get()) {
            if (pool) {
                pool->ReturnPool(c);
            } else {
                eng::Log::Error(
                    "Platform: no SmallPool in the scene; a child platform is destroyed");
                c->node().scene().Destroy(&c->node());
            }
        }
        *child = {};
    }

    LaneController* lane = L::current;
    // The children are already gone and the routine is stopped by now, so a row left here does not
    // try again by itself.
    if (!lane) {
        eng::Log::Error(eng::Cat("Platform ", main->node().Path(),
                                 ": no run controller to place the row again; it stays behind"));
        return;
    }
    lane->SpawnPlatform(&main->node(), false, 0);
    // SinglePlatform is compared before AddSinglePlatform receives this row, so swapping the two
    // could change which row is the first to get children.
    if (lane->SinglePlatform >= lane->OnePlatfromNum) main->BornChildPlatfrom();
    lane->AddSinglePlatform(main);
    // Comes after placing because the routine opens by showing the item and starting the slide
    // that were chosen there.
    main->StartRecycling();
}

void Platform::BornChildPlatfrom() {
    LaneController* lane = L::current;
    if (!lane || lane->TriblePlatform == TriplePlatform::Close) return;
    // The threshold level itself gets no children: at a threshold of 30, level 31 is the first
    // that can.
    if (GameHelper::ENDLESS_LEVEL() <= GlobalForm::MultiplePlatformLevel) return;
    SmallPool* pool = SmallPool::Instance;
    if (!pool) {
        eng::Log::Error("Platform: no SmallPool in the scene; the row gets no children");
        return;
    }

    // Links the child and copies the row's scale before the lane controller places it, so it
    // already belongs to its row by then. When the pool has nothing to give, the slot stays as it
    // was and false is returned.
    auto born = [&](eng::Ref<Platform>& slot, int dir) {
        Platform* child = pool->GivePlatform(&node());
        if (!child) return false;
        slot = child;
        child->MainPlatform = this;
        child->node().SetLocalScale(node().localScale());
        lane->SpawnPlatform(&child->node(), true, dir);
        // A spare child had its routine stopped when it was parked and gets no new one, so
        // nothing else would show the item it was just given.
        if (child->mRecycleStarted) child->ShowItems();
        return true;
    };
    // The left child is tried once the right one exists, so a row gets no child on the left alone.
    if (!born(other1, 1)) return;
    if (eng::Rng().Range(0, 101) > 30) return;
    born(other2, 2);
}
