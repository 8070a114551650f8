// A player whose store cannot keep their progress, or whose damaged store was set aside, is
// told so over the game, in their language.
#include "game/i18n/store_notice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/platform/application.h"
#include "engine/scene/node.h"
#include "game/i18n/language_manager.h"
#include "game/sim/play_session.h"
#include "support/test_guard.h"

namespace {

namespace fs = std::filesystem;

TEST(StoreNoticeE2E, AStoreThatCannotKeepProgressIsToldInThePlayersLanguage) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    struct Case {
        const char* name;
        bool garbage;  // else prefs.db is a folder the store cannot open
        const char* logged;
        const char* english;
        const char* french;
    } cases[] = {
        {"a folder it cannot use", false, "keeping preferences in memory only",
         "Progress cannot be saved on this device", "La progression ne peut pas"},
        {"a damaged store set aside", true, "is not a usable store", "Your saved data was damaged",
         "Vos données étaient endommagées"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same folder, so it is cleared before each one and again after it.
        const fs::path dir =
            fs::temp_directory_path() / ("skyhop-notice-" + std::to_string(getpid()));
        fs::remove_all(dir);
        if (c.garbage) {
            fs::create_directories(dir);
            std::ofstream(dir / "prefs.db") << "this is no store at all, only some words";
        } else {
            fs::create_directories(dir / "prefs.db");
        }
        {
            // Declared before the session, so it is destroyed after it and covers what the session
            // logs from opening the store to shutting down.
            skytest::ExpectError expected(c.logged);
            PlaySession::Options options;
            options.assetRoot = SKYHOP_ASSET_DIR;
            options.dataDir = dir;
            options.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);
            PlaySession session(options);
            // The pointer is used only while the session lives; the inner block ends the session
            // before the folder is removed.
            StoreNotice* notice = StoreNotice::ShowOver(*session.app().services().scene);
            ASSERT_NE(notice, nullptr);
            // Cleared after ShowOver, so the warning looked for below must come from the half
            // second that follows.
            eng::Log::ClearRecent();
            session.Seconds(0.5);
            ASSERT_TRUE(notice->showing());
            EXPECT_TRUE(notice->mPanel.get()->activeInHierarchy());
            // A search from the back that may start only at position 0 is a test for a prefix; the
            // text may go on after the listed words.
            EXPECT_EQ(notice->mText->text.rfind(c.english, 0), 0u) << notice->mText->text;
            EXPECT_TRUE(eng::Log::Contains(std::string("told the player \"") + c.english,
                                           eng::LogLevel::Warning));

            // The new player's first choice is the language: the notice follows it.
            LanguageManager::Instance->ChangeLanguage(LanguageType::French);
            // The notice is not shown a second time: the text of the same one must change while it
            // is up.
            session.Seconds(0.5);
            EXPECT_EQ(notice->mText->text.rfind(c.french, 0), 0u) << notice->mText->text;

            // One second has already passed in the two steps of 0.5, so this runs a second beyond
            // the notice's time if that began with the first frame.
            session.Seconds(StoreNotice::kShowSeconds);
            EXPECT_FALSE(notice->showing());
            EXPECT_FALSE(notice->mPanel.get()->activeSelf());
        }
        fs::remove_all(dir);
    }
}

}  // namespace
