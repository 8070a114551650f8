#pragma once
// One row of the role and platform catalogs, and the two small enumerations that travel with
// rows between screens. Rows are built by the catalogs (role_form.h, platform_form.h) and
// shared read-only afterwards.
#include <string>

// How an item is unlocked; the values are the numbers the catalog files carry.
enum class UnlockType : int {
    Non = 1,            // always unlocked (the two defaults)
    Login = 2,          // login days >= parm
    BestScore = 3,      // best score >= parm
    PlayGame = 4,       // runs played >= parm
    Buy = 5,            // bought with parm diamonds
    TotalScore = 6,     // roles: total score >= parm; platform skins: paid out by the red track
    Money = 7,          // granted by the rewarded-video random pick
    SevenDayLogin = 8,  // granted by the seven-day calendar
    RewardVideo = 9,    // never unlocked by the shops
};

// A value of the enumeration, as opposed to any number a file may hold.
constexpr bool IsKnownUnlockType(int value) { return value >= 1 && value <= 9; }

// Which catalog an item belongs to.
enum class ShopItemType : int { None = -1, Role = 0, Platform = 1 };

struct ItemInfo {
    int id = 0;          // roles 101 and up, platform skins 201 and up
    std::string icon;    // sprite "Texture2D/UIIcon/" + icon
    std::string model;   // role: template "Mesh/" + model; skin: "Prefab/Platform/" + model
    UnlockType type{0};  // a file without "getCondition" gives 0, which nothing unlocks
    int parm = 0;        // threshold of the counting kinds, price of Buy
    std::string desc;    // language key of the unlock text; "{}" / "xxx" takes parm
    float sizeX = 0.0f;  // platform skins: landing-surface width in pad units; 0 for roles

    bool operator==(const ItemInfo&) const = default;
};
