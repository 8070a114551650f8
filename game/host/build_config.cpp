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
    eng::Resources* res = eng::svc().resources;
    const auto json = res ? res->LoadJson(path) : nullptr;
    if (!json) {
        eng::Log::Error(eng::Cat("BuildConfig \"", path,
                                 "\" not found under the asset root; "
                                 "the bridge runs without one (no analytics, no shown ads)"));
        return nullptr;
    }
    return BuildConfigFromJson(*json, path);
}
