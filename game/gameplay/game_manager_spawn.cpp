// GameManager: platform spawning — placing rows, child platforms and their pacing, shrinking,
// restoring and enlarging, and finding the platform under the ball.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "game/gameplay/game_manager.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/level/level_form.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"

namespace {

// Without a random service both helpers return the lower bound, so spawning still works but
// becomes predictable.
float Draw(float a, float b) {
    eng::Random* r = eng::svc().random;
    return r ? r->Range(a, b) : std::min(a, b);
}

int DrawInt(int a, int b) {
    eng::Random* r = eng::svc().random;
    return r ? r->Range(a, b) : a;
}

// Up to this level mTeachingManager lays out the rows; above it they come from the level table and
// then from random draws.
constexpr int kLastTutorialLevel = 10;
// Platforms stand exactly zDistance apart; a little slack keeps "the platform at the ball's
// z" robust against rounding in the carrier's transform.
constexpr float kSameZ = 1e-3f;

}  // namespace

// Creates a main platform and places it. The node is returned even if placing was refused, for
// example hidden because the level has all its rows, so a non-null result does not mean a visible
// platform.
eng::Node* GameManager::SpawnPlatform() {
    SmallPool* pool = SmallPool::Instance;
    eng::Node* n =
        pool ? pool->TakeNew(platformTemplate) : mTemplates.Instantiate(platformTemplate);
    if (!n) {
        eng::Log::Error(eng::Cat("GameManager.SpawnPlatform: platform template \"",
                                 platformTemplate,
                                 "\" not found under assets/; the lane stays empty"));
        return nullptr;
    }
    SpawnPlatform(n, false, 0);
    return n;
}

// Places one platform. A main platform opens a new row, while a child takes the row number of the
// latest main one, so children must be spawned right after their main platform and before the
// next.
void GameManager::SpawnPlatform(eng::Node* platformTrans, bool isChildPlatform, int Dir) {
    const int N = GameHelper::GetNumberOfPlatform();
    if (isGameOver) return;
    Platform* platform = platformTrans ? platformTrans->GetComponent<Platform>() : nullptr;
    // Once all rows exist, a surplus main platform is hidden. Children are turned away here too,
    // which leaves the finish row without any.
    if (mSpawnPlatformCount >= N) {
        if (platform && !isChildPlatform) platform->SetShown(false);
        return;
    }
    if (!platform) {
        eng::Log::Error("GameManager.SpawnPlatform: the node carries no Platform; not placed");
        return;
    }
    platform->SetShown(true);
    if (!isChildPlatform) ++mSpawnPlatformCount;
    const int k = mSpawnPlatformCount;
    // Rows start at z = 0: with a zDistance of 2.5, row 4 stands at 7.5. GetCurrPlatform and
    // GetNextPlatform rely on this spacing.
    const float z = zDistance * static_cast<float>(k - 1);
    const int L = GameHelper::ENDLESS_LEVEL();
    eng::Node& node = *platformTrans;

    // Stays true until a layout has placed the row, so a row absent from the level table, or
    // beyond its end, drops to the random branch below.
    bool random = true;
    if (L <= kLastTutorialLevel) {
        mTeachingManager.SpawnPlatform(k, L, zDistance, platform);
        if (k == N)
            platform->ActivateFlag();
        else if (k < 20 && k != 1 && L >= 3)
            platform->SpawnRandomStar();
        random = false;
    } else if (k <= LevelForm::GetStepCount()) {
        if (const auto row = LevelForm::GetStepInfoByID(k)) {
            node.SetPosition({Draw(row->xOffsetMin, row->xOffsetMax), 0.0f, z});
            if (k == 1 || k == N)
                platform->ChangePlatformSize(GameHelper::GetPlatformPlaneScale());
            else
                GameHelper::SetPlatformRandomSize(platform, GameHelper::GetPlatformPlaneScale(),
                                                  glm::vec3(1.0f), 60.0f, 0.3f);
            if (k == N) {
                platform->ActivateFlag();
            } else if (k != 1) {
                // A star is tried only if the table's item could not be spawned, so a platform
                // does not receive both here.
                if (!platform->SpawnGivenItem(row->type, isChildPlatform) && L >= 2)
                    platform->SpawnRandomStar();
                // Runs last because it replaces the table position with one beside the main
                // platform.
                if (isChildPlatform) PlaceChild(*platform, Dir);
            }
            random = false;
        } else {
            eng::Log::Error(eng::Cat("GameManager.SpawnPlatform: the level table has no row ", k,
                                     " (ids must run from 1 without gaps); the row is random"));
        }
    }

    if (random) {
        if (k == 1 || k == N)
            platform->ChangePlatformSize(GameHelper::GetPlatformPlaneScale());
        else
            GameHelper::SetPlatformRandomSize(platform, GameHelper::GetPlatformPlaneScale(),
                                              glm::vec3(1.0f), 70.0f, 0.5f);
        if (k == N) {
            if (!isChildPlatform) {
                node.SetPosition({0.0f, 0.0f, z});
                platform->ActivateFlag();
            }
        } else if (isChildPlatform) {
            PlaceChild(*platform, Dir);
        } else {
            // With a range of -3 to 3 and the previous row at 1.2, the draw runs from -3 to 1.2.
            // The limit applies to the side of the previous row alone; the other side stays fully
            // open.
            float lo = GameHelper::GetXOffMin();
            float hi = GameHelper::GetXOffMax();
            // The next row never lies further out than the previous one on its side.
            if (mPreX != 0.0f) {
                if (mPreX < 0.0f && lo < 0.0f) lo = mPreX;
                if (mPreX > 0.0f && hi > 0.0f) hi = mPreX;
            }
            const float x = Draw(lo, hi);
            node.SetPosition({x, 0.0f, z});
            mPreX = x;
            // A moving main platform gets no item, and PlaceChild keeps its children without one
            // as well.
            if (GameHelper::IsMovingPlatform())
                platform->MarkMoving(false);
            else
                platform->SpawnRandomItem(false);
        }
    }

    // Pooled nodes come back for later rows, so a node already listed is not added again; a
    // duplicate would be handled twice by each loop over the list.
    const eng::NodeRef ref = platformTrans;
    if (std::find(mPlatformList.begin(), mPlatformList.end(), ref) == mPlatformList.end())
        mPlatformList.push_back(ref);
}

