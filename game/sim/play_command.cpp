#include "game/sim/play_command.h"

#include <charconv>
#include <ostream>

#include "engine/prefs/pref_store.h"
#include "game/sim/play_session.h"

namespace {

bool ParseInt(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

}  // namespace

int RunPlayCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                   std::ostream& out, std::ostream& err) {
    long level = -1, seed = 1, runs = 1;
    std::optional<BotKind> bot;
    bool json = false;
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    // Short ads by default: a bot sits through every one.
    options.ads =
        eng::ParseSimulatedHostOptions("load=0.5s,video=3s,ad=2s,open=1s,splash=1s").options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        auto number = [&](long& target, long minimum) {
            if (!hasValue || !ParseInt(args[++i], target) || target < minimum) {
                err << "skyhop-sim play: " << a << " wants a whole number of at least " << minimum
                    << "\n";
                return false;
            }
            return true;
        };
        if (a == "--level") {
            if (!number(level, 1)) return 2;
        } else if (a == "--seed") {
            if (!number(seed, 0)) return 2;
        } else if (a == "--runs") {
            if (!number(runs, 1)) return 2;
        } else if (a == "--bot" && hasValue) {
            bot = ParseBotKind(args[++i]);
            if (!bot) {
                err << "skyhop-sim play: --bot is perfect, sloppy or idle, not \"" << args[i]
                    << "\"\n";
                return 2;
            }
        } else if (a == "--data-dir" && hasValue) {
            options.dataDir = args[++i];
        } else if (a == "--ads" && hasValue) {
            const auto parsed = eng::ParseSimulatedHostOptions(args[++i], options.ads);
            if (!parsed.ok()) {
                err << "skyhop-sim play: --ads: " << parsed.error << "\n";
                return 2;
            }
            options.ads = parsed.options;
        } else if (a == "--json") {
            json = true;
        } else {
            err << "skyhop-sim play: unknown or incomplete argument \"" << a << "\"\n";
            return 2;
        }
    }
    if (!bot) {
        err << "skyhop-sim play: --bot perfect|sloppy|idle is required\n";
        return 2;
    }
    if (std::string why;
        !options.dataDir.empty() && !PlaySession::PrepareDataDir(options.dataDir, why)) {
        err << "skyhop-sim play: --data-dir " << options.dataDir.string() << ": " << why << "\n";
        return 2;
    }
    options.seed = static_cast<std::uint32_t>(seed);
    PlaySession session(options);
    if (level > 0) session.prefs().SetInt("ENDLESS_LEVEL", static_cast<int>(level));
    session.prefs().Save();
    Bot player(*bot, static_cast<std::uint32_t>(seed) * 2654435761u + 1u);
    for (long r = 0; r < runs; ++r) {
        std::string error;
        const std::optional<RunReport> report = session.PlayRun(player, &error);
        if (!report) {
            err << "skyhop-sim play: run " << (r + 1) << ": " << error << "\n";
            return 1;
        }
        if (json) {
            out << report->ToJson() << "\n";
        } else {
            out << "run " << (r + 1) << ": level " << report->level << " " << report->result
                << " after " << report->bounces << " bounces, " << report->points << " points, "
                << report->diamonds << " diamonds, " << report->revives << " revives; stored level "
                << report->finalLevel << "\n";
        }
        out.flush();
    }
    return 0;
}
