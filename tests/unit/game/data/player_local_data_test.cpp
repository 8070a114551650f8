/*
 * Checks the player's local records: the exact JSON they are written as, what is accepted when
 * they are read back, and how PlayerLocalData loads, saves and recovers them. Text goes from a
 * record through ToJson into the store and comes back through FromJson, which gives either a
 * record or a reason. A text that cannot be read is copied to a backup key and the record starts
 * fresh. Records live in a singleton, so destroying it stands for an app restart while the store
 * keeps its keys. Dates are judged by local calendar day, hence the pinned clock and time zone.
 */
#include "game/data/player_local_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "data_test_support.h"
#include "game/data/local_records.h"
#include "support/test_guard.h"

namespace {

using datatest::DataTest;
using eng::DateTime;

// Seven untouched days, joined from adjacent raw strings into one literal. It is compared as text,
// so names, member order and the lack of spaces all matter.
constexpr const char* kFreshSevenDay =
    R"({"DailyInfoList":[{"CurDailyState":-1,"CurDailyRewardState":-1},)"
    R"({"CurDailyState":-1,"CurDailyRewardState":-1},{"CurDailyState":-1,"CurDailyRewardState":-1},)"
    R"({"CurDailyState":-1,"CurDailyRewardState":-1},{"CurDailyState":-1,"CurDailyRewardState":-1},)"
    R"({"CurDailyState":-1,"CurDailyRewardState":-1},{"CurDailyState":-1,"CurDailyRewardState":-1}]})";

// Pins the zone to UTC+1 so offsets in the ISO text are known.
class LocalDataTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after the setenv below.
        if (const char* tz = std::getenv("TZ")) mOldTz = tz;
        // POSIX zone texts count the other way round: -1 means one hour ahead of UTC. No summer
        // time is named, so the offset is +01:00 all year.
        setenv("TZ", "CET-1", 1);
        tzset();
    }
    void TearDown() override {
        // A variable that was not set before is removed again, so later tests in the process see
        // the zone they would have seen without this fixture.
        if (mOldTz)
            setenv("TZ", mOldTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        DataTest::TearDown();
    }
    // Asks the singleton on each call, so after Destroy() it gives the new object. A reference
    // kept from before would dangle.
    PlayerLocalData& data() { return PlayerLocalData::Instance(); }

private:
    std::optional<std::string> mOldTz;
};

TEST_F(LocalDataTest, RecordsAreWrittenAsExactJson) {
    ItemLocalData items;
    EXPECT_EQ(items.ToJson(), R"({"InfoList":[]})");
    items.InfoList = {{105, true}, {210, false}};
    EXPECT_EQ(items.ToJson(),
              R"({"InfoList":[{"Id":105,"IsUnlock":true},{"Id":210,"IsUnlock":false}]})");

    SevenDayInfo week;
    EXPECT_EQ(week.ToJson(), kFreshSevenDay);
    // The enums are stored as numbers: Old, Now and Next are 2, 1 and 0, while Get, NotGet and
    // None are 0, 1 and -1. Saved data depends on them, so renumbering an enum would change the
    // meaning of existing records.
    week.DailyInfoList[0] = {DailyState::Old, DailyRewardState::Get};
    week.DailyInfoList[1] = {DailyState::Now, DailyRewardState::NotGet};
    week.DailyInfoList[2] = {DailyState::Next, DailyRewardState::None};
    EXPECT_EQ(
        week.ToJson(),
        R"({"DailyInfoList":[{"CurDailyState":2,"CurDailyRewardState":0},)"
        R"({"CurDailyState":1,"CurDailyRewardState":1},{"CurDailyState":0,"CurDailyRewardState":-1},)"
        R"({"CurDailyState":-1,"CurDailyRewardState":-1},{"CurDailyState":-1,"CurDailyRewardState":-1},)"
        R"({"CurDailyState":-1,"CurDailyRewardState":-1},{"CurDailyState":-1,"CurDailyRewardState":-1}]})");

    OnlineTimeLocalInfo online;
    EXPECT_EQ(
        online.ToJson(),
        R"({"OpenTime":"1970-01-01T00:00:00","OnlineTime":0,"RewardState_6":-1,"RewardState_10":-1})");
    // The initial 1970 time is written without an offset, any other time here with one. The
    // fraction loses its trailing zeros, so 250 ms becomes .25, and a whole second has no fraction
    // at all.
    online.OpenTime = DateTime(2024, 3, 5, 10, 30, 15, 250);
    online.OnlineTime = 366;
    online.RewardState_6 = 0;
    online.RewardState_10 = 1;
    EXPECT_EQ(
        online.ToJson(),
        R"({"OpenTime":"2024-03-05T10:30:15.25+01:00","OnlineTime":366,"RewardState_6":0,"RewardState_10":1})");
    online.OpenTime = DateTime(2024, 3, 5);
    EXPECT_EQ(
        online.ToJson(),
        R"({"OpenTime":"2024-03-05T00:00:00+01:00","OnlineTime":366,"RewardState_6":0,"RewardState_10":1})");
    // The buffer saved each second starts over: nothing of a longer earlier text remains.
    std::string buffer(200, 'x');
    online.WriteJson(buffer);
    EXPECT_EQ(buffer, online.ToJson());
}

