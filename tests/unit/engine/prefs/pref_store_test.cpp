// The contract every backend keeps; run against both.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/unit/engine/prefs/temp_dir.h"

namespace eng {
namespace {

// A backend supplies `Make` and owns whatever its store needs, so the same tests run on each
// without knowing which one they have.
struct MemoryBackend {
    std::unique_ptr<PrefStore> Make() { return std::make_unique<MemoryPrefStore>(); }
};

struct SqliteBackend {
    // Each test has its own fixture and so its own directory; no values carry over from one test
    // to the next.
    testing::TempDir dir;
    std::unique_ptr<PrefStore> Make() { return SqlitePrefStore::Open(dir.path() / "prefs.db"); }
};

template <class Backend>
class PrefStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        store = backend.Make();
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can
        // dereference the store unchecked.
        ASSERT_NE(store, nullptr);
    }
    // Declared before the store, so it is destroyed after it: the database is closed while its
    // directory object still exists.
    Backend backend;
    std::unique_ptr<PrefStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreContract, Backends);

TYPED_TEST(PrefStoreContract, RoundTripsBothKinds) {
    PrefStore& s = *this->store;
    // 101 comes last because the check after `Save` expects the final value written.
    for (int value : {0, 1, -1, INT_MAX, INT_MIN, 101}) {
        s.SetInt("n", value);
        EXPECT_EQ(s.GetInt("n", 7), value);
    }
    // The explicit length keeps the zero byte and what follows it; a plain literal would end at
    // "a".
    const std::vector<std::string> texts = {"2024/03/05 10:20:30", "", std::string("a\0b", 3),
                                            "{\"ItemLocalData\":[1,2]}", "Ünïcödé 鍵 🎈"};
    for (const std::string& text : texts) {
        s.SetString("t", text);
        EXPECT_EQ(s.GetString("t", "fallback"), text);
    }
    EXPECT_TRUE(s.HasKey("t"));  // an empty text is a value, not an absence
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.GetInt("n"), 101);
}

TYPED_TEST(PrefStoreContract, AbsentKeysGiveTheFallback) {
    PrefStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("_DIAMOND"));
    EXPECT_EQ(s.GetInt("_DIAMOND"), 0);
    EXPECT_EQ(s.GetInt("_PLAYTIMES", 1), 1);
    EXPECT_EQ(s.GetString("_LASTLOGIN"), "");
    EXPECT_EQ(s.GetString("_LASTLOGIN", "now"), "now");
    // A getter never writes its fallback back.
    EXPECT_FALSE(s.HasKey("_PLAYTIMES"));
}

TYPED_TEST(PrefStoreContract, KindMismatchGivesTheFallback) {
    PrefStore& s = *this->store;
    s.SetInt("a", 5);
    s.SetString("b", "12");
    EXPECT_EQ(s.GetString("a", "fb"), "fb");
    // The text "12" is not converted to a number: a getter of the other kind treats the key as
    // absent.
    EXPECT_EQ(s.GetInt("b", -3), -3);
    // Writing the other kind replaces the value and its kind.
    s.SetString("a", "text");
    s.SetInt("b", 9);
    EXPECT_EQ(s.GetInt("a", -1), -1);
    EXPECT_EQ(s.GetString("a"), "text");
    EXPECT_EQ(s.GetInt("b"), 9);
    EXPECT_EQ(s.GetString("b", "fb"), "fb");
}

TYPED_TEST(PrefStoreContract, AwkwardKeysAreKeptApart) {
    PrefStore& s = *this->store;
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "\"; DELETE FROM prefs; --",
        "",
        "a",
        std::string("a\0b", 3),
        "a;b",
        "% _ * ?1 :k @k $k",
        "ITEM101",
        "ключ 鍵 مفتاح 🎈",
        std::string(5000, 'k'),
    };
    // Everything is written before anything is read, so two keys that fall together show up. If
    // keys were cut at a zero byte, "a" (30) and "a\0b" (40) would be one entry and "a" would read
    // back 40.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        s.SetInt(keys[i], static_cast<int>(i) * 10);
        s.SetString(keys[i] + "#text", "v" + keys[i]);
    }
    s.SetInt(std::string_view(), 77);  // a null view is the empty key, not a NULL
    EXPECT_TRUE(s.Save());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        // The empty key first got 20 from its index 2, then 77 through the null view.
        int expected = keys[i].empty() ? 77 : static_cast<int>(i) * 10;
        EXPECT_EQ(s.GetInt(keys[i], -1), expected);
        EXPECT_EQ(s.GetString(keys[i] + "#text"), "v" + keys[i]);
    }
    // Deleting must match the whole key too, not just the part before a zero byte.
    s.DeleteKey("a");
    EXPECT_TRUE(s.HasKey(std::string("a\0b", 3)));
    EXPECT_FALSE(s.HasKey("a"));
}

TYPED_TEST(PrefStoreContract, DeleteKeyAndDeleteAll) {
    PrefStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetString("b", "x");
    s.DeleteKey("a");
    // Deleting an absent key does nothing and must not disturb the others.
    s.DeleteKey("missing");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 4), 4);
    EXPECT_TRUE(s.HasKey("b"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    s.SetInt("a", 2);  // still usable after wiping
    EXPECT_EQ(s.GetInt("a"), 2);
    EXPECT_TRUE(s.Save());
}

}  // namespace
}  // namespace eng
