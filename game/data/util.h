#pragma once
// The static facade over the preference store (svc().prefs): one getter and one setter per key
// (names and defaults in pref_keys.h). No cache: getters read the store every time and return
// the key's default while it is absent, never writing it back; setters write and flush at once,
// except SetLanguageInit. Also the settings switches, login-day counting and small helpers.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace eng {
class Node;
class Text;
}  // namespace eng

class Util {
public:
    // Settings switches, in memory; Init fills them from the store, SavePlayerSet stores them.
    static inline bool CanSound = true;
    static inline bool CanVibrate = true;
    // Whether the first-start language choice was offered; the lobby keeps it in step.
    static inline bool IsLanguageInit = false;

    // Once per start of the game scene: SaveLogin, then the two switches from the store.
    static void Init();
    // Counts a login day when the last start lay on an earlier day, month or year (each
    // compared on its own), resetting the day's double rewards to 3; always stores now as the
    // last login. A last login that cannot be read is logged and taken as now.
    static void SaveLogin();

    // value + amount held to the 32-bit range: every addition to a balance, score or count
    // goes through it, so a large store never wraps to a negative.
    static int SaturatingAdd(int value, int amount);

    static int GetBestScore();
    // Writes only a score above the stored best.
    static void SetBestScore(int score);
    static int GetTotalScore();
    // Adds score to the stored total.
    static void SetTotalScore(int score);
    static void ForceSetTotalScore(int score);
    static int GetDiamond();
    // Sends RefreshUpgrade first, so its listeners still read the previous balance.
    static void SetDiamond(int diamond);
    static int GetPlayTimes();
    static void SetPlayTimes(int count);
    static int GetLoginDays();
    static void SetLoginDays(int days);
    // Stored date-time text ("2026/12/23 14:05:09"); absent: the current local moment's text.
    static std::string GetLastLoginTime();
    static void SetLastLoginTime(std::string_view time);
    static int GetDoubleRewardCount();
    static void SetDoubleRewardCount(int count);
    static int GetRoleIdx();
    static void SetRoleIdx(int idx);
    static int GetPlatformIdx();
    static void SetPlatformIdx(int idx);

    // "ITEM" + id is one key read two ways: bought and used are the same flag.
    static int GetGameBuy(int idx);
    static void SetGameBuy(int idx);
    static bool GetIsUsed(int idx);
    static void SetIsUsed(int idx);
    // Granted by the random pick or the seven-day calendar.
    static bool GetRoleBuyByID(int id);
    static void SetRoleBuyByID(int id);
    static bool GetPlatBuyByID(int id);
    static void SetPlatBuyByID(int id);

    static int GetLastTaskGreen();
    static void SetTaskGreenId(int idx);
    static int GetLastTaskRed();
    static void SetTaskRedId(int idx);

    static bool IsShowTutorial();
    static void SaveTutorialFinished();
    // Stores CanSound and CanVibrate as 0 or 1 with a single flush.
    static void SavePlayerSet();
    static int GetLanguageType();
    static void SaveLanguageType(int language);
    static bool GetLanguageInit();
    // Writes 1 without flushing; the next flushing write carries it.
    static void SetLanguageInit();

    // Seconds as "hh:mm:ss"; hours take as many digits as they need (100 h: "100:00:00").
    // Negative times read as 0.
    static std::string GetTimeStr(int time);

    // Uniform in [minimum, maximum) (minimum itself when the range is empty).
    static double GetRandomNumber(double minimum, double maximum);
    static float GetRandomNumber(float minimum, float maximum);
    // Fisher-Yates over anything with size() and operator[]; fewer than two elements: unchanged.
    template <class List>
    static void Shuffle(List& list);
    // The generator is seeded from the clock on first use; tests pin it here.
    static void SeedRandom(std::uint32_t seed);

    // Kills every tween, releases resources nothing uses and asks for a collection.
    static void CleanMemory();
    // The text resource at fileName, or "" when there is none. Text is not cached, so nothing
    // stays loaded.
    static std::string LoadResource(std::string_view fileName);
    // Alpha of a text's colour, red, green and blue kept. Null: logged, nothing.
    static void SetAlpha(eng::Text* text, float alpha);
    // x of a node's local scale, y and z kept. Null: logged, nothing.
    static void SetScaleX(eng::Node* rect, float scale);

private:
    // Uniform integer in [0, n) for n > 0.
    static int RandomIndex(int n);
};

template <class List>
void Util::Shuffle(List& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = RandomIndex(n);
        --n;
        using std::swap;
        swap(list[k], list[n]);
    }
}
