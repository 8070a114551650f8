/*
 * Lays out tutorial rows one call at a time: SpawnPlatform picks the method of the level, which
 * places the row, then sizes its pad, then may give it an item or motion. The first four levels
 * have rules of their own, while Five to Ten pass a set of sizes and chances to LaterLevel.
 * GetPosX remembers the x of the last far row, so rows after 30 depend on the order in which they
 * are laid out. SetComboMax stands apart and writes the combo and auto-jump limits into
 * GameHelper.
 */
#include "game/level/teaching_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "game/level/game_helper.h"
#include "game/level/platform.h"

namespace {

const glm::vec3 kUnit{1.0f, 1.0f, 1.0f};
const glm::vec3 kWide{3.0f, 1.0f, 2.0f};      // levels 1 to 4: first and last rows
const glm::vec3 kTutorial{2.5f, 1.0f, 1.7f};  // the usual tutorial pad

}  // namespace

void TeachingManager::SpawnPlatform(int platformCount, int level, float zDis, Platform* platform) {
    if (!platform) {
        eng::Log::Error(
            eng::Cat("TeachingManager: no platform for row ", platformCount, "; skipped"));
        return;
    }
    // LevelEnum has int as its underlying type, so casting a level outside 1 to 10 is well defined
    // and lands in the default case, leaving the platform untouched.
    switch (static_cast<LevelEnum>(level)) {
        case LevelEnum::One:
            TeachingLevel_One(platformCount, zDis, platform);
            break;
        case LevelEnum::Two:
            TeachingLevel_Two(platformCount, zDis, platform);
            break;
        case LevelEnum::Three:
            TeachingLevel_Three(platformCount, zDis, platform);
            break;
        case LevelEnum::Four:
            TeachingLevel_Four(platformCount, zDis, platform);
            break;
        case LevelEnum::Five:
            TeachingLevel_Five(platformCount, zDis, platform);
            break;
        case LevelEnum::Six:
            TeachingLevel_Six(platformCount, zDis, platform);
            break;
        case LevelEnum::Seven:
            TeachingLevel_Seven(platformCount, zDis, platform);
            break;
        case LevelEnum::Eight:
            TeachingLevel_Eight(platformCount, zDis, platform);
            break;
        case LevelEnum::Nine:
            TeachingLevel_Nine(platformCount, zDis, platform);
            break;
        case LevelEnum::Ten:
            TeachingLevel_Ten(platformCount, zDis, platform);
            break;
        default:
            break;  // not a tutorial level
    }
}

// Row numbers start at 1, so row 1 stands at z = 0 and, with zDis 6, row 5 stands at (5 - 1) * 6 =
// 24.
void TeachingManager::Place(int platformCount, float zDis, Platform* platform, bool freeX) {
    const float x = freeX ? GetPosX(platformCount) : 0.0f;
    platform->node().SetPosition({x, 0.0f, static_cast<float>(platformCount - 1) * zDis});
}

// The row count is read afresh on each call, so it must already be that of the level being laid
// out, or the finish row gets an ordinary pad.
static bool IsEndRow(int platformCount) {
    return platformCount == 1 || platformCount == GameHelper::GetNumberOfPlatform();
}

// Every row is straight ahead, equally wide and without an item, so the end rows need no case of
// their own.
void TeachingManager::TeachingLevel_One(int platformCount, float zDis, Platform* platform) {
    Place(platformCount, zDis, platform, false);
    platform->ChangePlatformSize(kWide);
}

// Still a straight lane, but the inner rows vary in size and have 40 chances in 101 of a diamond.
// The end rows return before that and stay empty.
void TeachingManager::TeachingLevel_Two(int platformCount, float zDis, Platform* platform) {
    Place(platformCount, zDis, platform, false);
    if (IsEndRow(platformCount)) {
        platform->ChangePlatformSize(kWide);
        return;
    }
    GameHelper::SetPlatformRandomSize(platform, kTutorial, {1.5f, 1.0f, 1.2f}, 70.0f, 0.8f);
    platform->SpawnTeachingStar(40);
}

// The first level whose inner rows leave the centre line.
void TeachingManager::TeachingLevel_Three(int platformCount, float zDis, Platform* platform) {
    Place(platformCount, zDis, platform, true);
    if (IsEndRow(platformCount)) {
        platform->ChangePlatformSize(kWide);
        return;
    }
    GameHelper::SetPlatformSize(platform, kTutorial, kUnit, 70.0f);
    platform->SpawnTeachingStar(40);
}

void TeachingManager::TeachingLevel_Four(int platformCount, float zDis, Platform* platform) {
    Place(platformCount, zDis, platform, true);
    if (IsEndRow(platformCount)) {
        platform->ChangePlatformSize(kWide);
        return;
    }
    // Tested before the random sizing so that the small pad is certain. If the level had only 20
    // rows, the end-row test above would win and no resize item would appear.
    if (platformCount == 20) {
        // The first resize item a player meets: on a small pad, so its use is plain.
        platform->ChangePlatformSize(kUnit);
        platform->SpawnGivenItem(ItemType::Resize, false);
        return;
    }
    GameHelper::SetPlatformRandomSize(platform, kTutorial, kUnit, 90.0f, 0.6f);
    platform->SpawnTeachingStar(35);
}