TEST_F(LocalDataTest, RecordsReadBackWhatTheyWrite) {
    SevenDayInfo week;
    // Sets the first and the last day to different values, so a shifted or reversed list would not
    // compare equal.
    week.DailyInfoList[0] = {DailyState::Old, DailyRewardState::NotGet};
    week.DailyInfoList[6] = {DailyState::Now, DailyRewardState::Get};
    std::string why;
    const auto weekBack = SevenDayInfo::FromJson(week.ToJson(), why);
    ASSERT_TRUE(weekBack) << why;
    EXPECT_EQ(weekBack->DailyInfoList, week.DailyInfoList);

    OnlineTimeLocalInfo online;
    // 5 ms has to be written as .005; without the leading zeros it would come back as 500 ms.
    online.OpenTime = DateTime(2024, 12, 31, 23, 59, 59, 5);
    online.OnlineTime = 12;
    const auto onlineBack = OnlineTimeLocalInfo::FromJson(online.ToJson(), why);
    ASSERT_TRUE(onlineBack) << why;
    EXPECT_EQ(onlineBack->OpenTime, online.OpenTime);
    EXPECT_EQ(onlineBack->OnlineTime, 12);
    // The initial value stays bare through a round trip.
    EXPECT_EQ(OnlineTimeLocalInfo::FromJson(OnlineTimeLocalInfo{}.ToJson(), why)->ToJson(),
              OnlineTimeLocalInfo{}.ToJson());

    // Other offsets and extra members are read too; the time comes back local (UTC+1 here).
    const auto utc = OnlineTimeLocalInfo::FromJson(
        R"({"OpenTime":"2024-03-05T23:30:00.1234567Z","OnlineTime":5,"RewardState_6":-1,)"
        R"("RewardState_10":-1,"Later":true})",
        why);
    ASSERT_TRUE(utc) << why;
    // 23:30 UTC is 00:30 on the next day at UTC+1, and the fraction .1234567 is cut to 123 ms.
    EXPECT_EQ(utc->OpenTime, DateTime(2024, 3, 6, 0, 30, 0, 123));
}

