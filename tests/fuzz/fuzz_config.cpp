// The packaged records the host bridge and the ad policy read: "Config/DeviceInfo" (device
// models with the longer ad gap) and "Config/BuildConfig" (the analytics channel).
#include "engine/core/json.h"
#include "fuzz_support.h"
#include "game/host/build_config.h"
#include "game/host/device_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto json = eng::ParseJson(fuzz::Text(data, size), "fuzz config");
    if (!json) return 0;

    const DeviceInfo devices = DeviceInfo::FromJson(*json);
    std::size_t listed = 0;
    for (const auto* list :
         {&devices.VELDO_DeviceList, &devices.Pardel_DeviceList, &devices.Umbo_DeviceList})
        if (*list) listed += (*list)->size();
    FUZZ_CHECK(devices.ModelTexts().size() == listed);

    // Any object is a configuration (bad members keep their defaults); nothing else is.
    const auto config = BuildConfigFromJson(*json, "fuzz config");
    FUZZ_CHECK((config != nullptr) == json->is_object());
    return 0;
}
