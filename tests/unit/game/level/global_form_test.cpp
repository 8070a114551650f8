// Tuning constants a tool changes by name before the game starts.
#include "game/level/global_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Changes one float and one int constant of GlobalForm by name, then feeds Set five pairs it must
// refuse, each with a fragment expected in the error text. Both constants are process-wide, so
// their values are saved first and written back at the end.
TEST(GlobalFormSet, ChangesAConstantByNameAndRefusesWhatItCannotTake) {
    const float speed = GlobalForm::Role_Speed_Max;
    const int gap = GlobalForm::Size_Reset_Random_Min;
    std::string error;
    ASSERT_TRUE(GlobalForm::Set("Role_Speed_Max", 12.5, &error)) << error;
    EXPECT_FLOAT_EQ(GlobalForm::Role_Speed_Max, 12.5f);
    ASSERT_TRUE(GlobalForm::Set("Size_Reset_Random_Min", 9, &error)) << error;
    EXPECT_EQ(GlobalForm::Size_Reset_Random_Min, 9);

    struct Case {
        const char* key;
        double value;
        const char* why;
    };
    const Case refused[] = {
        {"Role_Speed", 1.0, "no tuning constant"},      {"", 1.0, "no tuning constant"},
        {"Size_Reset_Random_Min", 1.5, "whole number"}, {"Role_Speed_Max", std::nan(""), "finite"},
        {"Role_Speed_Max", INFINITY, "finite"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(GlobalForm::Set(c.key, c.value, &error)) << c.key;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.key << " -> " << error;
    }
    EXPECT_FLOAT_EQ(GlobalForm::Role_Speed_Max, 12.5f) << "a refused value changes nothing";
    EXPECT_EQ(GlobalForm::Size_Reset_Random_Min, 9);
    // The other tests of the program share these statics. The saved gap is a whole number, so the
    // rule that refuses 1.5 for this key lets it back in.
    GlobalForm::Set("Role_Speed_Max", speed);
    GlobalForm::Set("Size_Reset_Random_Min", gap);
}

}  // namespace
