#pragma once
// One landing pad of the lane (node tagged "platform"; tree from "Prefab/Platform/Platform").
// It carries one item and shows that item's node, may slide sideways on a loop, sinks after
// the ball bounces off, wears the selected skin under its pad, changes size when the rules
// say so, and recycles its row once the camera has passed it (through
// LaneController::SpawnPlatform). A main platform may have up to two children beside it
// (other1 right, other2 left), spare ones parked in SmallPool.
//
// Lifecycle: OnAwake clears the items and subscribes to SelectPlatform; OnStart (the first
// frame) starts the recycling routine; OnDestroy unsubscribes.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/tween/sequence_ref.h"
#include "game/data/item_info.h"
#include "game/level/item_type.h"

namespace eng {
class BoxCollider;
}
class EventParams;

class Platform : public eng::Component {
public:
    // Index the next main platform receives; back to 1 when a run is prepared.
    static inline int Index = 1;
    // Worn when the stored skin is not in the catalog (the stored value is left alone).
    static constexpr int kDefaultSkin = 201;
    // The unknown stored skin last reported (0: none), so the warning is not repeated.
    static inline int sUnknownSkinReported = 0;
    // How far behind the main camera (in z) a platform recycles.
    static constexpr float kRecycleBehindCamera = 5.0f;

    // --- editor-set (the platform template) ---
    // Anchors: local x of the left, middle and right item spots; mLeftPos's local y is the
    // height every item stands at.
    eng::NodeRef mLeftPos, mMidPos, mRightPos;
    eng::NodeRef mEffectPos;  // landing effects are attached under it
    eng::NodeRef mPlaneGO;    // the pad: box collider; the skin model is its child
    eng::NodeRef mResizeGO, mDiamondGO, mPerfectGO, mThornsGO, mSlowGO, mSpeedGO, mShieldGO,
        mBigSizeGO;
    eng::NodeRef mFlagGO;  // finish flag of the level's last platform
    // Template this platform was made from; SmallPool makes spare children from it.
    std::string mTemplate = "Prefab/Platform/Platform";

    // --- state ---
    int mIndex = 1;  // this platform's index in the lane
    ItemType mItemType = ItemType::Non;
    bool mIsMoveing = false;            // slides sideways
    eng::NodeRef mCurrItemGO;           // the item node shown now
    eng::SequenceRef sequence;          // the running sideways loop
    eng::Ref<Platform> other1, other2;  // children of a main platform: right, left
    eng::Ref<Platform> MainPlatform;    // on a child: its main platform
    eng::Ref<eng::BoxCollider> mPerfectCollider;
    bool mBigFlag = false;                      // enlarged by a big-size item until recycled
    eng::Ref<eng::BoxCollider> mPlaneCollider;  // fetched on first need
    std::string CurPlatformKey;                 // template path of the skin worn now
    std::string ChangePlatformPath;             // template path of the skin last asked for
    std::optional<ItemInfo> mCurPlatform;       // catalog row of the selected skin
    glm::vec3 mPerfectScaleValue{1.0f};         // perfect collider size at the platform's own scale
    float mLimitScale_X = 1.0f;                 // the pad's current x scale

    ItemType Type() const { return mItemType; }
    bool BigFlag() const { return mBigFlag; }

    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // Carries `type` (no run counter raised) and takes an index; true when it is Resize.
    bool SpawnGivenItem(ItemType type, bool IsOther);
    // Picks an item by the difficulty rules (resize schedule first, then thorns, perfect,
    // diamond, slow, big size, speed-up, each behind its level threshold).
    void SpawnRandomItem(bool isOther);
    // 2 in 11 chance of a diamond.
    void SpawnRandomStar();
    // `random` in 101 chance of a diamond.
    void SpawnTeachingStar(int random);
    // Becomes a moving platform without item.
    void MarkMoving(bool isOther);
    // Raises the run counter of type, then takes an index.
    void RecordItems(ItemType type, bool isOther);
    // mIndex = Index; a main platform (isOther false) also raises Index.
    void RefreshIndex(bool isOther);

    // Shows the carried item's node at its spot.
    void ShowItems();
    // Clears item, motion, big flag and flag; kills the platform's tweens.
    void HideItems();
    // Starts the sideways loop when moving.
    void StartMove();
    // Pad scale = size; resizes the perfect collider to the pad width once the pad collider is
    // known (the first call only fetches it).
    void ChangePlatformSize(glm::vec3 size);
    // Grows the platform to (1.6, 1, 1.6) in 0.2 s; shrinking skips it until recycled.
    void BigSize();
    // Keeps the shown item's size while the platform node is scaled by parentScale.
    void RescaleItem(float parentScale);
    // SelectPlatform listener: wears the skin selected in the store. The payload is ignored.
    void ChangePlatform(const EventParams* parm);
    // Wears the skin at "Prefab/Platform/" + row.model with the row's landing width.
    void WearSkin(const ItemInfo& row);
    // Whether the skin model is drawn. A row the level has no place for stays where its
    // template put it, under the first row, where nobody can see it: hidden, it costs no
    // triangles. Placing a platform shows it again; colliders are left as they are.
    void SetShown(bool shown);
    bool shown() const { return mShown; }
    // Hides the item when isHideItem, then sinks 8 units in 1 s.
    void OnPlayerBounce(bool isHideItem);
    // World x an auto-jump should land at on this platform.
    float GetAutoJumpDropX() const;
    // Revive: glide to x = 0 in 0.5 s and stop moving.
    void ZeroXOff();
    // Revive: jump to x = 0 and clear the item.
    void ZeroPosAndItem();
    void ActivateFlag();
    // Recycles the row this platform belongs to: children back to SmallPool, the main platform
    // placed again ahead, maybe with new children, and its routine restarted.
    void DODestroy();
    // Gives a main platform one child on the right and, 31 times in 101, one on the left
    // (levels above 30, child platforms open).
    void BornChildPlatfrom();

    // The item node shown for an item type; null for Non and AutoJump.
    eng::Node* ItemNode(ItemType type) const;
    // Starts the recycling routine; used by OnStart and DODestroy.
    void StartRecycling();
    // Back to how its template made it, for SmallPool to give out as a new platform: work
    // stopped, items, links and sizes cleared, template transform, OnStart again at the next
    // update. The skin model stays; the next WearSkin takes the skin's sizes as on a new one.
    void Renew();
    // Takes the landing effects off the effect anchor: back to the effect pool when the run
    // controller takes them, else destroyed.
    void RecallEffects();

private:
    // What the template set, read when the platform woke; Renew puts it back.
    struct MadeAs {
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 padPosition{0.0f}, padScale{1.0f};
        glm::vec3 planeSize{0.0f}, perfectSize{0.0f}, perfectScaleValue{1.0f};
        float limitScaleX = 1.0f;
        int index = 1;
    };

    eng::Routine RecycleRoutine();
    bool FetchPlaneCollider();
    bool mListening = false;
    bool mRecycleStarted = false;  // the recycling routine ran at least once
    bool mRenewed = false;         // renewed and no skin worn since
    bool mShown = true;
    MadeAs mMadeAs;
};
