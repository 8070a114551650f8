#pragma once
// Shared by the player-data tests: a store that counts flushes, and a fixture that installs it
// with a pinned clock in svc().
#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/memory_pref_store.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/player_local_data.h"
#include "game/scene/game_boot.h"

namespace datatest {

// A memory store that counts Save calls and can be told to fail them.
class CountingStore final : public eng::PrefStore {
public:
    int GetInt(std::string_view key, int fallback = 0) override {
        return mInner.GetInt(key, fallback);
    }
    void SetInt(std::string_view key, int value) override { mInner.SetInt(key, value); }
    std::string GetString(std::string_view key, std::string_view fallback = "") override {
        return mInner.GetString(key, fallback);
    }
    void SetString(std::string_view key, std::string_view value) override {
        mInner.SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return mInner.HasKey(key); }
    void DeleteKey(std::string_view key) override { mInner.DeleteKey(key); }
    void DeleteAll() override { mInner.DeleteAll(); }
    bool Save() override {
        ++saves;
        return !failSaves;
    }

    int saves = 0;
    bool failSaves = false;

private:
    eng::MemoryPrefStore mInner;
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        eng::svc() = {};
        eng::svc().prefs = &store;
        eng::svc().clock = &clock;
        GameBoot::ResetProcessState();
    }
    void TearDown() override {
        GameBoot::ResetProcessState();
        eng::svc() = {};
    }

    CountingStore store;
    eng::FixedClock clock{eng::DateTime(2024, 3, 5, 10, 30, 15)};
};

}  // namespace datatest
