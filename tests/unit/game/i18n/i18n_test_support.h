#pragma once
// Localisation tests: the screen fixture (headless app, canvas, taps through hit testing) with
// the localisation types registered and a scene node carrying the language managers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/i18n/i18n_registration.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_manager.h"
#include "game/i18n/ui_language_panel.h"
#include "support/temp_dir.h"
#include "unit/game/ui/ui_test_support.h"

namespace i18ntest {

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The authored tables, straight from the source tree.
inline std::filesystem::path FormDir() {
    return std::filesystem::path(SKYHOP_SOURCE_DIR) / "assets/Form";
}

// A scratch folder, removed with the object.
using TempDir = skytest::TempDir;

class LanguageTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override { RegisterI18nTypes(); }

    // A node with a LanguageManager (and a LanguageImgManager), awake: the tables are read.
    LanguageManager* AddManager(const char* name = "Language") {
        eng::Node* n = scene().CreateNode(name);
        auto* manager = n->AddComponent<LanguageManager>();
        n->AddComponent<LanguageImgManager>();
        return manager;
    }

    eng::PrefStore& prefs() { return *eng::svc().prefs; }

    // Counts LanguageChange sends from now on.
    void CountLanguageChanges() {
        XSingleton<EventManager>::Instance().AddListening(
            EventEnum::LanguageChange, &mChanges, [this](const EventParams*) { ++mChanges; });
    }
    int changes() const { return mChanges; }

private:
    int mChanges = 0;
};

}  // namespace i18ntest
