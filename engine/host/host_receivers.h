#pragma once
// Routes host callbacks to the components that handle them, by (node name, method name).
// Typical use: channel.DeliverQueued(receivers.Dispatcher()).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/host/host_callback.h"

namespace eng {

class HostReceivers {
public:
    using Handler = std::function<void(const std::optional<std::string>& arg)>;

    // Returns false, keeping the first handler, when the pair is already taken.
    bool Register(std::string nodeName, std::string methodName, Handler handler);
    void Unregister(std::string_view nodeName, std::string_view methodName);
    // Drops every method of a node, e.g. when its component goes away.
    void UnregisterNode(std::string_view nodeName);
    bool Has(std::string_view nodeName, std::string_view methodName) const;

    // Runs the matching handler; an unknown target is logged as a warning and dropped.
    // Handlers may register or unregister receivers, themselves included.
    bool Dispatch(const HostCallback& callback) const;
    std::function<void(const HostCallback&)> Dispatcher() const;

private:
    std::map<std::pair<std::string, std::string>, Handler, std::less<>> mHandlers;
};

}  // namespace eng
