/*
 * Turns a script of player steps into SessionStep values, plays them on a headless PlaySession and
 * prints the store's contents and the run reports as one JSON object. The whole command line,
 * script included, is parsed before a session exists, so a malformed step costs no game time.
 * RunSessionCommand then waits for the first screen and hands the steps to RunSessionSteps, which
 * stops at the first one that fails. Press and tap-item steps poll: they look, run a frame and
 * look again until the tap goes through or the patience runs out. Reasons for failure travel up in
 * the `why` strings, and Named puts the step's number and text in front.
 */
#include "game/sim/session_command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <random>

#include "engine/core/number_text.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "game/data/pref_keys.h"
#include "game/shop/ui_shop_item.h"
#include "game/shop/ui_shop_screen.h"
#include "game/sim/play_session.h"
#include "game/sim/ui_driver.h"
#include "game/ui/ui_base.h"

namespace {

constexpr const char* kUsage =
    "usage: skyhop-sim session [--data-dir D] [--clock 2025-09-01T10:00:00] --do \"STEPS\"\n"
    "                          [--seed S] [--ads fill=0.8,load=2s]\n"
    "  STEPS, separated by ';': press SCREEN.HANDLER | tap-item ID | wait SECONDS |\n"
    "                           play perfect|sloppy|idle | ad finish|close|fail | relaunch +DAYS | "
    "expect-screen NAME\n";

// The store cannot list its keys: composed keys are probed over this id range (roles 101..,
// platform skins 201..), as `prefs list` does.
constexpr int kMaxProbedId = 999;

// A screen that just appeared pulses; a tap during the pulse may land beside a shrunk button.
constexpr double kOpeningSeconds = 2.0 * UIBase::kPulseSeconds + 0.05;

// The result is a view into `s`, so the storage behind `s` has to outlive it. Text made of blanks
// alone gives an empty view, which the callers take as "nothing there".
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A finite number that is not negative, with an optional unit suffix ("2", "1.5s"); `sign`
// accepts a leading '+'.
std::optional<double> ParseAmount(std::string_view text, std::string_view unit, bool sign) {
    if (sign && !text.empty() && text.front() == '+') text.remove_prefix(1);
    // The text must be longer than the unit, so "1.5s" becomes "1.5" while a lone "s" stays as it
    // is and fails as a number.
    if (!unit.empty() && text.size() > unit.size() &&
        text.substr(text.size() - unit.size()) == unit)
        text.remove_suffix(unit.size());
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = eng::ParseDouble(text.data(), end, value);
    // `ptr != end` refuses trailing text, as in "2x"; the empty test catches a lone "+", whose
    // sign was removed above.
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

std::optional<eng::SimulatedAdOutcome> ParseAdOutcome(std::string_view text) {
    if (text == "finish") return eng::SimulatedAdOutcome::Finish;
    if (text == "close") return eng::SimulatedAdOutcome::Close;
    if (text == "fail") return eng::SimulatedAdOutcome::Fail;
    return std::nullopt;
}

// One step; empty `why` on success.
SessionStep ParseStep(std::string_view text, std::string& why) {
    SessionStep step;
    // Stored before any check, so that Named can quote the step even when parsing it fails.
    step.text = std::string(text);
    const auto space = text.find_first_of(" \t");
    // Without a blank `space` is npos and substr takes the whole text: "play" gives the verb
    // "play" and an empty argument, and fails below for want of one.
    const std::string_view verb = text.substr(0, space);
    const std::string_view arg =
        space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
    constexpr std::string_view kVerbs[] = {"press", "tap-item", "wait",         "play",
                                           "ad",    "relaunch", "expect-screen"};
    // Tested ahead of the argument, so a misspelt verb is reported as unknown and not as lacking
    // something. The last branch below also relies on this list: a verb added here without a
    // branch of its own would be read as expect-screen.
    if (std::find(std::begin(kVerbs), std::end(kVerbs), verb) == std::end(kVerbs)) {
        why = "unknown step \"" + std::string(verb) + "\"";
        return step;
    }
    if (arg.empty()) {
        why = "\"" + std::string(verb) + "\" needs an argument";
        return step;
    }
    // Blanks around the argument are already trimmed, so this catches inner ones: "wait 2 s"
    // leaves "2 s" and is refused, while "wait 2s" passes.
    if (arg.find_first_of(" \t") != std::string_view::npos) {
        why = "\"" + std::string(verb) + "\" takes one argument, got \"" + std::string(arg) + "\"";
        return step;
    }
    if (verb == "press") {
        step.kind = SessionStep::Kind::Press;
        const auto dot = arg.find('.');
        // Exactly one dot with text on both sides. In "UIStart." the dot is at 7 and the size is
        // 8, so the handler would be empty; "A.B.C" fails on the second search.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == arg.size() ||
            arg.find('.', dot + 1) != std::string_view::npos) {
            why = "press wants SCREEN.HANDLER, like UIStart.OnBtnStart, not \"" + std::string(arg) +
                  "\"";
            return step;
        }
        step.screen = std::string(arg.substr(0, dot));
        step.handler = std::string(arg.substr(dot + 1));
    } else if (verb == "tap-item") {
        step.kind = SessionStep::Kind::TapItem;
        int id = 0;
        if (!eng::ParseWhole(arg, id) || id <= 0) {
            why = "tap-item wants an item id, like 114, not \"" + std::string(arg) + "\"";
            return step;
        }
        step.item = id;
    } else if (verb == "wait") {
        step.kind = SessionStep::Kind::Wait;
        const auto seconds = ParseAmount(arg, "s", false);
        if (!seconds) {
            why = "wait wants game seconds (a number of at least 0), not \"" + std::string(arg) +
                  "\"";
            return step;
        }
        step.amount = *seconds;
    } else if (verb == "play") {
        step.kind = SessionStep::Kind::Play;
        const auto bot = ParseBotKind(arg);
        if (!bot) {
            why = "play wants perfect, sloppy or idle, not \"" + std::string(arg) + "\"";
            return step;
        }
        step.bot = *bot;
    } else if (verb == "ad") {
        step.kind = SessionStep::Kind::Ad;
        const auto outcome = ParseAdOutcome(arg);
        if (!outcome) {
            why = "ad wants finish, close or fail, not \"" + std::string(arg) + "\"";
            return step;
        }
        step.ad = *outcome;
    } else if (verb == "relaunch") {
        step.kind = SessionStep::Kind::Relaunch;
        // The '+' is optional, so "+1" and "1" both mean one day. With no unit given, "1d" is
        // refused, and a negative number is refused too: the clock cannot go back.
        const auto days = ParseAmount(arg, "", true);
        if (!days) {
            why = "relaunch moves the clock forward: +DAYS, like +1 or +0.5, not \"" +
                  std::string(arg) + "\"";
            return step;
        }
        step.amount = *days;
    } else {
        step.kind = SessionStep::Kind::ExpectScreen;
        step.screen = std::string(arg);
    }
    return step;
}

// `index` counts from 0 and messages from 1. The parser and RunSessionSteps both pass the position
// among the kept steps, so a step has the same number in either message.
std::string Named(std::size_t index, const SessionStep& step) {
    return "step " + std::to_string(index + 1) + " \"" + step.text + "\"";
}

std::string TopName() {
    const UIBase* top = UiDriver::TopScreen();
    return top ? top->node().name() : std::string("no screen");
}

// Searches all shown screens, not just the top one, and gives the first whose node has this name,
// or null.
UIBase* ShownScreen(std::string_view name) {
    for (UIBase* ui : UiDriver::ShownScreens())
        if (ui->node().name() == name) return ui;
    return nullptr;
}

// Retries until the tap is accepted. Each `continue` leaves the current obstacle in `why`, so
// after a timeout the message tells what stood in the way at the last look.
bool Press(PlaySession& session, const SessionStep& step, std::string& why) {
    // The patience in whole frames. The loop looks once before running any, so N frames give N + 1
    // looks: a step of 1/60 s would make 180 frames and 181 looks.
    const long frames = std::lround(kPressPatience / eng::HeadlessBackend::kStep);
    for (long i = 0; i <= frames; ++i) {
        if (i > 0) session.Frame();
        // Looked up again on each pass, because the frame just run may have closed the screen or
        // brought it up.
        UIBase* screen = ShownScreen(step.screen);
        if (!screen) {
            why = step.screen + " is not shown (on top: " + TopName() + ")";
            continue;
        }
        if (!UiDriver::FindControl(*screen, step.handler)) {
            why = "no shown control of " + step.screen + " is bound to " + step.handler;
            // A handler the screen does not know will not turn up by waiting.
            if (!screen->HasHandler(step.handler)) return false;
            continue;
        }
        // The opening time is known for the top screen only; a shown screen beneath it goes
        // straight on to the press, which may still be refused.
        if (screen == UiDriver::TopScreen() && session.TopScreenSeconds() < kOpeningSeconds) {
            why = step.screen + " is still opening";
            continue;
        }
        if (!session.ui().Press(*screen, step.handler, &why)) continue;
        // The tap goes down one frame and up the next; the handler runs on the release.
        while (session.ui().busy()) session.Frame();
        // One frame more once the driver is idle, so the next step does not begin in the frame
        // that ended the tap.
        session.Frame();
        return true;
    }
    // Added only when the looks run out; the early return for an unknown handler skips it, since
    // no waiting took place for that reason.
    why += " (after waiting " + std::to_string(static_cast<int>(kPressPatience)) + " s)";
    return false;
}

// The entry of item `id` in a shown shop that has laid out its entries; `why` says what is missing.
UIShopItem* ShopEntry(int id, std::string& why) {
    for (UIBase* ui : UiDriver::ShownScreens()) {
        // Shops are told by type, not by node name. The first one found decides: each path after
        // this test returns, so a second shown shop is not searched.
        auto* shop = dynamic_cast<UIShopScreen*>(ui);
        if (!shop) continue;
        if (shop->IsFilling()) {
            why = shop->node().name() + " is still filling";
            return nullptr;
        }
        // An entry whose reference is null or that has no data yet is passed over, not taken as a
        // match.
        for (const auto& ref : shop->mItemList)
            if (UIShopItem* entry = ref.get(); entry && entry->mData && entry->mData->id == id)
                return entry;
        why = shop->node().name() + " lists no entry " + std::to_string(id);
        return nullptr;
    }
    why = "no shop is shown (on top: " + TopName() + ")";
    return nullptr;
}

bool TapItem(PlaySession& session, const SessionStep& step, std::string& why) {
    // Same polling as in Press, with N + 1 looks for N frames.
    const long frames = std::lround(kPressPatience / eng::HeadlessBackend::kStep);
    for (long i = 0; i <= frames; ++i) {
        if (i > 0) session.Frame();
        // Fetched afresh on each pass and not kept across frames, in which the shop may close or
        // lay out its entries anew. When it is null, `why` already holds ShopEntry's reason;
        // otherwise Tap gets to fill it.
        UIShopItem* entry = ShopEntry(step.item, why);
        if (!entry || !session.ui().Tap(entry->node(), &why)) continue;
        while (session.ui().busy()) session.Frame();
        session.Frame();
        return true;
    }
    why += " (after waiting " + std::to_string(static_cast<int>(kPressPatience)) + " s)";
    return false;
}

// Carries out one step and returns false with `why` when it cannot be done. `bot` is passed by
// reference so that its state goes on from one play step to the next, and `runs` grows only by
// play steps that gave a report.
bool RunStep(PlaySession& session, const SessionStep& step, Bot& bot, std::vector<RunReport>& runs,
             std::string& why) {
    switch (step.kind) {
        case SessionStep::Kind::Press:
            return Press(session, step, why);
        case SessionStep::Kind::TapItem:
            return TapItem(session, step, why);
        case SessionStep::Kind::Wait:
            session.Seconds(step.amount);
            return true;
        case SessionStep::Kind::Play: {
            const auto report = session.PlayRun(bot, &why);
            if (!report) return false;
            runs.push_back(*report);
            return true;
        }
        case SessionStep::Kind::Ad:
            // Sets the outcome without running a frame, so an ad step has to stand before the step
            // that brings the ad up.
            session.host().ScriptNextAd(step.ad);
            return true;
        case SessionStep::Kind::Relaunch:
            // The relaunched game has to settle just as at the first start, or the next step would
            // look for its screen while the game is still loading.
            session.Relaunch(step.amount);
            if (!SettleAfterLaunch(session)) {
                why = "the game showed no screen within " +
                      std::to_string(static_cast<int>(kLaunchPatience)) + " s of starting again";
                return false;
            }
            return true;
        case SessionStep::Kind::ExpectScreen: {
            // Looks once and does not wait, unlike press: where the screen takes time to come, the
            // script needs a wait step before this one.
            const std::string top = TopName();
            if (top == step.screen) return true;
            why = "on top is " + top + ", not " + step.screen;
            return false;
        }
    }
    // Each case above returns, so this is reached only by a value outside the enum.
    return false;
}

// What is stored under `key` as JSON: a number for an int, else the text. Null when absent.
std::optional<eng::OrderedJson> StoredValue(eng::PrefStore& store, const std::string& key) {
    if (!store.HasKey(key)) return std::nullopt;
    // Reading with two different fallbacks tells a stored number from text: a stored 0 gives 0
    // both times, while text that is no number gives 0 and then 1. With a single fallback, a
    // stored value equal to it would look like a failed read.
    const int a = store.GetInt(key, 0);
    if (a == store.GetInt(key, 1)) return eng::OrderedJson(a);
    return eng::OrderedJson(store.GetString(key));
}

// The forms whose text is itself JSON; StoredPrefsJson lists them parsed under "records" and not
// under "keys".
bool IsRecord(const PrefKeyInfo& info) {
    return info.form == PrefTextForm::ItemRecord || info.form == PrefTextForm::SevenDay ||
           info.form == PrefTextForm::OnlineRecord;
}

// Owns a folder from a successful Make until it is destroyed. `path` stays empty until then, so an
// object that never made a folder removes nothing. Keep it a single local: a copy would remove the
// folder as well when it goes.
struct TemporaryFolder {
    std::filesystem::path path;
    bool Make() {
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        if (ec) return false;
        std::random_device entropy;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const auto candidate = base / ("skyhop-session-" + std::to_string(entropy()));
            // create_directory returns false for a folder that already exists, so two sessions
            // never share one; another name is drawn, up to 16 times.
            if (std::filesystem::create_directory(candidate, ec)) {
                path = candidate;
                return true;
            }
        }
        return false;
    }
    ~TemporaryFolder() {
        // With an error code, a folder that cannot be removed is left behind and does not throw
        // out of the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::optional<std::vector<SessionStep>> ParseSessionSteps(std::string_view script,
                                                          std::string* error) {
    std::vector<SessionStep> steps;
    std::size_t index = 0;
    // The last piece has no ';' after it, so the exit test comes after the piece is handled. "wait
    // 1;" gives "wait 1" and then an empty piece, which is skipped without using up a number.
    while (true) {
        const auto semi = script.find(';');
        const std::string_view text = Trim(script.substr(0, semi));
        if (!text.empty()) {
            std::string why;
            SessionStep step = ParseStep(text, why);
            if (!why.empty()) {
                if (error) *error = Named(index, step) + ": " + why;
                return std::nullopt;
            }
            steps.push_back(std::move(step));
            ++index;
        }
        if (semi == std::string_view::npos) break;
        script.remove_prefix(semi + 1);
    }
    if (steps.empty()) {
        if (error) *error = "no steps to do";
        return std::nullopt;
    }
    return steps;
}

std::optional<SessionRequest> ParseSessionArgs(const std::vector<std::string>& args,
                                               std::ostream& err) {
    SessionRequest request;
    // Short ads by default, as `play` has them: the script sits through every one.
    request.ads =
        eng::ParseSimulatedHostOptions("load=0.5s,video=3s,ad=2s,open=1s,splash=1s").options;
    bool haveSteps = false;
    // Lets each check below leave with a single `return bad(...)`; RunSessionCommand turns the
    // null into exit status 2.
    auto bad = [&](const std::string& why) -> std::optional<SessionRequest> {
        err << "skyhop-sim session: " << why << "\n" << kUsage;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that stands last has no value, matches no branch and is reported as incomplete
        // at the end of the chain.
        const bool hasValue = i + 1 < args.size();
        // An empty folder name is refused here because an empty dataDir later means "use a
        // temporary folder".
        if (a == "--data-dir" && hasValue && !args[i + 1].empty()) {
            request.dataDir = args[++i];
        } else if (a == "--clock" && hasValue) {
            const std::string& text = args[++i];
            request.clock = eng::DateTime::ParseIso8601(text);
            if (!request.clock || !request.clock->IsValid())
                return bad("--clock wants a local date-time like 2025-09-01T10:00:00, not \"" +
                           text + "\"");
        } else if (a == "--do" && hasValue) {
            std::string why;
            auto steps = ParseSessionSteps(args[++i], &why);
            if (!steps) return bad("--do: " + why);
            // A second --do replaces the steps of the first; it does not add to them.
            request.steps = std::move(*steps);
            haveSteps = true;
        } else if (a == "--seed" && hasValue) {
            const std::string& text = args[++i];
            std::uint32_t seed = 0;
            if (!eng::ParseWhole(text, seed))
                return bad("--seed wants a whole number of at least 0, not \"" + text + "\"");
            request.seed = seed;
        } else if (a == "--ads" && hasValue) {
            // Starts from the settings already in the request, so "load=2s" changes the load time
            // and leaves video=3s from the defaults.
            const auto parsed = eng::ParseSimulatedHostOptions(args[++i], request.ads);
            if (!parsed.ok()) return bad("--ads: " + parsed.error);
            request.ads = parsed.options;
        } else {
            return bad("unknown or incomplete argument \"" + a + "\"");
        }
    }
    if (!haveSteps) return bad("--do \"STEPS\" is required");
    return request;
}

bool SettleAfterLaunch(PlaySession& session) {
    return session.RunUntil(
        [&session] {
            return UiDriver::TopScreen() != nullptr &&
                   session.TopScreenSeconds() >= kOpeningSeconds;
        },
        kLaunchPatience);
}

bool RunSessionSteps(PlaySession& session, const std::vector<SessionStep>& steps,
                     std::vector<RunReport>& runs, std::string* error) {
    // Spreads neighbouring seeds far apart, so sessions with seeds 1 and 2 do not get similar
    // bots; seed 1 gives 2654435762.
    Bot bot(BotKind::Perfect, session.options().seed * 2654435761u + 1u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SessionStep& step = steps[i];
        // Play steps of the same kind share one bot, whose draws go on from run to run. A change
        // of kind makes a new one, with the step's index in its seed, so inserting a step ahead of
        // it changes how it plays.
        if (step.kind == SessionStep::Kind::Play && bot.kind() != step.bot)
            bot = Bot(step.bot,
                      session.options().seed * 2654435761u + 1u + static_cast<std::uint32_t>(i));
        std::string why;
        // Reports of the runs before the failure stay in `runs`, and the caller still prints them.
        if (!RunStep(session, step, bot, runs, why)) {
            if (error) *error = Named(i, step) + ": " + why;
            return false;
        }
    }
    return true;
}

eng::OrderedJson StoredPrefsJson(eng::PrefStore& store) {
    eng::OrderedJson keys = eng::OrderedJson::object();
    eng::OrderedJson records = eng::OrderedJson::object();
    auto put = [&](const std::string& key, bool record) {
        std::optional<eng::OrderedJson> value = StoredValue(store, key);
        if (!value) return;
        // A record key whose value reads as a number is no record text, so it falls through to
        // "keys".
        if (record && value->is_string()) {
            const std::string text = value->get<std::string>();
            // The last argument turns exceptions off: damaged text comes back as discarded and is
            // then shown as it stands.
            auto parsed = eng::OrderedJson::parse(text, nullptr, false);
            records[key] = parsed.is_discarded() ? eng::OrderedJson(text) : std::move(parsed);
            return;
        }
        keys[key] = std::move(*value);
    };
    // Gathered first and written after the main loop, so the backups follow all the main keys in
    // the ordered output.
    std::vector<std::string> backups;
    for (const PrefKeyInfo& info : KnownPrefKeys()) {
        if (info.composed) {
            for (int id = 0; id <= kMaxProbedId; ++id) {
                const std::string key = PrefKeys::Composed(info.name, id);
                // An id without a stored key is skipped together with its backups; for the plain
                // keys below, backups are looked for in either case.
                if (!store.HasKey(key)) continue;
                put(key, false);
                for (std::string& backup : PrefKeys::BackupKeys(key)) backups.push_back(backup);
            }
            continue;
        }
        put(std::string(info.name), IsRecord(info));
        for (std::string& backup : PrefKeys::BackupKeys(info.name)) backups.push_back(backup);
    }
    for (const std::string& key : backups) put(key, false);
    eng::OrderedJson out;
    out["keys"] = std::move(keys);
    out["records"] = std::move(records);
    return out;
}

// Returns 2 when the arguments or the given folder are no good, 1 when the session could not be
// carried through, and 0 otherwise.
int RunSessionCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err) {
    const auto request = ParseSessionArgs(args, err);
    if (!request) return 2;
    // Without a folder of its own the store still has to outlive a relaunch: a private folder
    // stands in for the phone's storage and goes when the session ends.
    TemporaryFolder scratch;
    if (request->dataDir.empty() && !scratch.Make()) {
        err << "skyhop-sim session: cannot make a temporary folder for the store; pass "
               "--data-dir\n";
        return 1;
    }
    if (std::string why;
        !request->dataDir.empty() && !PlaySession::PrepareDataDir(request->dataDir, why)) {
        err << "skyhop-sim session: --data-dir " << request->dataDir << ": " << why << "\n";
        return 2;
    }
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    options.dataDir =
        request->dataDir.empty() ? scratch.path : std::filesystem::path(request->dataDir);
    options.seed = request->seed;
    options.ads = request->ads;
    options.clock = request->clock;
    // Has to be declared after `scratch`: locals are destroyed in reverse order, so the session is
    // gone before its folder is removed.
    PlaySession session(options);
    std::vector<RunReport> runs;
    std::string error;
    bool ok = SettleAfterLaunch(session);
    if (!ok)
        error = "the game showed no screen within " +
                std::to_string(static_cast<int>(kLaunchPatience)) + " s of starting";
    if (ok) ok = RunSessionSteps(session, request->steps, runs, &error);
    // Read whether or not the steps succeeded, so the output shows the state in which a failed
    // script stopped.
    eng::OrderedJson result = StoredPrefsJson(session.prefs());
    eng::OrderedJson played = eng::OrderedJson::array();
    // ToJson gives text; parsing it back nests each report as an object instead of a quoted
    // string.
    for (const RunReport& run : runs) played.push_back(eng::OrderedJson::parse(run.ToJson()));
    result["runs"] = std::move(played);
    out << result.dump(2) << "\n";
    // Pushes the JSON out ahead of the error message, which keeps the two in order when both
    // streams go to one terminal.
    out.flush();
    if (!ok) {
        err << "skyhop-sim session: " << error << "\n";
        return 1;
    }
    return 0;
}
