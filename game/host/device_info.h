#pragma once
// The data record "Config/DeviceInfo": device models that get the longer interstitial gap.
// {"VELDO_DeviceList": [...], "Pardel_DeviceList": [...], "Umbo_DeviceList": [...]}
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"

struct DeviceInfo {
    // Absent (nullopt) when the record lacks the list or it is not a list.
    std::optional<std::vector<std::string>> VELDO_DeviceList;
    std::optional<std::vector<std::string>> Pardel_DeviceList;
    std::optional<std::vector<std::string>> Umbo_DeviceList;

    // Entries that are not strings are logged and left out.
    static DeviceInfo FromJson(const eng::Json& json);
    // The full model texts to compare with the platform's, in list order, each list's
    // prefix joined to its entries.
    std::vector<std::string> ModelTexts() const;
};