// Puts a child level with its main platform, to the right for Dir 1 and to the left for Dir 2;
// another Dir leaves it at the same x. The main platform must already have its final position.
void GameManager::PlaceChild(Platform& platform, int Dir) {
    Platform* main = platform.MainPlatform.get();
    if (!main) {
        eng::Log::Error(
            "GameManager: a child platform without its main platform; left where it is");
        return;
    }
    const glm::vec3 M = main->node().position();
    float offset = 0.0f;
    if (Dir == 1) {
        // Draws below 70 use the near band, so roughly seven in ten children stand 2.7 to 3.5 away
        // and the rest up to 4.0. A main platform at x = 0.5 with an offset of 3.0 gives 3.5.
        const int a = DrawInt(0, 101);
        offset = a < 70 ? Draw(2.7f, 3.5f) : Draw(3.5f, 4.0f);
    } else if (Dir == 2) {
        const int a = DrawInt(0, 101);
        offset = a < 70 ? Draw(-3.5f, -2.7f) : Draw(-4.0f, -3.5f);
    }
    platform.node().SetPosition({M.x + offset, 0.0f, M.z});
    if (!main->mIsMoveing) platform.SpawnRandomItem(true);
}

// Keeps the rhythm between rows with and without children; children themselves are not counted. Up
// to level 10 an opening phase comes first, which the fifth row with a child ends.
void GameManager::AddSinglePlatform(Platform* p) {
    if (!p || p->MainPlatform) return;
    const int L = GameHelper::ENDLESS_LEVEL();
    if (L > kLastTutorialLevel) {
        IsFirst10Single = false;
    } else if (IsFirst10Single) {
        if (p->other1 && ++First15SingleIndex >= 5) IsFirst10Single = false;
        return;
    }
    if (!p->other1) {
        ++SinglePlatform;
        return;
    }
    ++MorePlatform;
    // When enough rows with children have passed, both counters restart and new targets are drawn
    // for the next cycle.
    if (MorePlatform >= OtherPlatfromNum) {
        MorePlatform = 0;
        SinglePlatform = 0;
        RandomOnePlatfromNum();
        RandomOtherPlatfromNum();
    }
}

