// The game started over arbitrary stored values. Input: "KEY=VALUE" a line; KEY is a name the
// game reads ("ITEM101" too) or "#N", the N-th known key. A VALUE that is a whole number is
// stored as one, anything else (or a value opening with ") as text. The game must show a
// screen, start a run from the lobby, and keep what the player owns.
#include <charconv>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/node.h"
#include "game/ui/ui_base.h"
#include "game_fuzz.h"

namespace {

struct Value {
    std::string key;
    bool number = false;
    int intValue = 0;
    std::string text;
};

std::vector<Value> Parse(std::string_view input) {
    std::vector<Value> values;
    const auto known = KnownPrefKeys();
    for (std::string_view line : fuzz::Split(input, '\n')) {
        if (values.size() >= 40) break;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        Value v;
        std::string_view key = line.substr(0, eq);
        if (!key.empty() && key[0] == '#') {
            unsigned index = 0;
            std::from_chars(key.data() + 1, key.data() + key.size(), index);
            const PrefKeyInfo& info = known[index % known.size()];
            v.key = info.composed ? PrefKeys::Composed(info.name, 101 + index % 200)
                                  : std::string(info.name);
        } else {
            v.key = std::string(key);
        }
        const std::string_view value = line.substr(eq + 1);
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, v.intValue);
        v.number = !value.empty() && ec == std::errc{} && ptr == end;
        v.text = std::string(!value.empty() && value[0] == '"' ? value.substr(1) : value);
        values.push_back(std::move(v));
    }
    return values;
}

void Fill(eng::PrefStore& store, const std::vector<Value>& values) {
    for (const Value& v : values) {
        if (v.number) {
            store.SetInt(v.key, v.intValue);
        } else {
            store.SetString(v.key, v.text);
        }
    }
}

// The values as the game will read them: inputs that differ only in what Parse drops (lines
// without "=", lines past the 40th, how a number was spelt) start the same game.
std::string Written(const std::vector<Value>& values) {
    std::string out;
    for (const Value& v : values) {
        out += v.key + '\0';
        out += v.number ? 'n' + std::to_string(v.intValue) : 't' + v.text;
        out += '\0';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Value> values = Parse(fuzz::Text(data, size));
    // A launch is most of the cost of an input; one already played is not played again.
    static std::unordered_set<std::string> played;
    if (played.size() > 100000) played.clear();
    if (!played.insert(Written(values)).second) return 0;
    eng::MemoryPrefStore written;
    Fill(written, values);
    const fuzz::Holdings before = fuzz::Holdings::Read(written);

    PlaySession session(
        fuzz::GameOptions({}, [&values](eng::PrefStore& store) { Fill(store, values); }));
    FUZZ_CHECK(SettleAfterLaunch(session));
    fuzz::CheckScreens();
    // The level, skins and balances are read when a run starts.
    if (UIBase* top = UiDriver::TopScreen(); top && top->node().name() == "UIStart") {
        session.ui().Press(*top, "OnBtnStart");
        session.Seconds(4.0);
    }
    fuzz::CheckKept(before, fuzz::Holdings::Read(session.prefs()));
    return 0;
}
