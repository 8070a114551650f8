/*
 * Checks the static Util functions that read and write the game's stored numbers, flags and times,
 * and its helpers for random numbers, time text, memory and scene elements. Util finds its store,
 * tweens and resources through eng::svc(), so tests steer it by filling the fixture's store,
 * moving its clock or exchanging those pointers. Reading an absent key gives a default and writes
 * nothing, while most setters write and flush at once, which store.saves counts. Values a number
 * key cannot use read as the default and are copied to a key ending in ".bad". Two tests take the
 * store away or make its saves fail.
 */
#include "game/data/util.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "data_test_support.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/text.h"
#include "game/data/pref_keys.h"
#include "game/i18n/language_type.h"
#include "support/temp_dir.h"
#include "support/test_guard.h"

namespace {

using datatest::DataTest;
using eng::DateTime;

class UtilTest : public DataTest {};

TEST_F(UtilTest, AbsentKeysReadTheirDefaultsWithoutWritingThem) {
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    // Getters that need an id or return a bool are wrapped in lambdas, with the bool cast to int,
    // so one table can hold them all.
    const Case cases[] = {
        {"best score", Util::GetBestScore, 0},
        {"total score", Util::GetTotalScore, 0},
        {"diamonds", Util::GetDiamond, 0},
        {"play times", Util::GetPlayTimes, 1},
        {"login days", Util::GetLoginDays, 1},
        {"double rewards", Util::GetDoubleRewardCount, 3},
        {"role", Util::GetRoleIdx, 101},
        {"platform", Util::GetPlatformIdx, 201},
        {"green task", Util::GetLastTaskGreen, 102},
        {"red task", Util::GetLastTaskRed, 202},
        {"language", Util::GetLanguageType, 0},
        {"item bought", [] { return Util::GetGameBuy(105); }, 0},
        {"item used", [] { return int(Util::GetIsUsed(105)); }, 0},
        {"role granted", [] { return int(Util::GetRoleBuyByID(105)); }, 0},
        {"platform granted", [] { return int(Util::GetPlatBuyByID(205)); }, 0},
        {"tutorial shown", [] { return int(Util::IsShowTutorial()); }, 1},
        {"language offered", [] { return int(Util::GetLanguageInit()); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    EXPECT_EQ(Util::GetLastLoginTime(), "2024/03/05 10:30:15");
    // A default written on reading would make the key look stored; _LASTLOGIN, for one, would then
    // hold the time of the first look instead of a login.
    for (const char* key : {"_PLAYTIMES", "_LOGINDAYS", "_ROLEIDX", "_LASTLOGIN", "ITEM105"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    EXPECT_EQ(store.saves, 0);
}

TEST_F(UtilTest, SettersWriteTheirKeyAndFlushOnce) {
    struct Case {
        const char* key;
        std::function<void()> write;
        int stored;
    };
    // Values are chosen so that the setter has something to write: SetBestScore, for example,
    // stores only a score above the current one, and 40 is above the default 0.
    const Case cases[] = {
        {"_BESTSCORE", [] { Util::SetBestScore(40); }, 40},
        {"_TOTALSCORE", [] { Util::ForceSetTotalScore(7); }, 7},
        {"_DIAMOND", [] { Util::SetDiamond(12); }, 12},
        {"_PLAYTIMES", [] { Util::SetPlayTimes(5); }, 5},
        {"_LOGINDAYS", [] { Util::SetLoginDays(9); }, 9},
        {"DOUBLEREWARDCOUNT", [] { Util::SetDoubleRewardCount(2); }, 2},
        {"_ROLEIDX", [] { Util::SetRoleIdx(107); }, 107},
        {"_PLATFORMIDX", [] { Util::SetPlatformIdx(210); }, 210},
        {"ITEM105", [] { Util::SetGameBuy(105); }, 1},
        {"ITEM106", [] { Util::SetIsUsed(106); }, 1},
        {"RoleMoney120", [] { Util::SetRoleBuyByID(120); }, 1},
        {"PlatformMoney230", [] { Util::SetPlatBuyByID(230); }, 1},
        {"TASKGREEN", [] { Util::SetTaskGreenId(110); }, 110},
        {"TASKRED", [] { Util::SetTaskRedId(215); }, 215},
        {"_TUTORIAL", [] { Util::SaveTutorialFinished(); }, 1},
        {"LanguageType", [] { Util::SaveLanguageType(3); }, 3},
    };
    for (const Case& c : cases) {
        const int before = store.saves;
        c.write();
        // The fallback -99 is none of the expected values, so a key that was never written fails
        // here.
        EXPECT_EQ(store.GetInt(c.key, -99), c.stored) << c.key;
        EXPECT_EQ(store.saves, before + 1) << c.key;
    }
    Util::SetLastLoginTime("2024/03/01 08:00:00");
    EXPECT_EQ(store.GetString("_LASTLOGIN"), "2024/03/01 08:00:00");
}

TEST_F(UtilTest, LanguageInitIsWrittenWithoutFlushAndSettingsWithOneFlush) {
    // The flag can be read back at once although no save was counted.
    Util::SetLanguageInit();
    EXPECT_EQ(store.GetInt("LanguageInit", 0), 1);
    EXPECT_TRUE(Util::GetLanguageInit());
    EXPECT_EQ(store.saves, 0);

    // SavePlayerSet takes no arguments; it stores these two static switches as 0 and 1. Both keys
    // go out with one flush, so the count moves from 0 to 1.
    Util::CanSound = false;
    Util::CanVibrate = true;
    Util::SavePlayerSet();
    EXPECT_EQ(store.GetInt("_Sound", -1), 0);
    EXPECT_EQ(store.GetInt("_Vibrate", -1), 1);
    EXPECT_EQ(store.saves, 1);
}

TEST_F(UtilTest, BestScoreOnlyRisesAndTotalScoreAdds) {
    Util::SetBestScore(0);  // equal to the default: nothing written
    EXPECT_FALSE(store.HasKey("_BESTSCORE"));
    Util::SetBestScore(30);
    // Neither an equal nor a lower score writes, so the three calls from the first 30 on cost one
    // save.
    Util::SetBestScore(30);
    Util::SetBestScore(12);
    EXPECT_EQ(Util::GetBestScore(), 30);
    EXPECT_EQ(store.saves, 1);

    Util::SetTotalScore(25);
    Util::SetTotalScore(0);
    Util::SetTotalScore(10);
    EXPECT_EQ(Util::GetTotalScore(), 35);
    Util::ForceSetTotalScore(4);
    EXPECT_EQ(Util::GetTotalScore(), 4);
    // A sum past the 32-bit range stays at the top instead of wrapping negative.
    Util::ForceSetTotalScore(2'147'483'000);
    // 2,147,483,000 + 1000 would be 353 above the largest int.
    Util::SetTotalScore(1000);
    EXPECT_EQ(Util::GetTotalScore(), 2'147'483'647);
}

TEST_F(UtilTest, BoughtAndUsedAreOneFlagPerItem) {
    // SetIsUsed and SetGameBuy write the same ITEM key, so either one makes an item both bought
    // and used. Code that marks an item used has thereby also marked it bought.
    Util::SetIsUsed(113);
    EXPECT_GT(Util::GetGameBuy(113), 0);
    Util::SetGameBuy(214);
    EXPECT_TRUE(Util::GetIsUsed(214));
    EXPECT_FALSE(Util::GetIsUsed(114));
    // Granted flags live under their own keys.
    EXPECT_FALSE(Util::GetRoleBuyByID(113));
    Util::SetRoleBuyByID(113);
    EXPECT_TRUE(Util::GetRoleBuyByID(113));
    // Role and platform grants have separate keys as well, so the same id 113 granted as a role is
    // not granted as a platform.
    EXPECT_FALSE(Util::GetPlatBuyByID(113));
}

TEST_F(UtilTest, DiamondListenersSeeThePreviousBalance) {
    store.SetInt("_DIAMOND", 50);
    std::vector<int> seen;
    int receiver = 0;
    // The event goes out before the new balance is written: setting 80 over 50 lets the listener
    // read 50, and the next call lets it read 80. It also carries no parameters, so a listener
    // cannot learn the new balance from within the callback.
    XSingleton<EventManager>::Instance().AddListening(EventEnum::RefreshUpgrade, &receiver,
                                                      [&](const EventParams* params) {
                                                          EXPECT_EQ(params, nullptr);
                                                          seen.push_back(Util::GetDiamond());
                                                      });
    Util::SetDiamond(80);
    Util::SetDiamond(-5);  // stored as given: callers keep the balance at 0 or above
    EXPECT_EQ(seen, (std::vector<int>{50, 80}));
    EXPECT_EQ(store.GetInt("_DIAMOND"), -5);
    EXPECT_EQ(Util::GetDiamond(), 0) << "read within its range";
}

// One start per case: the stored last login (null: none), the start's moment, what follows.
TEST_F(UtilTest, SaveLoginCountsANewDayWhenDayMonthOrYearIsLater) {
    // `newDay` says whether the start must raise the login days by one and refill the double
    // rewards to 3.
    struct Case {
        const char* what;
        const char* lastLogin;
        DateTime now;
        bool newDay;
    };
    // A start counts when its day, its month or its year is greater than the stored one, each
    // compared by itself. From 31 January to 1 February the day falls but the month rises. From 20
    // March back to 25 February the month falls, yet 25 is above 20, so it counts too. A clock set
    // back from 6 to 5 March raises none of the three.
    const Case cases[] = {
        {"first start", nullptr, {2024, 3, 5, 10}, false},
        {"earlier the same day", "2024/03/05 00:00:01", {2024, 3, 5, 23, 59, 59}, false},
        {"across midnight", "2024/03/05 23:59:00", {2024, 3, 6, 0, 1}, true},
        {"31 January to 1 February", "2024/01/31 12:00:00", {2024, 2, 1, 9}, true},
        {"20 March to 25 February: day compared first", "2024/03/20 12:00:00", {2024, 2, 25}, true},
        {"31 December to 1 January", "2024/12/31 22:00:00", {2025, 1, 1, 1}, true},
        {"clock set back a day", "2024/03/06 08:00:00", {2024, 3, 5, 8}, false},
        {"the fixed default text", "1970 / 1 / 1 0:0:0", {2024, 3, 5}, true},
        {"unreadable text: taken as now", "yesterday", {2024, 3, 5}, false},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        // Starting values that differ from the outcome of a new day: 4 becomes 5 and 1 becomes 3,
        // while any other start leaves both alone.
        store.SetInt("_LOGINDAYS", 4);
        store.SetInt("DOUBLEREWARDCOUNT", 1);
        if (c.lastLogin) store.SetString("_LASTLOGIN", c.lastLogin);
        // A first start has no stored count either, so the default of 1 is what must be read
        // afterwards.
        if (!c.lastLogin) store.DeleteKey("_LOGINDAYS");
        clock.Set(c.now);
        const int savesBefore = store.saves;

        Util::SaveLogin();

        const int days = c.lastLogin ? 4 : 1;
        EXPECT_EQ(Util::GetLoginDays(), c.newDay ? days + 1 : days) << c.what;
        EXPECT_EQ(Util::GetDoubleRewardCount(), c.newDay ? 3 : 1) << c.what;
        // The login time is replaced on every start, also when no new day was counted or the clock
        // went back.
        EXPECT_EQ(store.GetString("_LASTLOGIN"), c.now.ToStoredText()) << c.what;
        EXPECT_GT(store.saves, savesBefore) << c.what;
    }
    EXPECT_TRUE(eng::Log::Contains("\"_LASTLOGIN\" holds \"yesterday\"", eng::LogLevel::Warning));
}

TEST_F(UtilTest, StartsOverAWeekMakeAStreakOfLoginDays) {
    // Three calendar days in five starts. Five seconds past midnight is already a new day, though
    // only about three hours after the start before it. The gap from 6 to 9 March adds one and
    // does not reset the count, so the result is 1, 1, 2, 2, 3.
    const DateTime starts[] = {{2024, 3, 5, 9},
                               {2024, 3, 5, 21},
                               {2024, 3, 6, 0, 0, 5},
                               {2024, 3, 6, 23, 59, 59},
                               {2024, 3, 9, 12}};
    std::vector<int> days;
    for (const DateTime& start : starts) {
        clock.Set(start);
        Util::Init();
        days.push_back(Util::GetLoginDays());
    }
    EXPECT_EQ(days, (std::vector<int>{1, 1, 2, 2, 3}));
}

TEST_F(UtilTest, InitReadsTheSwitches) {
    // Nothing is stored yet, so this first call shows that both switches are on by default.
    Util::Init();
    EXPECT_TRUE(Util::CanSound);
    EXPECT_TRUE(Util::CanVibrate);
    store.SetInt("_Sound", 0);
    store.SetInt("_Vibrate", 0);
    Util::Init();
    EXPECT_FALSE(Util::CanSound);
    EXPECT_FALSE(Util::CanVibrate);
    store.SetInt("_Vibrate", 7);  // anything but 0 is on
    Util::Init();
    EXPECT_TRUE(Util::CanVibrate);
}

TEST_F(UtilTest, TimeStrIsHoursMinutesSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 is 3600 + 2 * 60 + 5. Hours do not wrap at 24 and may take three digits, as 360000
    // seconds shows; a negative time reads as zero.
    for (const Case& c :
         {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"},
          Case{86399, "23:59:59"}, Case{360000, "100:00:00"}, Case{-5, "00:00:00"}}) {
        EXPECT_EQ(Util::GetTimeStr(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(UtilTest, RandomNumbersStayInTheHalfOpenRange) {
    // A fixed seed makes the 2000 draws the same in each run, so a failure can be repeated.
    Util::SeedRandom(7);
    for (int i = 0; i < 2000; ++i) {
        const double d = Util::GetRandomNumber(2.0, 3.0);
        EXPECT_TRUE(d >= 2.0 && d < 3.0) << d;
        const float f = Util::GetRandomNumber(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f < 1.0f) << f;
        // A range one step wide: rounding up onto the excluded end must not happen.
        const float narrow = Util::GetRandomNumber(1.0f, std::nextafter(1.0f, 2.0f));
        // 1.0f is the only float in this range, since the next one is the excluded end.
        EXPECT_EQ(narrow, 1.0f);
    }
    // With both ends equal the half-open range is empty; the call then returns that end.
    EXPECT_EQ(Util::GetRandomNumber(4.0, 4.0), 4.0);
}

TEST_F(UtilTest, ShuffleReachesEveryOrderAndRepeatsWithASeed) {
    std::vector<int> one{5};
    std::vector<int> none;
    // Lists of one and of no elements must pass through unchanged.
    Util::Shuffle(one);
    Util::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{5});

    // Every order of three, each element staying put included (a swap-with-others-only
    // shuffle never leaves one in place).
    std::set<std::vector<int>> orders;
    Util::SeedRandom(1);
    // Six orders are possible, so each is due about 100 times in 600 tries. Each try starts again
    // from 1, 2, 3, which makes every order found the result of a single shuffle.
    for (int i = 0; i < 600; ++i) {
        std::vector<int> list{1, 2, 3};
        Util::Shuffle(list);
        orders.insert(list);
    }
    EXPECT_EQ(orders.size(), 6u);

    // Seeds anew on each call, so two calls with the same seed must give the same order. It also
    // covers std::array next to the vectors above.
    auto shuffled = [](std::uint32_t seed) {
        Util::SeedRandom(seed);
        std::array<int, 8> a{0, 1, 2, 3, 4, 5, 6, 7};
        Util::Shuffle(a);
        return a;
    };
    const auto a = shuffled(42);
    EXPECT_EQ(a, shuffled(42));
    auto sorted = a;
    // Sorting the result must give back 0 to 7, which shows that no element was lost or doubled.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(UtilTest, CleanMemoryStopsTweensAndReleasesUnusedResources) {
    const auto root = std::filesystem::temp_directory_path() / "skyhop-data-clean";
    std::filesystem::create_directories(root / "Form");
    { std::ofstream(root / "Form/A.json") << R"({"a":1})"; }
    eng::TweenService tweens;
    eng::Resources resources(root);
    // svc() holds plain pointers to these two locals, so they have to stay alive through the Util
    // calls below.
    eng::svc().tweens = &tweens;
    eng::svc().resources = &resources;

    bool called = false;
    // Due after 5 seconds. The later update of 10 seconds would fire it, so `called` staying false
    // shows that it was stopped and not merely waiting.
    eng::Tween::DelayedCall(5.0f, [&] { called = true; });
    resources.LoadJson("Form/A");  // nobody keeps it
    auto kept = resources.LoadJson("Form/A");
    kept.reset();
    // Both loads of the path share one entry, and the cache keeps it after the last outside
    // reference is gone. Without this check the later count of 0 would prove nothing.
    ASSERT_EQ(resources.cachedCount(), 1u);
    const auto gcBefore = resources.gcRequests();

    Util::CleanMemory();

    EXPECT_EQ(tweens.activeCount(), 0u);
    tweens.Update(10.0f, 10.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(resources.cachedCount(), 0u);
    EXPECT_EQ(resources.gcRequests(), gcBefore + 1);
    // Releasing an entry does not make it unavailable: the text is loaded again on demand. A
    // missing resource gives an empty string.
    EXPECT_EQ(Util::LoadResource("Form/A"), R"({"a":1})");
    EXPECT_EQ(Util::LoadResource("Form/Missing"), "");
    std::filesystem::remove_all(root);
}

TEST_F(UtilTest, AlphaAndScaleKeepTheOtherComponents) {
    // The two errors come from the calls with null at the end, which must log and return without
    // touching anything.
    skytest::ExpectError expected0("Util::SetAlpha: no text element; alpha not set");
    skytest::ExpectError expected1("Util::SetScaleX: no node; scale not set");
    eng::Scene scene;
    eng::Node* node = scene.CreateNode("label");
    // Three different components, so a changed or swapped y or z would show.
    node->SetLocalScale({2.0f, 3.0f, 4.0f});
    Util::SetScaleX(node, 0.5f);
    EXPECT_EQ(node->localScale(), glm::vec3(0.5f, 3.0f, 4.0f));

    eng::Text text;
    text.color = {0.1f, 0.2f, 0.3f, 1.0f};
    Util::SetAlpha(&text, 0.25f);
    EXPECT_EQ(text.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.25f));

    Util::SetAlpha(nullptr, 0.5f);
    Util::SetScaleX(nullptr, 0.5f);
    EXPECT_TRUE(eng::Log::Contains("Util::SetScaleX: no node", eng::LogLevel::Error));
}

// Another program (or an older build) left something under a number key. The game reads its
// default, and the value must be kept aside before the next write replaces it.
TEST_F(UtilTest, ANumberKeyHoldingSomethingElseIsLoggedAndKeptAside) {
    skytest::ExpectError checksums("no longer match their checksums");
    skytest::ExpectError notANumber("not a number the game can read");
    // The statements have no WHERE clause and rely on _DIAMOND being the only row seeded.
    // 5000000000 is a number, but too large for a 32-bit int.
    struct Case {
        const char* what;
        const char* sql;  // puts the value under _DIAMOND
        const char* kept;
    } cases[] = {
        {"a text", "UPDATE prefs SET kind = 1, int_value = NULL, text_value = '250 gems'",
         "250 gems"},
        {"a 64-bit number", "UPDATE prefs SET int_value = 5000000000", "5000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skytest::TempDir dir;
        const std::filesystem::path file = dir.path() / "prefs.db";
        {
            // The store creates the file and its table. The block then destroys it, so the file is
            // closed before SQLite opens it directly.
            auto seed = eng::SqlitePrefStore::Open(file);
            seed->SetInt("_DIAMOND", 1);
            ASSERT_TRUE(seed->Save());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // This edit goes around the store, so the row no longer fits its checksum; that is the
        // first of the two errors expected above.
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Hides the fixture's member of the same name, which is why the end of the loop says
        // this->store.
        auto store = eng::SqlitePrefStore::Open(file);
        eng::svc().prefs = store.get();
        eng::Log::ClearRecent();

        EXPECT_EQ(Util::GetDiamond(), 0);
        // The second read must give the same default without logging again; the line count below
        // depends on it.
        EXPECT_EQ(Util::GetDiamond(), 0);
        EXPECT_EQ(store->GetString("_DIAMOND.bad"), c.kept);
        int lines = 0;
        for (const eng::LogLine& line : eng::Log::Recent()) {
            // The condition adds 1 for an Error line that names the key and 0 for any other.
            lines += line.level == eng::LogLevel::Error &&
                     line.text.find("\"_DIAMOND\"") != std::string::npos;
        }
        EXPECT_EQ(lines, 1) << "once, not on every read";
        Util::SetDiamond(30);
        EXPECT_EQ(Util::GetDiamond(), 30);
        store.reset();
        // The copy must outlive both the write of 30 over the original key and closing and
        // reopening the file.
        EXPECT_EQ(eng::SqlitePrefStore::Open(file)->GetString("_DIAMOND.bad"), c.kept);
        // The local store is gone, so svc() has to point at the fixture's one before any further
        // Util call.
        eng::svc().prefs = &this->store;
    }
}

TEST_F(UtilTest, ANumberOutsideItsKeysRangeReadsTheDefaultAndIsKeptAside) {
    constexpr int kMin = std::numeric_limits<int>::min();
    // `read` equals `stored` where the number is within the key's range, otherwise it is the key's
    // default. Both ends belong to the range: _DIAMOND accepts 0 and LanguageType accepts 4.
    struct Case {
        const char* key;
        int stored;
        int read;
    } cases[] = {
        {"_DIAMOND", -5, 0},
        {"_DIAMOND", 0, 0},
        {"LanguageType", 99, 0},
        {"LanguageType", -1, 0},
        {"LanguageType", 4, 4},
        {"ITEM140", kMin, 0},
        {"RoleMoney105", 2, 0},
        {"_ROLEIDX", 205, 101},
        {"_PLAYTIMES", 0, 1},
        {"EveryDayGiftLevel", 8, 0},
        {"TASKGREEN", 120, 120},  // past the track's end reads as
                                  // its end, later
        {"DOUBLEREWARDCOUNT", -4, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        store.DeleteAll();
        eng::Log::ClearRecent();
        store.SetInt(c.key, c.stored);
        // Looked up by the full key, so ITEM140 and RoleMoney105 must find the row of their
        // family.
        const PrefKeyInfo* info = FindPrefKey(c.key);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(ReadIntKey(store, c.key, info->intFallback), c.read);
        // Works only while a refused case stores something other than its default, as 205 against
        // 101 for _ROLEIDX. Keep to that when adding cases.
        const bool refused = c.read != c.stored;
        EXPECT_EQ(store.StoredText(std::string(c.key) + ".bad"),
                  refused ? std::optional(std::to_string(c.stored)) : std::nullopt);
        EXPECT_EQ(eng::Log::Contains("outside what the game plays with", eng::LogLevel::Error),
                  refused);
    }
    // The getters go the same way: an item stored as INT_MIN is neither bought nor used.
    store.SetInt("ITEM141", kMin);
    EXPECT_EQ(Util::GetGameBuy(141), 0);
    EXPECT_FALSE(Util::GetIsUsed(141));
    // Ties the table's upper limit to the number of languages, so one cannot change without the
    // other.
    EXPECT_EQ(FindPrefKey("LanguageType")->intMax, kLanguageCount - 1);
    for (const PrefKeyInfo& key : KnownPrefKeys()) {
        if (key.kind == PrefKind::Int) {
            // A default outside its own range would be a value the game reads for an absent key
            // but refuses once it is stored.
            EXPECT_TRUE(key.Accepts(key.intFallback)) << key.name;
        }
    }
}

TEST_F(UtilTest, WithoutAStoreDefaultsAreReadAndTheGapIsLogged) {
    eng::svc().prefs = nullptr;
    skytest::ExpectError noStore("Util: no preference store in svc()");
    EXPECT_EQ(Util::GetPlayTimes(), 1);
    // Without a store the write is dropped, not held in memory: the read at the end gives 0, not
    // 10.
    Util::SetDiamond(10);
    Util::SaveLogin();
    EXPECT_EQ(Util::GetDiamond(), 0);
}

TEST_F(UtilTest, AFailedFlushIsReportedOnceUntilSavesWorkAgain) {
    Util::SetDiamond(0);  // a working save first, whatever ran before
    store.failSaves = true;
    Util::SetDiamond(1);
    Util::SetDiamond(2);
    const auto lines = eng::Log::Recent();
    const auto failures = std::count_if(lines.begin(), lines.end(), [](const eng::LogLine& l) {
        return l.text.find("did not reach the disk") != std::string::npos;
    });
    // Two writes failed, but only the first is reported.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Util::GetDiamond(), 2);  // still readable this session
    store.failSaves = false;
    // A save that works arms the report again, so the next failure is logged anew. The recent
    // lines are cleared after it, so that the last check cannot match the earlier report.
    Util::SetDiamond(3);
    store.failSaves = true;
    eng::Log::ClearRecent();
    Util::SetDiamond(4);
    EXPECT_TRUE(eng::Log::Contains("\"_DIAMOND\" did not reach the disk", eng::LogLevel::Warning));
}

}  // namespace
