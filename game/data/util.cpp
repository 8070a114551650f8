/*
 * Reads and writes the player's saved values through the preference store in svc(), and adds
 * random numbers, time text and a few scene helpers. The getters and setters are thin wrappers
 * over ReadInt, ReadFlag, WriteInt and WriteText, which fetch the store anew on each call; without
 * one, reads give the default and writes are dropped. SaveLogin works on the store directly so
 * that its values share one flush. The random helpers draw from a single generator, so each draw
 * shifts the results of those that follow.
 */
#include "game/data/util.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "engine/core/check.h"
#include "engine/core/clock.h"
#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/pref_keys.h"

namespace {

using eng::Cat;
using eng::Log;

// May return null after the check has reported the missing store, so callers must test the result
// before using it.
eng::PrefStore* Store(std::string_view key) {
    eng::PrefStore* store = eng::svc().prefs;
    SKY_CHECK(store,
              Cat("Util: no preference store in svc() while using \"", key,
                  "\"; defaults are read and writes are lost"),
              "the Application sets svc().prefs; a test installs a MemoryPrefStore");
    return store;
}

int ReadInt(const IntPrefKey& key) {
    eng::PrefStore* store = Store(key.name);
    return store ? ReadIntKey(*store, key.name, key.fallback) : key.fallback;
}

// For keys composed from a prefix and an id, which have no IntPrefKey of their own to carry a
// default; absent reads as 0, meaning not bought or granted.
int ReadFlag(std::string_view key) {
    eng::PrefStore* store = Store(key);
    return store ? ReadIntKey(*store, key, 0) : 0;
}

void Flush(eng::PrefStore& store, std::string_view key) {
    // One line per run of failures: an in-memory store fails every save, and saying so on each
    // diamond picked up would drown the log.
    static bool failing = false;
    // The flag is shared by all keys, so the log names just the key whose save failed first. A
    // success re-arms it: fail, fail, success, fail gives two warnings.
    if (store.Save()) {
        failing = false;
    } else if (!failing) {
        failing = true;
        Log::Warning(Cat("Util: saving \"", key,
                         "\" did not reach the disk; player data of this session may be lost "
                         "(see the prefs lines above for the store's state)"));
    }
}

// With flush false the value is already in the store for later reads, but waits for the next Save,
// made for whichever key, to reach the disk.
void WriteInt(std::string_view key, int value, bool flush = true) {
    eng::PrefStore* store = Store(key);
    if (!store) return;
    store->SetInt(key, value);
    if (flush) Flush(*store, key);
}

void WriteText(std::string_view key, std::string_view value) {
    eng::PrefStore* store = Store(key);
    if (!store) return;
    store->SetString(key, value);
    Flush(*store, key);
}

// Built on the first call, so the clock seed is taken then. Main thread only, since drawing
// changes the shared state without a lock.
std::mt19937& Engine() {
    static std::mt19937 engine(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

}  // namespace

int Util::SaturatingAdd(int value, int amount) {
    // The sum is widened before adding because int overflow is undefined: 2147483647 + 1 becomes
    // 2147483648 here and is then held to 2147483647.
    const long long sum = static_cast<long long>(value) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void Util::Init() {
    SaveLogin();
    // Any stored value other than 0 counts as on.
    CanSound = ReadInt(PrefKeys::Sound) != 0;
    CanVibrate = ReadInt(PrefKeys::Vibrate) != 0;
}

void Util::SaveLogin() {
    // One clock reading serves both the comparison and the stored text, so the two cannot disagree
    // about the day.
    const eng::DateTime now = eng::Now();
    // On a first start the key is absent and this gives the current moment, so no day is counted
    // and LoginDays stays at its default.
    const std::string lastText = GetLastLoginTime();
    // Starting from now leaves all three comparisons below false when the text cannot be parsed.
    eng::DateTime last = now;
    if (auto parsed = eng::DateTime::ParseStored(lastText)) {
        last = *parsed;
    } else {
        Log::Warning(
            Cat("Util: \"", PrefKeys::LastLogin.name, "\" holds \"", lastText,
                "\", which is not a date; this start counts as the same day and the key is "
                "rewritten with now"));
    }
    eng::PrefStore* store = Store(PrefKeys::LastLogin.name);
    if (!store) return;
    // Each field on its own, as the calendar rule has it: with the clock set back a month, a
    // later day of that month still counts.
    if (last.day < now.day || last.month < now.month || last.year < now.year) {
        // Written straight to the store, as SetLoginDays would flush on its own. From 2026/12/31
        // to 2027/1/1 neither day nor month is lower, but the year is, so the day counts.
        store->SetInt(PrefKeys::LoginDays.name, SaturatingAdd(GetLoginDays(), 1));
        store->SetInt(PrefKeys::DoubleRewardCount.name, PrefKeys::DoubleRewardCount.fallback);
    }
    store->SetString(PrefKeys::LastLogin.name, now.ToStoredText());
    Flush(*store, PrefKeys::LastLogin.name);
}

int Util::GetBestScore() { return ReadInt(PrefKeys::BestScore); }
void Util::SetBestScore(int score) {
    // An equal score is not written, which also spares a save.
    if (score > GetBestScore()) WriteInt(PrefKeys::BestScore.name, score);
}

int Util::GetTotalScore() { return ReadInt(PrefKeys::TotalScore); }
// Takes the points to add, not the new total: with 500 stored, 200 leaves 700, while
// ForceSetTotalScore(200) leaves 200.
void Util::SetTotalScore(int score) {
    WriteInt(PrefKeys::TotalScore.name, SaturatingAdd(GetTotalScore(), score));
}
void Util::ForceSetTotalScore(int score) { WriteInt(PrefKeys::TotalScore.name, score); }

int Util::GetDiamond() { return ReadInt(PrefKeys::Diamond); }
void Util::SetDiamond(int diamond) {
    XSingleton<EventManager>::Instance().SendListening(EventEnum::RefreshUpgrade);
    WriteInt(PrefKeys::Diamond.name, diamond);
}

int Util::GetPlayTimes() { return ReadInt(PrefKeys::PlayTimes); }
void Util::SetPlayTimes(int count) { WriteInt(PrefKeys::PlayTimes.name, count); }

int Util::GetLoginDays() { return ReadInt(PrefKeys::LoginDays); }
void Util::SetLoginDays(int days) { WriteInt(PrefKeys::LoginDays.name, days); }

std::string Util::GetLastLoginTime() {
    eng::PrefStore* store = Store(PrefKeys::LastLogin.name);
    // HasKey tells an absent key from a stored empty text, which is returned as it stands.
    if (store && store->HasKey(PrefKeys::LastLogin.name)) {
        return store->GetString(PrefKeys::LastLogin.name);
    }
    return eng::Now().ToStoredText();
}
void Util::SetLastLoginTime(std::string_view time) { WriteText(PrefKeys::LastLogin.name, time); }

int Util::GetDoubleRewardCount() { return ReadInt(PrefKeys::DoubleRewardCount); }
void Util::SetDoubleRewardCount(int count) { WriteInt(PrefKeys::DoubleRewardCount.name, count); }

int Util::GetRoleIdx() { return ReadInt(PrefKeys::RoleIdx); }
void Util::SetRoleIdx(int idx) { WriteInt(PrefKeys::RoleIdx.name, idx); }

int Util::GetPlatformIdx() { return ReadInt(PrefKeys::PlatformIdx); }
void Util::SetPlatformIdx(int idx) { WriteInt(PrefKeys::PlatformIdx.name, idx); }

int Util::GetGameBuy(int idx) { return ReadFlag(PrefKeys::Composed(PrefKeys::ItemPrefix, idx)); }
// Writes 1 whatever the stored value, so repeating it is harmless; as with the role and platform
// grants below, no setter here takes the flag back to 0.
void Util::SetGameBuy(int idx) { WriteInt(PrefKeys::Composed(PrefKeys::ItemPrefix, idx), 1); }
bool Util::GetIsUsed(int idx) { return GetGameBuy(idx) != 0; }
void Util::SetIsUsed(int idx) { SetGameBuy(idx); }

bool Util::GetRoleBuyByID(int id) {
    return ReadFlag(PrefKeys::Composed(PrefKeys::RoleMoneyPrefix, id)) != 0;
}
void Util::SetRoleBuyByID(int id) {
    WriteInt(PrefKeys::Composed(PrefKeys::RoleMoneyPrefix, id), 1);
}
bool Util::GetPlatBuyByID(int id) {
    return ReadFlag(PrefKeys::Composed(PrefKeys::PlatformMoneyPrefix, id)) != 0;
}
void Util::SetPlatBuyByID(int id) {
    WriteInt(PrefKeys::Composed(PrefKeys::PlatformMoneyPrefix, id), 1);
}

int Util::GetLastTaskGreen() { return ReadInt(PrefKeys::TaskGreen); }
void Util::SetTaskGreenId(int idx) { WriteInt(PrefKeys::TaskGreen.name, idx); }
int Util::GetLastTaskRed() { return ReadInt(PrefKeys::TaskRed); }
void Util::SetTaskRedId(int idx) { WriteInt(PrefKeys::TaskRed.name, idx); }

// The stored sense is inverted: 0 means not finished, so the tutorial shows until
// SaveTutorialFinished writes 1.
bool Util::IsShowTutorial() { return ReadInt(PrefKeys::Tutorial) == 0; }
void Util::SaveTutorialFinished() { WriteInt(PrefKeys::Tutorial.name, 1); }

void Util::SavePlayerSet() {
    // Left unflushed because the next write saves both; the flushing write must stay last.
    WriteInt(PrefKeys::Sound.name, CanSound ? 1 : 0, /*flush=*/false);
    WriteInt(PrefKeys::Vibrate.name, CanVibrate ? 1 : 0);
}

int Util::GetLanguageType() { return ReadInt(PrefKeys::LanguageType); }
void Util::SaveLanguageType(int language) { WriteInt(PrefKeys::LanguageType.name, language); }
bool Util::GetLanguageInit() { return ReadInt(PrefKeys::LanguageInit) != 0; }
void Util::SetLanguageInit() { WriteInt(PrefKeys::LanguageInit.name, 1, /*flush=*/false); }

std::string Util::GetTimeStr(int time) {
    // A countdown that overshoots must not show "00:00:-5".
    if (time < 0) time = 0;
    // Room enough for the largest int, which prints as "596523:14:07". An ordinary 3725 gives
    // "01:02:05".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", time / 3600, time % 3600 / 60, time % 60);
    return buf;
}

double Util::GetRandomNumber(double minimum, double maximum) {
    // 53 random bits, so r < 1 exactly (generate_canonical may return 1).
    const std::uint32_t a = Engine()() >> 5;
    // The shifts keep 27 and 26 bits, joined below into one 53-bit whole number. Separate
    // statements fix the order of the two draws, so a given seed repeats the same values.
    const std::uint32_t b = Engine()() >> 6;
    const double r = (a * 67108864.0 + b) / 9007199254740992.0;
    // With equal bounds the span is 0 and this is minimum; the minimum < maximum test then keeps
    // nextafter from moving it.
    const double value = minimum + (maximum - minimum) * r;
    // Rounding can land on the excluded end of a narrow range.
    return minimum < maximum && value >= maximum ? std::nextafter(maximum, minimum) : value;
}

float Util::GetRandomNumber(float minimum, float maximum) {
    // 24 bits fit a float exactly, so r is at most 16777215/16777216. This takes one draw where
    // the double version takes two, so swapping overloads changes a seeded sequence.
    const float r = static_cast<float>(Engine()() >> 8) / 16777216.0f;
    const float value = minimum + (maximum - minimum) * r;
    return minimum < maximum && value >= maximum ? std::nextafter(maximum, minimum) : value;
}

void Util::SeedRandom(std::uint32_t seed) { Engine().seed(seed); }

// Shuffle passes sizes from the list's length down to 2, so the cast to unsigned never meets zero
// or a negative there.
int Util::RandomIndex(int n) {
    return static_cast<int>(eng::UniformBelow(Engine(), static_cast<std::uint32_t>(n)));
}

void Util::CleanMemory() {
    // Tweens and resources are guarded separately, so either service may be absent without
    // stopping the other's cleanup.
    if (eng::svc().tweens) eng::Tween::KillAll();
    if (eng::Resources* resources = eng::svc().resources) {
        resources->UnloadUnused();
        resources->CollectGarbage();
    }
}

std::string Util::LoadResource(std::string_view fileName) {
    eng::Resources* resources = eng::svc().resources;
    if (!SKY_CHECK(
            resources,
            Cat("Util::LoadResource(", fileName, "): no resources in svc(); returning \"\""),
            "the Application sets svc().resources; a test installs Resources on its asset root"))
        return {};
    // A missing resource, an empty one and a missing service all give "", so a caller cannot tell
    // them apart by the result.
    return resources->LoadText(fileName).value_or(std::string());
}

void Util::SetAlpha(eng::Text* text, float alpha) {
    if (!text) {
        Log::Error("Util::SetAlpha: no text element; alpha not set");
        return;
    }
    text->color.a = alpha;
}

void Util::SetScaleX(eng::Node* rect, float scale) {
    if (!rect) {
        Log::Error("Util::SetScaleX: no node; scale not set");
        return;
    }
    // The setter takes the whole vector, so the current scale is read first to carry y and z over.
    glm::vec3 s = rect->localScale();
    s.x = scale;
    rect->SetLocalScale(s);
}
