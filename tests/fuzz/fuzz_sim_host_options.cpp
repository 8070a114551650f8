// The desktop host's option text ("fill=0.8,load=2s,video=500ms,outcome=close,seed=7") and its
// memory report from /proc texts. Input: the option text on the first line, then the text
// given as both /proc files. Whatever options parse, a host made from them must run.
#include <cmath>
#include <cstdint>

#include "engine/host/simulated_host.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto [optionText, procText] = fuzz::FirstLine(fuzz::Text(data, size));
    (void)eng::MemoryInfoText(procText, procText);

    const eng::SimulatedHostOptionsParse parsed = eng::ParseSimulatedHostOptions(optionText);
    const eng::SimulatedHostOptions& o = parsed.options;
    FUZZ_CHECK(o.fillRate >= 0.0f && o.fillRate <= 1.0f);
    FUZZ_CHECK(o.showFailRate >= 0.0f && o.showFailRate <= 1.0f);
    for (double seconds : {o.loadSeconds, o.interstitialSeconds, o.rewardedSeconds,
                           o.appOpenSeconds, o.closeAfterSeconds, o.splashSeconds})
        FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0.0);

    eng::SimulatedHostOptions options = parsed.options;
    options.followAppClock = false;
    options.dataDir.clear();
    eng::SimulatedHost host(options);
    const auto deliver = [](const eng::HostCallback&) {};
    host.Call("showRewardAd");
    host.Call("loadInterstitialAd");
    host.Call("vibrate", {std::int64_t{50}});
    for (int i = 0; i < 20; ++i) {
        host.Update(0.75);
        host.DeliverQueued(deliver);
        if (i == 4) host.Call("showInterstitialAd");
        if (i == 8) host.Call("showAppOpenAd");
    }
    host.Update(1e6);
    host.DeliverQueued(deliver);
    (void)host.OverlayCaption();
    return 0;
}
