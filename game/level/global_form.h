#pragma once
// Tuning constants of the difficulty rules (read by GameHelper, the platforms and spawning).
// Fixed for the life of the process once a tool has applied its changes (Set, before the game
// starts); Restore, from GameBoot::ResetProcessState, undoes any other change. Distances in
// scene units, speeds in units per second.
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GlobalForm {
public:
    // Lowest level on which each random item may appear.
    static inline int SlowDownItemLevel = 15;
    static inline int SpeedUpItemLevel = 11;
    static inline int BigSizeItemLevel = 25;
    // Child platforms beside a row appear only on levels above this.
    static inline int MultiplePlatformLevel = 30;
    static inline int ThornsItemLevel = 35;

    // Plane scale of a level: narrows per level beyond 10, never below 1 per axis.
    static inline float Platform_NarrowFactorX = 0.05f;
    static inline float Platform_NarrowFactorZ = 0.025f;
    static inline float PLATFORM_MIN_PANELSCALE = 1.0f;
    static inline const glm::vec3 DEFAULT_PLATFORM_PANELSCALE{2.0f, 1.0f, 1.5f};

    // Step-by-step shrinking of platforms, per level state (floor, and shrink per step).
    static inline float Platform_Scale_Min_1 = 0.6f;
    static inline float Platform_Scale_Min_2 = 0.5f;
    static inline float Platform_Scale_Min_3 = 0.5f;
    static inline float Platform_LessenScale_1 = 0.01f;
    static inline float Platform_LessenScale_2 = 0.01f;
    static inline float Platform_LessenScale_3 = 0.02f;

    // Sideways range of rows: starts at [-1, 1] and widens per step to [-2.5, 2.5].
    static inline float Platform_X_Value_Min = -2.5f;
    static inline float Platform_X_Value_Max = 2.5f;
    static inline float Platform_X_Left_Offset_Min = -1.0f;
    static inline float Platform_X_Right_Offset_Min = 1.0f;
    static inline float Platform_X_Left_Offset_Coefficient = -0.07f;
    static inline float Platform_X_Right_Offset_Coefficient = 0.07f;

    // Moving platforms: chance per step, chance removed per moving platform placed, travel,
    // speed and the pause at the far end (seconds).
    static inline float Move_Platform_Step_Probability_Coefficient = 0.004f;
    static inline float Move_Platform_Number_Probability_Coefficient = 0.01f;
    static inline float Move_Platform_Distance_Min = 0.5f;
    static inline float Move_Platform_Distance_Max = 3.0f;
    static inline float Move_Platform_Distance_Coefficient = 0.1f;
    static inline float Move_Platform_Speed_Min = 0.5f;
    static inline float Move_Platform_Speed_Max = 1.5f;
    static inline float Move_Platform_Idle_Time_Min = 0.0f;
    static inline float Move_Platform_Idle_Time_Max = 3.0f;

    // Ball forward speed per level state, its caps, and its growth with steps.
    static inline float Role_Speed_Min_1 = 6.0f;
    static inline float Role_Speed_Min_2 = 6.0f;
    static inline float Role_Speed_Min_3 = 6.0f;
    static inline float Role_Speed_Max = 15.0f;
    static inline float Role_AutoSpeed_Max = 25.0f;
    static inline float Speed_Step = 25.0f;
    static inline float Speed_Step_Coefficient = 0.05f;

    // Item chances: gain per step and loss per item of that kind already placed.
    static inline float Perfect_Refresh_Setp_Probability_Coefficient = 0.02f;
    static inline float Perfect_Refresh_Number_Probability_Coefficient = 0.1f;
    static inline float Obstacle_Refresh_Setp_Probability_Coefficient = 0.008f;
    static inline float Obstacle_Refresh_Number_Probability_Coefficient = 0.1f;
    static inline float Crystal_Refresh_Setp_Probability_Coefficient = 0.05f;
    static inline float Crystal_Refresh_Number_Probability_Coefficient = 0.15f;

    // Gap in platform indices to the next resize item: 15 to 24.
    static inline int Size_Reset_Random_Min = 15;
    static inline int Size_Reset_Random_Max = 25;  // excluded

    // Buff items: chance per step beyond 100 (big size: 50), and loss per item placed.
    static inline float Slow_Item_Parm_1 = 0.01f;
    static inline float Slow_Item_Parm_2 = 0.1f;
    static inline float Speed_Item_Parm_1 = 0.01f;
    static inline float Speed_Item_Parm_2 = 0.1f;
    static inline float Big_Size_Item_Parm_1 = 0.01f;
    static inline float Big_Size_Item_Parm_2 = 0.1f;

    // Revives per run, and how many rows after the current one a revive pulls back to x = 0.
    static inline float Revive_Times_Max = 1.0f;
    static inline float Revive_Platform_Array_Number = 10.0f;

    // Changes the constant `key` ("Role_Speed_Max"); false with `error` for an unknown key or a
    // value the constant cannot take (a fraction for a whole number, not finite).
    static bool Set(std::string_view key, double value, std::string* error = nullptr);
    // Every constant back to its built-in value or, when a tool Set it, to that.
    static void Restore();
    static std::vector<std::string_view> Keys();
    // The value of `key` now (`whole` says whether it takes whole numbers only); nullopt for an
    // unknown key.
    static std::optional<double> Get(std::string_view key, bool* whole = nullptr);
};
