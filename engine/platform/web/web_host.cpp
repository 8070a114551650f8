/*
 * Turns each host call into a JSON request, hands it to the page and converts the reply back to a
 * C++ value. The three Do methods share Send, so a missing page host, a script exception and an
 * unreadable answer all reach them as a JSON null. In the other direction, skyhop_host_post passes
 * page callbacks to the live WebHost, which the constructor registers before it tells the page to
 * release the waiting ones.
 */
#include "engine/platform/web/web_host.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {

WebHost* gLive = nullptr;

// Returns a malloc'd JSON reply ({"result": ...}), or null when the page has no host.
EM_JS(char*, skyhop_host_call_js, (const char* request), {
    var host = Module["skyhopHost"];
    if (!host) return 0;
    var reply;
    try {
        reply = JSON.stringify({result : host.call(JSON.parse(UTF8ToString(request)))});
    } catch (e) {
        console.error("host: " + e);
        return 0;
    }
    var size = lengthBytesUTF8(reply) + 1;
    var out = _malloc(size);
    stringToUTF8(reply, out, size);
    return out;
});

// Callbacks the page made before the game had a channel wait there until now.
EM_JS(void, skyhop_host_ready_js, (), {
    if (Module["skyhopHostReady"]) Module["skyhopHostReady"]();
});

nlohmann::json Send(std::string_view method, std::span<const HostArg> args) {
    const std::string request = HostCallJson(method, args);
    char* reply = skyhop_host_call_js(request.c_str());
    if (!reply) return nullptr;
    // With exceptions turned off, a bad reply parses to a discarded value, which is tested below.
    nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    std::free(reply);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning(Cat("WebHost: the page's answer to ", method, " is not JSON"));
        return nullptr;
    }
    // A host function that returns undefined makes JSON.stringify drop the member and reply {};
    // operator[] then yields null.
    return parsed["result"];
}

}  // namespace

std::string HostCallJson(std::string_view method, std::span<const HostArg> args) {
    nlohmann::json list = nlohmann::json::array();
    for (const HostArg& arg : args) std::visit([&](const auto& v) { list.push_back(v); }, arg);
    return nlohmann::json{{"method", method}, {"args", list}}.dump();
}

WebHost::WebHost() {
    // Must come before the ready call: the page may post from inside it, and a post that finds
    // gLive null is dropped.
    gLive = this;
    skyhop_host_ready_js();
}

WebHost::~WebHost() {
    // A newer WebHost may have taken over gLive and must then stay registered.
    if (gLive == this) gLive = nullptr;
}

void WebHost::DoCall(std::string_view method, std::span<const HostArg> args) { Send(method, args); }

bool WebHost::DoCallBool(std::string_view method, std::span<const HostArg> args) {
    const nlohmann::json result = Send(method, args);
    return result.is_boolean() && result.get<bool>();
}

std::string WebHost::DoCallString(std::string_view method, std::span<const HostArg> args) {
    const nlohmann::json result = Send(method, args);
    return result.is_string() ? result.get<std::string>() : std::string();
}

}  // namespace eng

// The page's host script delivers callbacks here; they wait for the next frame like any other.
extern "C" EMSCRIPTEN_KEEPALIVE void skyhop_host_post(const char* node, const char* method,
                                                      const char* arg) {
    if (!eng::gLive || !node || !method) return;
    eng::gLive->Post(node, method, arg ? std::optional<std::string>(arg) : std::nullopt);
}