void GameManager::RandomOnePlatfromNum() {
    OnePlatfromNum = GameHelper::ENDLESS_LEVEL() < 36 ? DrawInt(25, 50) : DrawInt(35, 100);
}

void GameManager::RandomOtherPlatfromNum() {
    OtherPlatfromNum = GameHelper::ENDLESS_LEVEL() <= kLastTutorialLevel
                           ? 5
                           : DrawInt(5, kMostRowsWithChildren + 1);
}

// Shrinks platforms by the steps taken since the last resize. With 0.01 per step and a floor of
// 0.6, 25 steps give 0.75, while 50 steps would give 0.5 and are held at 0.6. Enlarged platforms
// are skipped.
void GameManager::ScalePlatforms() {
    const GameHelper::ShrinkRule rule = GameHelper::GetShrinkRule();
    const float s = std::max(rule.floor, 1.0f - rule.perStep * static_cast<float>(mStepsForScale));
    for (Platform* p : ListedPlatforms()) {
        if (p->BigFlag()) continue;
        p->node().SetLocalScale({s, 1.0f, s});
        p->RescaleItem(s);
    }
    PlatScale = s;
}

// Clearing the step count matters as much as the scaling: otherwise the next ScalePlatforms would
// shrink everything straight back. The platform grows over 0.2 s, but its item is told the final
// scale immediately.
void GameManager::ResizePlatforms() {
    if (!mPlatformList.empty()) mStepsForScale = 0;
    for (Platform* p : ListedPlatforms()) {
        if (p->BigFlag()) continue;
        eng::Tween::Scale(&p->node(), 1.0f, 0.2f);
        p->RescaleItem(1.0f);
    }
}

void GameManager::PlatformLargen() {
    Platform* c = GetCurrPlatform();
    if (!c) {
        eng::Log::Error("### 放大跳台时，找不到当前跳台 ###");
        return;
    }
    // Enlarges the nine indices after the current one: from 20, those are 21 to 29. The platform
    // under the ball keeps its size.
    const int m = c->mIndex;
    for (Platform* p : ListedPlatforms())
        if (p->mIndex > m && p->mIndex < m + 10) p->BigSize();
}

// Compares z alone, so among a main platform and its children, which share a z, the first one
// listed is returned. Null means no carrier or no row at that spot, and callers must handle it.
Platform* GameManager::GetCurrPlatform() const {
    const eng::Node* carrier = playerParent.get();
    if (!carrier) return nullptr;
    const float z = carrier->position().z;
    for (Platform* p : ListedPlatforms())
        if (std::fabs(p->node().position().z - z) < kSameZ) return p;
    return nullptr;
}

// Tries position first, then the index after the current platform, and finally the platform whose
// index is one below Platform::Index. Null remains possible, for instance with an empty list.
Platform* GameManager::GetNextPlatform() const {
    const std::span<Platform* const> listed = ListedPlatforms();
    // Without a carrier, or with no platform under it, the index search below looks for 0.
    int m = 0;
    if (const eng::Node* carrier = playerParent.get()) {
        const float z = carrier->position().z;
        // The main row one step ahead. Indices alone can point elsewhere: a row without an item or
        // motion keeps the index of its previous use, and children share the next row's index, so
        // the auto-jump would carry the ball past its platform.
        for (Platform* p : listed)
            if (!p->MainPlatform && std::fabs(p->node().position().z - (z + zDistance)) < kSameZ)
                return p;
        for (Platform* p : listed)
            if (std::fabs(p->node().position().z - z) < kSameZ) {
                m = p->mIndex + 1;
                break;
            }
    }
    for (Platform* p : listed)
        if (p->mIndex == m) return p;
    for (Platform* p : listed)
        if (p->mIndex + 1 == Platform::Index) return p;
    return nullptr;
}
