/*
 * Reads three lists of device models and expands their short entries into full model texts for
 * comparison.
 */
#include "game/host/device_info.h"

#include "engine/core/log.h"

namespace {

// Keeps absent and empty apart: a missing key gives nullopt, while [] gives an empty list.
std::optional<std::vector<std::string>> ReadList(const eng::Json& json, const char* key) {
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const eng::Json& entry : *it) {
        if (entry.is_string())
            out.push_back(entry.get<std::string>());
        else
            eng::Log::Warning(eng::Cat("Config/DeviceInfo: an entry of ", key, " is ", entry.dump(),
                                       ", not a model text; left out"));
    }
    return out;
}

}  // namespace

DeviceInfo DeviceInfo::FromJson(const eng::Json& json) {
    // The values are matched to the members by position, so this order must follow the declaration
    // in DeviceInfo, or entries would get another list's prefix.
    return {ReadList(json, "VELDO_DeviceList"), ReadList(json, "Pardel_DeviceList"),
            ReadList(json, "Umbo_DeviceList")};
}

std::vector<std::string> DeviceInfo::ModelTexts() const {
    std::vector<std::string> out;
    // Each prefix ends in a space, so an Umbo entry "X1" becomes "umbo umbo X1".
    const std::pair<const std::optional<std::vector<std::string>>*, const char*> lists[] = {
        {&VELDO_DeviceList, "VELDO MOBILE LIMITED VELDO "},
        {&Pardel_DeviceList, "PARDEL MOBILITY LIMITED Pardel "},
        {&Umbo_DeviceList, "umbo umbo "},
    };
    for (const auto& [list, prefix] : lists)
        if (*list)
            for (const std::string& entry : **list) out.push_back(prefix + entry);
    return out;
}
