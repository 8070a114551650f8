// Read-only views into the running game for the page and its browser tests: where a UI element
// sits on the canvas, and a stored preference. Nothing here changes the game.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/platform/web/web_page.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace {

char* Reply(const nlohmann::json& value) { return eng::web::MallocText(value.dump()); }

// The first active element of that name, as fractions of the canvas from its top left.
nlohmann::json RectOf(std::string_view name) {
    const eng::Services& s = eng::svc();
    if (!s.scene || !s.screen || s.screen->width() <= 0 || s.screen->height() <= 0) return nullptr;
    nlohmann::json found = nullptr;
    s.scene->ForEachNode([&](eng::Node& node) {
        if (!found.is_null() || node.name() != name || !node.activeInHierarchy()) return;
        const auto* rect = node.GetComponent<eng::RectTransform>();
        if (!rect) return;
        const eng::Rect r = rect->worldRect();
        const float w = static_cast<float>(s.screen->width());
        const float h = static_cast<float>(s.screen->height());
        found = {{"left", r.min.x / w},
                 {"top", 1.0f - r.max.y / h},
                 {"right", r.max.x / w},
                 {"bottom", 1.0f - r.min.y / h}};
    });
    return found;
}

}  // namespace

// "rect:NAME" -> {left, top, right, bottom} or null; "pref:KEY" -> the stored int or text, or
// null when the key is not stored. Returns malloc'd JSON for the caller to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* skyhop_inspect(const char* query) {
    const std::string_view q = query ? query : "";
    if (q.starts_with("rect:")) return Reply(RectOf(q.substr(5)));
    if (q.starts_with("pref:")) {
        eng::PrefStore* prefs = eng::svc().prefs;
        const std::string_view key = q.substr(5);
        if (!prefs || !prefs->HasKey(key)) return Reply(nullptr);
        const std::string text = prefs->GetString(key, "\x01");
        if (text != "\x01") return Reply(text);
        return Reply(prefs->GetInt(key));
    }
    return Reply(nullptr);
}
