#pragma once
// Tuning constants of the difficulty rules (read by GameHelper, the platforms and spawning).
// Fixed for the life of the process. Distances in scene units, speeds in units per second.
#include <glm/vec3.hpp>

class GlobalForm {
public:
    // Lowest level on which each random item may appear.
    static constexpr int SlowDownItemLevel = 15;
    static constexpr int SpeedUpItemLevel = 11;
    static constexpr int BigSizeItemLevel = 25;
    // Child platforms beside a row appear only on levels above this.
    static constexpr int MultiplePlatformLevel = 30;
    static constexpr int ThornsItemLevel = 35;

    // Plane scale of a level: narrows per level beyond 10, never below 1 per axis.
    static constexpr float Platform_NarrowFactorX = 0.05f;
    static constexpr float Platform_NarrowFactorZ = 0.025f;
    static constexpr float PLATFORM_MIN_PANELSCALE = 1.0f;
    static inline const glm::vec3 DEFAULT_PLATFORM_PANELSCALE{2.0f, 1.0f, 1.5f};

    // Step-by-step shrinking of platforms, per level state (floor, and shrink per step).
    static constexpr float Platform_Scale_Min_1 = 0.6f;
    static constexpr float Platform_Scale_Min_2 = 0.5f;
    static constexpr float Platform_Scale_Min_3 = 0.5f;
    static constexpr float Platform_LessenScale_1 = 0.01f;
    static constexpr float Platform_LessenScale_2 = 0.01f;
    static constexpr float Platform_LessenScale_3 = 0.02f;

    // Sideways range of rows: starts at [-1, 1] and widens per step to [-2.5, 2.5].
    static constexpr float Platform_X_Value_Min = -2.5f;
    static constexpr float Platform_X_Value_Max = 2.5f;
    static constexpr float Platform_X_Left_Offset_Min = -1.0f;
    static constexpr float Platform_X_Right_Offset_Min = 1.0f;
    static constexpr float Platform_X_Left_Offset_Coefficient = -0.07f;
    static constexpr float Platform_X_Right_Offset_Coefficient = 0.07f;

    // Moving platforms: chance per step, chance removed per moving platform placed, travel,
    // speed and the pause at the far end (seconds).
    static constexpr float Move_Platform_Step_Probability_Coefficient = 0.004f;
    static constexpr float Move_Platform_Number_Probability_Coefficient = 0.01f;
    static constexpr float Move_Platform_Distance_Min = 0.5f;
    static constexpr float Move_Platform_Distance_Max = 3.0f;
    static constexpr float Move_Platform_Distance_Coefficient = 0.1f;
    static constexpr float Move_Platform_Speed_Min = 0.5f;
    static constexpr float Move_Platform_Speed_Max = 1.5f;
    static constexpr float Move_Platform_Idle_Time_Min = 0.0f;
    static constexpr float Move_Platform_Idle_Time_Max = 3.0f;

    // Ball forward speed per level state, its caps, and its growth with steps.
    static constexpr float Role_Speed_Min_1 = 6.0f;
    static constexpr float Role_Speed_Min_2 = 6.0f;
    static constexpr float Role_Speed_Min_3 = 6.0f;
    static constexpr float Role_Speed_Max = 15.0f;
    static constexpr float Role_AutoSpeed_Max = 25.0f;
    static constexpr float Speed_Step = 25.0f;
    static constexpr float Speed_Step_Coefficient = 0.05f;

    // Item chances: gain per step and loss per item of that kind already placed.
    static constexpr float Perfect_Refresh_Setp_Probability_Coefficient = 0.02f;
    static constexpr float Perfect_Refresh_Number_Probability_Coefficient = 0.1f;
    static constexpr float Obstacle_Refresh_Setp_Probability_Coefficient = 0.008f;
    static constexpr float Obstacle_Refresh_Number_Probability_Coefficient = 0.1f;
    static constexpr float Crystal_Refresh_Setp_Probability_Coefficient = 0.05f;
    static constexpr float Crystal_Refresh_Number_Probability_Coefficient = 0.15f;

    // Gap in platform indices to the next resize item: 15 to 24.
    static constexpr int Size_Reset_Random_Min = 15;
    static constexpr int Size_Reset_Random_Max = 25;  // excluded

    // Buff items: chance per step beyond 100 (big size: 50), and loss per item placed.
    static constexpr float Slow_Item_Parm_1 = 0.01f;
    static constexpr float Slow_Item_Parm_2 = 0.1f;
    static constexpr float Speed_Item_Parm_1 = 0.01f;
    static constexpr float Speed_Item_Parm_2 = 0.1f;
    static constexpr float Big_Size_Item_Parm_1 = 0.01f;
    static constexpr float Big_Size_Item_Parm_2 = 0.1f;

    // Revives per run, and how many rows after the current one a revive pulls back to x = 0.
    static constexpr float Revive_Times_Max = 1.0f;
    static constexpr float Revive_Platform_Array_Number = 10.0f;
};
