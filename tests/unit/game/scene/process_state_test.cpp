/*
 * Checks that no mutable static in the engine and game sources is forgotten when the process state
 * is reset. A line-based scanner turns source text into identifiers and is first tried on two
 * small samples. It then walks the real source tree, and each identifier has to appear in the
 * reset list or among the tuning keys. The last test changes some of that state by hand and looks
 * at what a reset puts back and what it keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/mesh/material_json.h"
#include "engine/render/render_settings.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/scene/game_boot.h"

namespace {

namespace fs = std::filesystem;

// The mutable statics a source declares: "Owner::name" in a header (the class around it),
// "path:name" in a .cpp (inside a function or not). Constants and static functions are not
// state. Line-based: a declaration is written on one line, as the format lays them out.
std::vector<std::string> MutableStatics(const std::string& text, const std::string& path) {
    // String literals are emptied before anything else is matched, so a brace inside one cannot
    // upset the depth count.
    static const std::regex kString(R"("(?:[^"\\]|\\.)*")");
    // A semicolon on the line rules it out, so a forward declaration such as "class Lane;" opens
    // no class.
    static const std::regex kClass(R"(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)");
    static const std::regex kStatic(
        R"(^\s*(?:inline\s+)?static\s+(?:inline\s+)?(?:thread_local\s+)?(.*))");
    static const std::regex kConstant(R"(^(?:constexpr|const)\b)");
    static const std::regex kTemplateArgs(R"(<[^<>]*>)");
    static const std::regex kIdentifier(R"([A-Za-z_]\w*)");
    const bool header = path.ends_with(".h");
    // The depth is the brace depth before the class head. The entered flag is needed when the
    // opening brace stands on a later line: without it the class would be dropped at once, as the
    // depth has not risen yet.
    struct Open {
        std::string name;
        int depth;
        bool entered = false;
    };
    std::vector<Open> classes;
    std::vector<std::string> found;
    int depth = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find("//"));
        line = std::regex_replace(line, kString, "\"\"");
        std::smatch m;
        if (std::regex_match(line, m, kClass)) classes.push_back({m[1], depth});
        if (std::regex_match(line, m, kStatic) && !std::regex_search(m[1].str(), kConstant)) {
            std::string rest = m[1];
            // Each pass removes the innermost template arguments: "std::map<int, std::vector<int>>
            // mDict" becomes "std::map<int, std::vector> mDict", then "std::map mDict". This also
            // takes away commas and brackets that belong to the type, as in
            // std::function<void(int)>, which the steps below would misread.
            for (std::string shorter;
                 (shorter = std::regex_replace(rest, kTemplateArgs, "")) != rest;)
                rest = shorter;
            const std::size_t end = rest.find_first_of("=;{[");
            const std::string head = rest.substr(0, end);
            // A bracket left before the first "=", ";", "{" or "[" means a function, as in "void
            // Reset()". A line with none of those four ends is passed over.
            if (end != std::string::npos && head.find('(') == std::string::npos) {
                std::istringstream parts(head);
                // One declaration may name several variables. The last identifier of each part is
                // the name, so "std::vector a, b" gives a and b.
                for (std::string part; std::getline(parts, part, ',');) {
                    std::string name;
                    for (auto it = std::sregex_iterator(part.begin(), part.end(), kIdentifier);
                         it != std::sregex_iterator(); ++it)
                        name = it->str();
                    if (name.empty()) continue;
                    found.push_back(header && !classes.empty() ? classes.back().name + "::" + name
                                                               : path + ":" + name);
                }
            }
        }
        // Braces are counted after the search for statics, so a static belongs to the class that
        // was open when its line began.
        depth += static_cast<int>(std::count(line.begin(), line.end(), '{')) -
                 static_cast<int>(std::count(line.begin(), line.end(), '}'));
        if (!classes.empty() && depth > classes.back().depth) classes.back().entered = true;
        // For Lane the depth goes from 0 to 1 at its head and back to 0 at "};", which closes it.
        // The nested Options closes the same way at depth 1, and Lane is the innermost class
        // again.
        while (!classes.empty() && classes.back().entered && depth <= classes.back().depth)
            classes.pop_back();
    }
    return found;
}

// A file that cannot be opened gives an empty text and no error, which is why the caller checks
// the reset list for emptiness.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProcessStateTest, TheScanFindsEachKindOfMutableStatic) {
    const std::string header = R"(
class Lane {
public:
    static inline int mSteps = 0;  // found
    static inline const int kMax = 3;
    static constexpr float kSpeed = 1.0f;
    static inline std::map<int, std::vector<int>> mDict;  // found
    static inline std::function<void(int)> OnClosed;  // found, though it has brackets
    static void Reset();
    static std::unique_ptr<Lane> Make(const Options& options, int n);
    struct Options {
        int n = 0;
    };
    static inline Lane* current = nullptr;  // found, owned by Lane again after Options
};
)";
    EXPECT_EQ(MutableStatics(header, "game/level/lane.h"),
              (std::vector<std::string>{"Lane::mSteps", "Lane::mDict", "Lane::OnClosed",
                                        "Lane::current"}));
    const std::string source = R"(
Cache& Shared() {
    static Cache cache;
    static const Table kTable = {};
    static thread_local std::vector<int> a, b;
    Log("{ static x = 1; }");
    return cache;
}
static int Helper(int n) { return n; }
)";
    EXPECT_EQ(MutableStatics(source, "engine/x.cpp"),
              (std::vector<std::string>{"engine/x.cpp:cache", "engine/x.cpp:a", "engine/x.cpp:b"}));
}

// Every mutable static of engine/ and game/ is on the roll of the reset list (by name in one of
// its two files), or for the tuning constants in GlobalForm's key table, which Restore walks.
TEST(ProcessStateTest, EveryMutableStaticJoinsTheResetList) {
    const fs::path root = SKYHOP_SOURCE_DIR;
    const std::string roll = ReadText(root / "game/scene/process_state.cpp") +
                             ReadText(root / "engine/platform/process_state.cpp");
    ASSERT_FALSE(roll.empty()) << "the reset list's sources are not under " << root;
    std::set<std::string> keys;
    for (std::string_view k : GlobalForm::Keys()) keys.insert("GlobalForm::" + std::string(k));
    std::vector<std::string> missing;
    int seen = 0;
    for (const char* top : {"engine", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& file = entry.path();
            if (file.extension() != ".h" && file.extension() != ".cpp") continue;
            const std::string path = file.lexically_relative(root).generic_string();
            for (const std::string& id : MutableStatics(ReadText(file), path)) {
                ++seen;
                // A GlobalForm static must be in the key table, and a mention in the reset list
                // does not count for it. Any other identifier is looked up as plain text, so
                // naming it in a comment of the two files is enough.
                const bool joined = id.starts_with("GlobalForm::")
                                        ? keys.contains(id)
                                        : roll.find(id) != std::string::npos;
                if (!joined) missing.push_back(id);
            }
        }
    }
    // An empty scan would also leave nothing missing, so a minimum count keeps the test from
    // passing without having looked at anything.
    EXPECT_GT(seen, 100) << "the scan finds the statics it is meant to";
    EXPECT_TRUE(missing.empty())
        << "mutable statics outside the reset list: reset each in GameBoot::ResetProcessState "
           "(game/scene/process_state.cpp) or eng::ResetProcessState "
           "(engine/platform/process_state.cpp), or name it on the roll there as kept on "
           "purpose, with the reason:\n  "
        << [&] {
               std::string all;
               for (const std::string& id : missing) all += id + "\n  ";
               return all;
           }();
}

TEST(ProcessStateTest, TheResetSetsBackWhatARunOrAToolChanged) {
    // Starts from a reset state, whatever tests that ran earlier in the process have left.
    GameBoot::ResetProcessState();
    const eng::Json desc = eng::Json::parse(R"({"shader": "lit", "color": "#FF0000"})");
    auto shared = eng::MaterialFromJson(desc, "test");
    ASSERT_TRUE(shared);
    const auto red = shared->color;
    shared->color = {0.0f, 0.0f, 1.0f, 1.0f};  // as a colour tween leaves it
    // A copy, so the change to the live settings on the next line does not reach it.
    const eng::RenderSettings before = eng::RenderSettings::current();
    eng::RenderSettings::current().fog.start += 10.0f;
    const float speed = GlobalForm::Role_Speed_Max;
    GlobalForm::Role_Speed_Max = speed + 1.0f;
    GameHelper::BadLevelReported = -3;

    GameBoot::ResetProcessState();
    EXPECT_EQ(eng::MaterialFromJson(desc, "test")->color, red) << "a fresh shared material";
    EXPECT_EQ(eng::RenderSettings::current().fog.start, before.fog.start);
    EXPECT_EQ(GlobalForm::Role_Speed_Max, speed);
    EXPECT_EQ(GameHelper::BadLevelReported, 1);

    // A tool's Set is the process's tuning: a relaunch keeps it.
    ASSERT_TRUE(GlobalForm::Set("Role_Speed_Max", speed + 2.0f));
    // A plain write is what a run does and must not last: the reset returns to the value given to
    // Set, not to the zero and not to the first speed.
    GlobalForm::Role_Speed_Max = 0.0f;
    GameBoot::ResetProcessState();
    EXPECT_EQ(GlobalForm::Role_Speed_Max, speed + 2.0f);
    // A value given to Set survives resets, so the first speed has to be put back through Set for
    // later tests.
    ASSERT_TRUE(GlobalForm::Set("Role_Speed_Max", speed));
}

}  // namespace
