#pragma once
// The build configuration record the host bridge reads: which analytics channel this build
// reports to. An editor-set asset; in a template the field is a resource path
// ("BuildConfigAgent": "Config/BuildConfig") or the record inline
// ({"DebugMode": false, "ChannelType": 0}). Null in the template: no configuration.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/json.h"
#include "engine/scene/type_registry.h"

enum class ChannelEnum : std::int32_t { None = -1, ZEPH = 0, GP = 1 };

struct BuildConfig {
    bool DebugMode = false;  // never read by the bridge
    ChannelEnum ChannelType = ChannelEnum::None;
};

// The record from its JSON object; missing members keep their defaults, members of the wrong
// type are logged. Null (logged) when `json` is not an object.
std::shared_ptr<const BuildConfig> BuildConfigFromJson(const eng::Json& json,
                                                       std::string_view what);
// The record at a resource path; null (logged) when missing or not a record.
std::shared_ptr<const BuildConfig> LoadBuildConfig(std::string_view path);

namespace eng {
template <>
struct FieldCodec<std::shared_ptr<const BuildConfig>> {
    static bool Read(std::shared_ptr<const BuildConfig>& out, const Json& v, TemplateContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (v.is_string()) {
            out = LoadBuildConfig(v.get<std::string>());
            return true;
        }
        if (!v.is_object()) return false;
        out = BuildConfigFromJson(v, ctx.what());
        return true;
    }
};
}  // namespace eng
