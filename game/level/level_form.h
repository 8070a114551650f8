#pragma once
// The level table "Form/InitialLevel": row k fixes the x range and the item of the k-th main
// platform of every level above the tutorial. Read once when the run controller is created.
#include <map>
#include <optional>
#include <string_view>

#include "game/level/item_type.h"

// One row of the level table.
struct StepInfo {
    int id = 0;  // platform number k, from 1
    ItemType type = ItemType::Non;
    float xOffsetMin = 0.0f;  // x range of the platform
    float xOffsetMax = 0.0f;
};

class LevelForm {
public:
    static inline std::map<int, StepInfo> mLevelDict;
    static constexpr std::string_view kPath = "Form/InitialLevel";

    // Rebuilds mLevelDict from the resource; a missing, empty or non-object table leaves it
    // empty (every level is then random from its first row).
    static void ReadForm();
    // Rebuilds mLevelDict from a JSON text (what ReadForm does with the resource's text).
    static void ReadText(std::string_view text);
    // The row stored under id, or none.
    static std::optional<StepInfo> GetStepInfoByID(int id);
    static int GetStepCount() { return static_cast<int>(mLevelDict.size()); }
};
