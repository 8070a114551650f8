#pragma once
// The host channel of the browser build: each call goes to the page's host script
// (Module.skyhopHost.call), and the page posts its callbacks back through
// skyhop_host_post(node, method, arg). The game does not know it is in a browser.
#include "engine/host/host_channel.h"

namespace eng {

class WebHost final : public HostChannel {
public:
    WebHost();
    ~WebHost() override;

protected:
    void DoCall(std::string_view method, std::span<const HostArg> args) override;
    bool DoCallBool(std::string_view method, std::span<const HostArg> args) override;
    std::string DoCallString(std::string_view method, std::span<const HostArg> args) override;
};

// The call as the page receives it: {"method":"vibrate","args":[150]} (arrays stay arrays).
std::string HostCallJson(std::string_view method, std::span<const HostArg> args);

}  // namespace eng