// Order of the item rules: rows 2 to 19 may get a diamond, row 20 always gets the resize item, and
// later inner rows either move without an item or draw one by the difficulty rules. So row 19 can
// hold a diamond, while row 21 is the first that can move.
void TeachingManager::LaterLevel(int platformCount, float zDis, Platform* platform,
                                 const Shape& shape) {
    Place(platformCount, zDis, platform, true);
    if (IsEndRow(platformCount)) {
        platform->ChangePlatformSize(shape.endSize);
        return;
    }
    GameHelper::SetPlatformRandomSize(platform, shape.defaultSize, kUnit, shape.sizeFactor,
                                      shape.defaultFactor);
    // Must come before the last two branches, which would otherwise take row 23 and leave the
    // perfect item to chance.
    if (shape.perfectOnRow23 && platformCount == 23) {
        platform->SpawnGivenItem(ItemType::Perfect, false);
    } else if (platformCount == 20) {
        platform->SpawnGivenItem(ItemType::Resize, false);
    } else if (platformCount < 20) {
        platform->SpawnTeachingStar(shape.starChance);
    } else if (GameHelper::IsMovingPlatform()) {
        platform->MarkMoving(false);
    } else {
        platform->SpawnRandomItem(false);
    }
}

// The braces fill Shape by position: end size, default size, size factor, default factor, diamond
// chance, perfect on row 23. Reordering the fields of Shape would silently change these levels.
// Only this level sets the last flag.
void TeachingManager::TeachingLevel_Five(int platformCount, float zDis, Platform* platform) {
    LaterLevel(platformCount, zDis, platform,
               {{2.8f, 1.0f, 1.9f}, kTutorial, 80.0f, 0.7f, 35, true});
}

// Here the end pads, 2.0 wide, are narrower than the 2.5 default size of the rows between them.
void TeachingManager::TeachingLevel_Six(int platformCount, float zDis, Platform* platform) {
    LaterLevel(platformCount, zDis, platform,
               {{2.0f, 1.0f, 1.5f}, kTutorial, 80.0f, 0.7f, 30, false});
}

void TeachingManager::TeachingLevel_Seven(int platformCount, float zDis, Platform* platform) {
    LaterLevel(platformCount, zDis, platform,
               {{2.8f, 1.0f, 1.9f}, kTutorial, 70.0f, 0.7f, 30, false});
}

void TeachingManager::TeachingLevel_Eight(int platformCount, float zDis, Platform* platform) {
    LaterLevel(platformCount, zDis, platform, {kTutorial, kTutorial, 70.0f, 0.6f, 30, false});
}

void TeachingManager::TeachingLevel_Nine(int platformCount, float zDis, Platform* platform) {
    const glm::vec3 pad{2.0f, 1.0f, 1.5f};
    LaterLevel(platformCount, zDis, platform, {pad, pad, 70.0f, 0.5f, 30, false});
}

// Differs from level Nine only in the size factor, 60 instead of 70.
void TeachingManager::TeachingLevel_Ten(int platformCount, float zDis, Platform* platform) {
    const glm::vec3 pad{2.0f, 1.0f, 1.5f};
    LaterLevel(platformCount, zDis, platform, {pad, pad, 60.0f, 0.5f, 30, false});
}

// The near rows return early and neither read nor write mLastPlatformX, so the limit by the
// previous row starts to work after row 30.
float TeachingManager::GetPosX(int platformCount) {
    const int n = GameHelper::GetNumberOfPlatform();
    if (platformCount < 2 || platformCount >= n) return 0.0f;
    if (platformCount <= 10) return eng::Rng().Range(-1.0f, 1.0f);
    if (platformCount <= 30) return eng::Rng().Range(-2.0f, 2.0f);
    float lo = GameHelper::GetXOffMin();
    float hi = GameHelper::GetXOffMax();
    // Never further out than the previous row on its own side.
    if (mLastPlatformX != 0.0f) {
        // Only the side the previous row was on is replaced. With a range of -3 to 3 and a last x
        // of -1.2, the draw is from -1.2 to 3; if that gives 2, the next draw is from -3 to 2. A
        // last x of 0 sets no limit.
        if (mLastPlatformX < 0.0f && lo < 0.0f) lo = mLastPlatformX;
        if (mLastPlatformX > 0.0f && hi > 0.0f) hi = mLastPlatformX;
    }
    const float x = eng::Rng().Range(lo, hi);
    mLastPlatformX = x;
    return x;
}

// The bounds are inclusive: 7 gives 1, 8 gives 2, 13 gives 4 and 21 gives 8.
int TeachingManager::ComboMaxForLevel(int level) {
    if (level <= 7) return 1;
    if (level <= 12) return 2;
    if (level <= 20) return 4;
    return 8;
}

// Takes the level as it stands at the call, so it has to run again after the level changes.
void TeachingManager::SetComboMax() {
    GameHelper::ComboMax = ComboMaxForLevel(GameHelper::ENDLESS_LEVEL());
    GameHelper::AutoJumpStepMax = 10;
}
