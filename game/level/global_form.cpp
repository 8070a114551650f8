/*
 * Makes the tuning constants of GlobalForm reachable by name, so they can be listed, read, changed
 * and put back at run time. One table, built on first use, pairs each key with a pointer to the
 * live static member and with the value to restore. Set writes the member and that remembered
 * value together, Get reads the member, and Restore copies the remembered values back. Code that
 * assigns a member directly does not touch the table, so such a change lasts only until the next
 * Restore.
 */
#include "game/level/global_form.h"

#include <cmath>

#include "engine/core/log.h"

namespace {

// Exactly one of `whole` and `real` is set in each row. The code tests `whole` and otherwise
// dereferences `real` unchecked, so a row with both null would crash. A constant without a row is
// unknown to Set and Get, and Restore leaves it as it is.
struct Entry {
    // Views a string literal, which lives as long as the process; a key built at run time would
    // dangle.
    std::string_view key;
    int* whole;
    float* real;
    double tuned = 0.0;  // what Restore puts back: the built-in value, or the last Set
};

std::vector<Entry> TakeBuiltIn(std::vector<Entry> entries) {
    // The two arms of ?: share the type float, so whole numbers pass through float here. That is
    // exact up to 16777216, and the largest built-in whole number is 35.
    for (Entry& e : entries) e.tuned = e.whole ? *e.whole : *e.real;
    return entries;
}

// A function-local static is built on the first call, so the table is ready even for a static
// initialiser in another source file. The reference is mutable because Set updates `tuned` in
// place; no rows are added or removed afterwards.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries = TakeBuiltIn({
        Entry{"SlowDownItemLevel", &GlobalForm::SlowDownItemLevel, nullptr},
        Entry{"SpeedUpItemLevel", &GlobalForm::SpeedUpItemLevel, nullptr},
        Entry{"BigSizeItemLevel", &GlobalForm::BigSizeItemLevel, nullptr},
        Entry{"MultiplePlatformLevel", &GlobalForm::MultiplePlatformLevel, nullptr},
        Entry{"ThornsItemLevel", &GlobalForm::ThornsItemLevel, nullptr},
        Entry{"Platform_NarrowFactorX", nullptr, &GlobalForm::Platform_NarrowFactorX},
        Entry{"Platform_NarrowFactorZ", nullptr, &GlobalForm::Platform_NarrowFactorZ},
        Entry{"PLATFORM_MIN_PANELSCALE", nullptr, &GlobalForm::PLATFORM_MIN_PANELSCALE},
        Entry{"Platform_Scale_Min_1", nullptr, &GlobalForm::Platform_Scale_Min_1},
        Entry{"Platform_Scale_Min_2", nullptr, &GlobalForm::Platform_Scale_Min_2},
        Entry{"Platform_Scale_Min_3", nullptr, &GlobalForm::Platform_Scale_Min_3},
        Entry{"Platform_LessenScale_1", nullptr, &GlobalForm::Platform_LessenScale_1},
        Entry{"Platform_LessenScale_2", nullptr, &GlobalForm::Platform_LessenScale_2},
        Entry{"Platform_LessenScale_3", nullptr, &GlobalForm::Platform_LessenScale_3},
        Entry{"Platform_X_Value_Min", nullptr, &GlobalForm::Platform_X_Value_Min},
        Entry{"Platform_X_Value_Max", nullptr, &GlobalForm::Platform_X_Value_Max},
        Entry{"Platform_X_Left_Offset_Min", nullptr, &GlobalForm::Platform_X_Left_Offset_Min},
        Entry{"Platform_X_Right_Offset_Min", nullptr, &GlobalForm::Platform_X_Right_Offset_Min},
        Entry{"Platform_X_Left_Offset_Coefficient", nullptr,
              &GlobalForm::Platform_X_Left_Offset_Coefficient},
        Entry{"Platform_X_Right_Offset_Coefficient", nullptr,
              &GlobalForm::Platform_X_Right_Offset_Coefficient},
        Entry{"Move_Platform_Step_Probability_Coefficient", nullptr,
              &GlobalForm::Move_Platform_Step_Probability_Coefficient},
        Entry{"Move_Platform_Number_Probability_Coefficient", nullptr,
              &GlobalForm::Move_Platform_Number_Probability_Coefficient},
        Entry{"Move_Platform_Distance_Min", nullptr, &GlobalForm::Move_Platform_Distance_Min},
        Entry{"Move_Platform_Distance_Max", nullptr, &GlobalForm::Move_Platform_Distance_Max},
        Entry{"Move_Platform_Distance_Coefficient", nullptr,
              &GlobalForm::Move_Platform_Distance_Coefficient},
        Entry{"Move_Platform_Speed_Min", nullptr, &GlobalForm::Move_Platform_Speed_Min},
        Entry{"Move_Platform_Speed_Max", nullptr, &GlobalForm::Move_Platform_Speed_Max},
        Entry{"Move_Platform_Idle_Time_Min", nullptr, &GlobalForm::Move_Platform_Idle_Time_Min},
        Entry{"Move_Platform_Idle_Time_Max", nullptr, &GlobalForm::Move_Platform_Idle_Time_Max},
        Entry{"Role_Speed_Min_1", nullptr, &GlobalForm::Role_Speed_Min_1},
        Entry{"Role_Speed_Min_2", nullptr, &GlobalForm::Role_Speed_Min_2},
        Entry{"Role_Speed_Min_3", nullptr, &GlobalForm::Role_Speed_Min_3},
        Entry{"Role_Speed_Max", nullptr, &GlobalForm::Role_Speed_Max},
        Entry{"Role_AutoSpeed_Max", nullptr, &GlobalForm::Role_AutoSpeed_Max},
        Entry{"Speed_Step", nullptr, &GlobalForm::Speed_Step},
        Entry{"Speed_Step_Coefficient", nullptr, &GlobalForm::Speed_Step_Coefficient},
        Entry{"Perfect_Refresh_Setp_Probability_Coefficient", nullptr,
              &GlobalForm::Perfect_Refresh_Setp_Probability_Coefficient},
        Entry{"Perfect_Refresh_Number_Probability_Coefficient", nullptr,
              &GlobalForm::Perfect_Refresh_Number_Probability_Coefficient},
        Entry{"Obstacle_Refresh_Setp_Probability_Coefficient", nullptr,
              &GlobalForm::Obstacle_Refresh_Setp_Probability_Coefficient},
        Entry{"Obstacle_Refresh_Number_Probability_Coefficient", nullptr,
              &GlobalForm::Obstacle_Refresh_Number_Probability_Coefficient},
        Entry{"Crystal_Refresh_Setp_Probability_Coefficient", nullptr,
              &GlobalForm::Crystal_Refresh_Setp_Probability_Coefficient},
        Entry{"Crystal_Refresh_Number_Probability_Coefficient", nullptr,
              &GlobalForm::Crystal_Refresh_Number_Probability_Coefficient},
        Entry{"Size_Reset_Random_Min", &GlobalForm::Size_Reset_Random_Min, nullptr},
        Entry{"Size_Reset_Random_Max", &GlobalForm::Size_Reset_Random_Max, nullptr},
        Entry{"Slow_Item_Parm_1", nullptr, &GlobalForm::Slow_Item_Parm_1},
        Entry{"Slow_Item_Parm_2", nullptr, &GlobalForm::Slow_Item_Parm_2},
        Entry{"Speed_Item_Parm_1", nullptr, &GlobalForm::Speed_Item_Parm_1},
        Entry{"Speed_Item_Parm_2", nullptr, &GlobalForm::Speed_Item_Parm_2},
        Entry{"Big_Size_Item_Parm_1", nullptr, &GlobalForm::Big_Size_Item_Parm_1},
        Entry{"Big_Size_Item_Parm_2", nullptr, &GlobalForm::Big_Size_Item_Parm_2},
        Entry{"Revive_Times_Max", nullptr, &GlobalForm::Revive_Times_Max},
        Entry{"Revive_Platform_Array_Number", nullptr, &GlobalForm::Revive_Platform_Array_Number},
    });
    return entries;
}

