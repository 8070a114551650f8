#pragma once
// A call from the host into the game, addressed to a node's method by name.

#include <optional>
#include <string>

namespace eng {

struct HostCallback {
    std::string nodeName;
    std::string methodName;
    // The host passes at most one argument, always as text.
    std::optional<std::string> arg;

    friend bool operator==(const HostCallback&, const HostCallback&) = default;
};

}  // namespace eng
