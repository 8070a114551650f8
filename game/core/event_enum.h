#pragma once
// Identifiers of the event bus. The values are stored and compared as 32-bit integers, so
// never renumber them. Payload layouts are listed beside each id.
#include <cstdint>

enum class EventEnum : std::int32_t {
    Revive = 0,             // [0] AdResult
    Restart = 1,            // none
    SelectRole = 2,         // [0] role id
    SelectPlatform = 3,     // [0] platform id, or no payload at all
    OpenSetMenu = 4,        // none
    CloseSetMenu = 5,       // none
    RefreshSetMenu = 6,     // none
    MonitorFPS = 7,         // none
    UpdateSteps = 8,        // [0] the run's bounce-step count
    RefreshLevelUI = 9,     // [0] bool: show the level caption
    RefreshTaskUI = 10,     // none
    Ad_Success = 11,        // none
    Ad_Fail = 12,           // [0] AdResult (always Failed)
    LanguageSelected = 13,  // [0] LanguageType
    LanguageChange = 14,    // none
    // 15 and 16 were never sent; their numbers stay unused.
    InterstitialClose = 17,  // none
    PickUpEffect = 18,       // none
    RefreshOnlineTime = 19,  // none
    RefreshUpgrade = 20,     // none
    AppOpenAdClose = 21,     // none
};
