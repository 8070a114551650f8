#pragma once
// The one rule for a component the scene holds one of and everyone reaches through a static
// pointer (`GameManager::instance`, `SkarroAdManager::current`, `SmallPool::Instance` ...).
// The component keeps a SceneInstance member over its pointer:
//   OnAwake    Claim(): the first live one takes the pointer; a later one leaves it alone and
//              hears false. A holder whose node is being destroyed counts as gone, so the copy
//              in a scene loaded in the same frame takes over.
//   OnDestroy  Release(), and the member's destructor once more: the pointer is cleared if it
//              still names this one, so nobody reaches a freed component.
// The pointers themselves are statics of the game: GameBoot::ResetProcessState lists them.
#include <type_traits>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

template <class T>
class SceneInstance {
public:
    // `self` may be a class derived from T (GameManager holds LaneController::current too).
    SceneInstance(T*& slot, T* self) : mSlot(slot), mSelf(self) {}
    ~SceneInstance() { Release(); }
    SceneInstance(const SceneInstance&) = delete;
    SceneInstance& operator=(const SceneInstance&) = delete;

    // True when this one holds the pointer afterwards.
    bool Claim() {
        if (mSlot && mSlot != mSelf && !Dying(*mSlot)) return false;
        mSlot = mSelf;
        return true;
    }
    void Release() {
        if (mSlot == mSelf) mSlot = nullptr;
    }
    bool held() const { return mSlot == mSelf; }

private:
    static bool Dying(const T& holder) {
        if constexpr (std::is_base_of_v<eng::Component, T>) {
            return holder.node().destroyPending();
        } else {
            return false;
        }
    }

    T*& mSlot;
    T* const mSelf;
};