TEST_F(LocalDataTest, TextsOfAnotherShapeAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::function<bool(std::string&)> read;
    };
    // Each helper wraps a text in a reader that says whether it was accepted, so three record
    // types fit in one table. This one keeps only a pointer, which is enough for string literals.
    auto items = [](const char* t) {
        return [t](std::string& why) { return ItemLocalData::FromJson(t, why).has_value(); };
    };
    // Takes a string by value because two of the texts are built at run time; each reader holds
    // its own copy.
    auto week = [](std::string t) {
        return [t](std::string& why) { return SevenDayInfo::FromJson(t, why).has_value(); };
    };
    auto online = [](const char* t) {
        return [t](std::string& why) { return OnlineTimeLocalInfo::FromJson(t, why).has_value(); };
    };
    std::string sixDays = R"({"DailyInfoList":[)";
    for (int i = 0; i < 6; ++i) sixDays += R"({"CurDailyState":-1,"CurDailyRewardState":-1},)";
    // Each of the six days ends in a comma. The last comma is overwritten with the closing
    // bracket, so the text is valid JSON and only the number of days is wrong.
    sixDays.back() = ']';
    sixDays += '}';
    std::string badState = kFreshSevenDay;
    // The last -1 in the text is the reward state of the seventh day. Replacing just that one
    // shows that the check reaches the end of the list.
    badState.replace(badState.rfind("-1"), 2, "3");
    const Case cases[] = {
        {"truncated", items(R"({"InfoList":[{"Id":1)")},
        {"an array", items(R"([{"Id":1,"IsUnlock":true}])")},
        {"no list", items(R"({"List":[]})")},
        {"id as text", items(R"({"InfoList":[{"Id":"105","IsUnlock":true}]})")},
        {"fractional id", items(R"({"InfoList":[{"Id":105.5,"IsUnlock":true}]})")},
        {"id past 32 bits", items(R"({"InfoList":[{"Id":4294967296,"IsUnlock":true}]})")},
        {"unlock as number", items(R"({"InfoList":[{"Id":105,"IsUnlock":1}]})")},
        {"entry not an object", items(R"({"InfoList":[105]})")},
        {"six days", week(sixDays)},
        {"no days", week(R"({"DailyInfoList":[]})")},
        {"reward state 3", week(badState)},
        {"empty text", week("")},
        {"no open time", online(R"({"OnlineTime":0,"RewardState_6":-1,"RewardState_10":-1})")},
        {"open time not a date",
         online(
             R"({"OpenTime":"05/03/2024","OnlineTime":0,"RewardState_6":-1,"RewardState_10":-1})")},
        {"reward state 2",
         online(
             R"({"OpenTime":"1970-01-01T00:00:00","OnlineTime":0,"RewardState_6":2,"RewardState_10":-1})")},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a reason left by an earlier one cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(c.read(why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST_F(LocalDataTest, FirstStartWritesOnlyTheFirstOpenDate) {
    // Half a minute before midnight: the stored date must be the start of this day, neither the
    // time itself nor the next day.
    clock.Set({2024, 3, 5, 23, 59, 30});
    data().InitLocalData();
    EXPECT_EQ(store.GetString("FirstOpenAppTime"), "2024/03/05 00:00:00");
    EXPECT_EQ(data().FirstOpenAppTime, DateTime(2024, 3, 5));
    for (const char* key :
         {"ItemLocalData", "SevenDayInfo", "DailyFirstOpenTime", "OnlineLocalInfo"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    EXPECT_TRUE(data().ItemData.InfoList.empty());
    EXPECT_EQ(data().SevenDayLocalInfo.ToJson(), kFreshSevenDay);
    EXPECT_EQ(data().DailyFirstOpenTime, PlayerLocalData::BaseDateTime);
    // The online record is not part of InitLocalData and has its own load call. Loading it when
    // the key is absent must not write the key either.
    data().LoadOnlineTimeLocalInfo();
    EXPECT_FALSE(store.HasKey("OnlineLocalInfo"));
    EXPECT_EQ(data().OnlineTimeData.RewardState_6, -1);
    EXPECT_EQ(store.saves, 0);  // record writes wait for the next flushing setter
}

TEST_F(LocalDataTest, SavedRecordsLoadOnTheNextStart) {
    data().InitLocalData();
    data().ItemData.InfoList.push_back({108, true});
    data().SaveItemLocalData();
    data().SevenDayLocalInfo.DailyInfoList[0] = {DailyState::Now, DailyRewardState::Get};
    data().SaveSevenDayInfo();
    // The stored format ends at whole seconds, so the 900 ms are lost and 10:30:15 is what loads
    // after the restart.
    data().SaveDailyFirstOpenTime({2024, 3, 5, 10, 30, 15, 900});
    data().OnlineTimeData.OpenTime = clock.Now();
    data().OnlineTimeData.OnlineTime = 61;
    data().SaveOnlineLocalInfo();
    EXPECT_EQ(store.GetString("DailyFirstOpenTime"), "2024/03/05 10:30:15");
    EXPECT_EQ(store.saves, 0);

    // Drops the copy in memory, so whatever is found below must have come from the store.
    XSingleton<PlayerLocalData>::Destroy();
    clock.Set({2024, 3, 7, 8});
    data().InitLocalData();
    data().LoadOnlineTimeLocalInfo();
    EXPECT_TRUE(data().IsItemUnlock(108));
    EXPECT_EQ(data().SevenDayLocalInfo.DailyInfoList[0].CurDailyRewardState, DailyRewardState::Get);
    EXPECT_EQ(data().FirstOpenAppTime, DateTime(2024, 3, 5));
    EXPECT_EQ(data().DailyFirstOpenTime, DateTime(2024, 3, 5, 10, 30, 15));
    EXPECT_EQ(data().OnlineTimeData.OnlineTime, 61);
    // The first open date is 5 March and the clock now says 7 March, so the index is 2; the first
    // day itself has index 0.
    EXPECT_EQ(data().SevenDayIndex(clock.Now()), 2);
}

TEST_F(LocalDataTest, UnreadableRecordsStartFreshAndKeepTheirText) {
    skytest::ExpectError expected("PlayerLocalData:");
    struct Case {
        const char* key;
        std::function<void(PlayerLocalData&)> load;
        std::function<void(PlayerLocalData&)> save;
        std::function<bool(PlayerLocalData&)> isFresh;
    };
    const Case cases[] = {
        {"ItemLocalData", [](auto& d) { d.LoadItemLocalData(); },
         [](auto& d) { d.SaveItemLocalData(); },
         [](auto& d) { return d.ItemData.InfoList.empty(); }},
        {"SevenDayInfo", [](auto& d) { d.LoadSevenDayInfo(); },
         [](auto& d) { d.SaveSevenDayInfo(); },
         [](auto& d) { return d.SevenDayLocalInfo.ToJson() == kFreshSevenDay; }},
        {"OnlineLocalInfo", [](auto& d) { d.LoadOnlineTimeLocalInfo(); },
         [](auto& d) { d.SaveOnlineLocalInfo(); },
         [](auto& d) { return d.OnlineTimeData.ToJson() == OnlineTimeLocalInfo{}.ToJson(); }},
    };
    for (const Case& c : cases) {
        // None of the three texts fits any of the records: one is cut short, one is an array, and
        // one is an object whose single day has no members.
        for (const char* bad :
             {R"({"InfoList":[{"Id":1)", "[1,2,3]", R"({"DailyInfoList":[{}]})"}) {
            // Also removes the backup of the previous pass. Were it kept, the new bad text would
            // go to the next backup key and the check of the first one would fail.
            store.DeleteAll();
            eng::Log::ClearRecent();
            XSingleton<PlayerLocalData>::Destroy();
            store.SetString(c.key, bad);
            c.load(data());
            EXPECT_TRUE(c.isFresh(data())) << c.key << " " << bad;
            EXPECT_TRUE(eng::Log::Contains(std::string("\"") + c.key + "\" cannot be read",
                                           eng::LogLevel::Error))
                << c.key;
            const std::string backup = std::string(c.key) + ".bad";
            EXPECT_EQ(store.GetString(backup), bad) << c.key;
            EXPECT_EQ(store.GetString(c.key), bad) << "left alone until the next save";
            // The save replaces the bad text under the main key, so from here on the backup is the
            // only copy of it.
            c.save(data());
            EXPECT_NE(store.GetString(c.key), bad) << c.key;
            EXPECT_EQ(store.GetString(backup), bad) << c.key;
        }
    }
}

TEST_F(LocalDataTest, UnreadableDatesFallBackAndKeepTheirText) {
    skytest::ExpectError expected("PlayerLocalData:");
    store.SetString("FirstOpenAppTime", "5 March");
    // Well formed, but 30 February does not exist, so the date has to be checked against the
    // calendar and not just parsed.
    store.SetString("DailyFirstOpenTime", "2024/02/30 10:00:00");
    store.SetInt("ItemLocalData", 3);  // a number where a record belongs
    data().InitLocalData();

    EXPECT_EQ(data().FirstOpenAppTime, DateTime(2024, 3, 5));
    // The two dates recover differently: the first open date becomes today and is stored again,
    // while the daily one falls back to the base date.
    EXPECT_EQ(store.GetString("FirstOpenAppTime"), "2024/03/05 00:00:00");
    EXPECT_EQ(store.GetString("FirstOpenAppTime.bad"), "5 March");
    EXPECT_EQ(data().DailyFirstOpenTime, PlayerLocalData::BaseDateTime);
    EXPECT_EQ(store.GetString("DailyFirstOpenTime.bad"), "2024/02/30 10:00:00");
    EXPECT_TRUE(data().ItemData.InfoList.empty());
    EXPECT_EQ(store.GetString("ItemLocalData.bad"), "3");
}

// The first bad text may be the player's only copy of their items: a later one must not
// replace it, a repeat must not take a second key, and the copies stay few.
TEST_F(LocalDataTest, LaterBadTextsOfOneRecordKeepTheEarlierOnes) {
    skytest::ExpectError expected("PlayerLocalData:");
    // The first three different texts take .bad, .bad2 and .bad3. The repeated one finds its copy
    // already there and uses no key. The fourth finds none free, so it is reported in the log and
    // not copied.
    const char* texts[] = {"first", "second", "second", "third", "fourth"};
    for (const char* text : texts) {
        store.SetString("ItemLocalData", text);
        data().LoadItemLocalData();
    }
    EXPECT_EQ(store.GetString("ItemLocalData.bad"), "first");
    EXPECT_EQ(store.GetString("ItemLocalData.bad2"), "second");
    EXPECT_EQ(store.GetString("ItemLocalData.bad3"), "third");
    EXPECT_FALSE(store.HasKey("ItemLocalData.bad4"));
    EXPECT_TRUE(eng::Log::Contains("Every backup key is taken", eng::LogLevel::Error));
}

TEST_F(LocalDataTest, IsItemUnlockAnswersFromTheFirstEntryWithTheId) {
    for (int id : {0, 101, 201}) EXPECT_FALSE(data().IsItemUnlock(id));
    // 105 is listed twice, locked first and unlocked later; the search stops at the first, so the
    // later true has no effect.
    data().ItemData.InfoList = {{105, false}, {210, true}, {105, true}};
    EXPECT_FALSE(data().IsItemUnlock(105));
    EXPECT_TRUE(data().IsItemUnlock(210));
    EXPECT_FALSE(data().IsItemUnlock(106));
}

TEST_F(LocalDataTest, NewDayTestsTurnAtLocalMidnight) {
    // The two times are only two minutes apart, so a test for 24 elapsed hours would fail here:
    // what counts is the calendar date.
    const DateTime late(2024, 3, 5, 23, 59);
    const DateTime early(2024, 3, 6, 0, 1);
    EXPECT_EQ(PlayerLocalData::DayNumber(early) - PlayerLocalData::DayNumber(late), 1);
    EXPECT_EQ(PlayerLocalData::DayNumber({1970, 1, 1, 23, 59, 59}), 0);
    EXPECT_EQ(PlayerLocalData::DayNumber({1970, 1, 2}), 1);

    PlayerLocalData& d = data();
    EXPECT_TRUE(d.IsNewDailyDay(late)) << "the default refresh date is 1970";
    d.SaveDailyFirstOpenTime(late);
    EXPECT_FALSE(d.IsNewDailyDay({2024, 3, 5, 23, 59, 59}));
    EXPECT_TRUE(d.IsNewDailyDay(early));

    // The online day is measured against its own OpenTime, not against the daily refresh date
    // saved above.
    d.OnlineTimeData.OpenTime = late;
    EXPECT_FALSE(d.IsNewOnlineDay(late));
    EXPECT_TRUE(d.IsNewOnlineDay(early));

    d.FirstOpenAppTime = PlayerLocalData::StartOfDay(late);
    EXPECT_EQ(d.SevenDayIndex(late), 0);
    EXPECT_EQ(d.SevenDayIndex(early), 1);
    EXPECT_EQ(d.SevenDayIndex({2024, 3, 11, 12}), 6);
    // 1 April is 27 days after 5 March. The index is neither capped nor wrapped at seven, so a
    // caller has to check its range before using it on the seven-entry DailyInfoList.
    EXPECT_EQ(d.SevenDayIndex({2024, 4, 1}), 27);
}

}  // namespace
