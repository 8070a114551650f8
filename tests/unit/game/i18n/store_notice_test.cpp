/*
 * Leads the saved-data notice through a series of store conditions and checks when it shows, what
 * it says and when it goes. A stub store takes the place of the preference service; each case
 * changes its condition and steps frames, and the notice picks the change up by itself. The cases
 * share one notice and must keep their order, because what was told before decides what is told
 * again.
 */
#include "game/i18n/store_notice.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "unit/game/i18n/i18n_test_support.h"

namespace {

using Condition = eng::PrefStoreCondition;

// Holds nothing; says what the test makes it say about itself.
class ConditionStore final : public eng::PrefStore {
public:
    int GetInt(std::string_view, int fallback) override { return fallback; }
    void SetInt(std::string_view, int) override {}
    std::string GetString(std::string_view, std::string_view fallback) override {
        return std::string(fallback);
    }
    void SetString(std::string_view, std::string_view) override {}
    bool HasKey(std::string_view) override { return false; }
    void DeleteKey(std::string_view) override {}
    void DeleteAll() override {}
    // Succeeds only while durable, so that the result agrees with the reported condition.
    bool Save() override { return condition == eng::PrefStoreCondition::Durable; }
    eng::PrefStoreCondition Condition() const override { return condition; }

    eng::PrefStoreCondition condition = eng::PrefStoreCondition::Durable;
};

class StoreNoticeTest : public i18ntest::LanguageTest {};

TEST_F(StoreNoticeTest, EachConditionIsToldAsItBeginsAndAFreshStartOnlyOnce) {
    AddManager();
    ConditionStore store;
    eng::PrefStore* const previous = eng::svc().prefs;
    // Swapped in after the manager has started on the fixture's store, and before the notice is
    // made.
    eng::svc().prefs = &store;
    StoreNotice* notice = StoreNotice::ShowOver(scene());
    ASSERT_NE(notice, nullptr);
    struct Case {
        Condition condition;
        const char* told;  // the start of the English text, or null when nothing is told
    } cases[] = {
        {Condition::Durable, nullptr},
        {Condition::StartedFresh, "Your saved data was damaged"},
        {Condition::SavesWaiting, "Progress could not be saved"},
        {Condition::StartedFresh, nullptr},  // the disk let go; the damage was told already
        {Condition::SavesWaiting, "Progress could not be saved"},
        {Condition::MemoryOnly, "Progress cannot be saved on this device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.condition));
        store.condition = c.condition;
        // SavesWaiting occurs twice; without this the first warning could satisfy the second
        // check.
        eng::Log::ClearRecent();
        Step(2);
        EXPECT_EQ(notice->showing(), c.told != nullptr);
        EXPECT_EQ(notice->mPanel.get()->activeSelf(), c.told != nullptr);
        if (c.told) {
            // rfind from position 0 tests the prefix only.
            EXPECT_EQ(notice->mText->text.rfind(c.told, 0), 0u) << notice->mText->text;
            EXPECT_TRUE(eng::Log::Contains(std::string("told the player \"") + c.told,
                                           eng::LogLevel::Warning));
        }
        // The condition still holds when the time is up, yet the notice must hide and stay hidden.
        StepSeconds(StoreNotice::kShowSeconds);
        EXPECT_FALSE(notice->showing());
    }
    // The stub lives on this test's stack, so the service must not keep pointing to it.
    eng::svc().prefs = previous;
}

}  // namespace
