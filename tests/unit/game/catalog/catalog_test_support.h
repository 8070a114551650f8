#pragma once
// Shared by the catalog tests: the player-data fixture (memory store, pinned clock) with both
// catalogs emptied before and after each test.
#include "../data/data_test_support.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"

namespace catalogtest {

class CatalogTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Empty();
    }
    void TearDown() override {
        Empty();
        DataTest::TearDown();
    }
    static void Empty() {
        RoleForm::ReadFormText("");
        PlatformForm::ReadFormText("");
        RoleForm::LastTaskID = 0;
        PlatformForm::LastTaskID = 0;
    }
};

}  // namespace catalogtest
