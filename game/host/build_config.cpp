/*
 * Turns JSON into a shared read-only record that says which analytics channel to use.
 * LoadBuildConfig fetches and parses the text, then hands the value to BuildConfigFromJson, which
 * checks each member separately. A missing file, bad JSON or a non-object gives null, while a bad
 * member only falls back to its default.
 */
#include "game/host/build_config.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

std::shared_ptr<const BuildConfig> BuildConfigFromJson(const eng::Json& json,
                                                       std::string_view what) {
    if (!json.is_object()) {
        eng::Log::Error(eng::Cat("BuildConfig ", what,
                                 ": expected an object like "
                                 "{\"DebugMode\": false, \"ChannelType\": 0}; no configuration"));
        return nullptr;
    }
    auto config = std::make_shared<BuildConfig>();
    if (const auto it = json.find("DebugMode"); it != json.end()) {
        // The type is tested first because get<bool>() throws on a value of another type.
        if (it->is_boolean())
            config->DebugMode = it->get<bool>();
        else
            eng::Log::Warning(
                eng::Cat("BuildConfig ", what, ": DebugMode is not true/false; false"));
    }
    if (const auto it = json.find("ChannelType"); it != json.end()) {
        // Any integer is kept: a value other than ZEPH or GP simply chooses no channel.
        if (it->is_number_integer() && it->get<long long>() >= INT32_MIN &&
            it->get<long long>() <= INT32_MAX)
            config->ChannelType = static_cast<ChannelEnum>(it->get<long long>());
        else
            eng::Log::Warning(eng::Cat(
                "BuildConfig ", what, ": ChannelType must be -1 (None), 0 (ZEPH) or 1 (GP); None"));
    }
    return config;
}

std::shared_ptr<const BuildConfig> LoadBuildConfig(std::string_view path) {
    static constexpr std::string_view kWithout =
        "; the bridge runs without one (no analytics, no shown ads)";
    eng::Resources* res = eng::svc().resources;
    // No resource service and no such file both end as nullopt, so one message covers them.
    const std::optional<std::string> text = res ? res->LoadText(path) : std::nullopt;
    if (!text) {
        eng::Log::Error(
            eng::Cat("BuildConfig \"", path, "\" not found under the asset root", kWithout));
        return nullptr;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which is tested next.
    const eng::Json json = eng::Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        eng::Log::Error(eng::Cat("BuildConfig \"", path, "\" is ",
                                 text->empty() ? "empty" : "not valid JSON", kWithout));
        return nullptr;
    }
    return BuildConfigFromJson(json, path);
}