// Before main, while every constant still holds its built-in value.
[[maybe_unused]] const bool kBuiltInTaken = !Entries().empty();

}  // namespace

// Every check comes before the first write, so a refused value leaves both the member and `tuned`
// as they were. `error` is written only on failure.
bool GlobalForm::Set(std::string_view key, double value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (Entry& e : Entries()) {
        if (e.key != key) continue;
        // Tested before the kind is looked at, so NaN and infinity give this message for whole and
        // real constants alike.
        if (!std::isfinite(value))
            return fail("Global." + std::string(key) + " wants a finite number");
        if (e.whole) {
            // The 1e9 bound keeps the cast below within a 32-bit int, since converting an
            // out-of-range double is undefined. For example 20 and -3 pass, while 20.5 and 2e9 are
            // refused with the same message.
            if (value != std::nearbyint(value) || std::fabs(value) > 1e9)
                return fail("Global." + std::string(key) + " wants a whole number");
            *e.whole = static_cast<int>(value);
            e.tuned = *e.whole;
        } else {
            *e.real = static_cast<float>(value);
            // Read back from the member, so `tuned` holds the value after rounding to float: 0.1
            // becomes about 0.1000000015. Restore then writes exactly the same float again.
            e.tuned = *e.real;
        }
        eng::Log::Info(eng::Cat("GlobalForm: ", key, " set to ", value));
        return true;
    }
    // Reached only when no key matched. Keys are compared exactly, including case and odd
    // spellings such as "Setp", and are passed without the "Global." prefix used in the messages.
    return fail("no tuning constant Global." + std::string(key));
}

// Reads the live member rather than `tuned`, so a direct assignment shows up here. For an unknown
// key `whole` keeps whatever the caller had in it.
std::optional<double> GlobalForm::Get(std::string_view key, bool* whole) {
    for (const Entry& e : Entries()) {
        if (e.key != key) continue;
        if (whole) *whole = e.whole != nullptr;
        // Each arm is cast on its own; without the casts both would meet as float, and 16777217
        // would read as 16777216.
        return e.whole ? static_cast<double>(*e.whole) : static_cast<double>(*e.real);
    }
    return std::nullopt;
}

// Example: Role_Speed_Max starts at 15, Set makes it 12 and later code assigns 20; Restore gives
// 12.
void GlobalForm::Restore() {
    for (const Entry& e : Entries()) {
        if (e.whole)
            *e.whole = static_cast<int>(e.tuned);
        else
            *e.real = static_cast<float>(e.tuned);
    }
}

// Returns the keys in table order. The vector is a fresh copy, but its views point at the literals
// and stay valid.
std::vector<std::string_view> GlobalForm::Keys() {
    std::vector<std::string_view> keys;
    for (const Entry& e : Entries()) keys.push_back(e.key);
    return keys;
}
