// Read-only views into the running game for the page and its browser tests: where a UI element
// sits on the canvas, which screen is drawn on top, what is drawn past the canvas's edges, and a
// stored preference. Nothing here changes the game.
#include <emscripten.h>

#include <glm/common.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/platform/web/web_page.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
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

// The main canvas's last active child: screens are its children, and the last is drawn over
// the others.
nlohmann::json TopScreen() {
    const eng::Canvas* canvas = eng::svc().canvas;
    if (!canvas) return nullptr;
    const eng::Node& root = canvas->node();
    for (std::size_t i = root.childCount(); i-- > 0;) {
        const eng::Node* n = root.child(i);
        if (n && n->activeInHierarchy()) return n->name();
    }
    return nullptr;
}

// `r` cut to the RectMasks above `node` (what of it can be drawn); empty when nothing can.
eng::Rect Unmasked(const eng::Node& node, eng::Rect r) {
    for (const eng::Node* n = node.parent(); n; n = n->parent()) {
        const eng::RectMask* mask = n->GetComponent<eng::RectMask>();
        const eng::RectTransform* rect = n->GetComponent<eng::RectTransform>();
        if (!mask || !mask->enabled() || !rect) continue;
        const eng::Rect m = rect->worldRect();
        r.min = glm::max(r.min, m.min);
        r.max = glm::min(r.max, m.max);
    }
    return r;
}

// Visible graphics of the main canvas reaching more than a pixel past an edge of the screen.
// Those spanning the whole width or height are backdrops and dimmers, meant to bleed.
nlohmann::json Offscreen() {
    const eng::Services& s = eng::svc();
    if (!s.canvas || !s.screen) return nullptr;
    const float w = static_cast<float>(s.screen->width());
    const float h = static_cast<float>(s.screen->height());
    std::vector<eng::Graphic*> graphics;
    s.canvas->node().GetComponentsInChildren<eng::Graphic>(graphics);
    nlohmann::json out = nlohmann::json::array();
    constexpr float kSlack = 1.5f;
    for (const eng::Graphic* g : graphics) {
        if (!g->isActiveAndEnabled() || g->drawColor().a < 0.02f) continue;
        const eng::Rect r = Unmasked(g->node(), g->screenRect());
        if (r.max.x <= r.min.x || r.max.y <= r.min.y) continue;
        const bool wide = r.min.x <= kSlack && r.max.x >= w - kSlack;
        const bool tall = r.min.y <= kSlack && r.max.y >= h - kSlack;
        if (wide || tall) continue;
        if (r.min.x < -kSlack || r.min.y < -kSlack || r.max.x > w + kSlack ||
            r.max.y > h + kSlack) {
            out.push_back({{"path", g->node().Path()},
                           {"left", r.min.x / w},
                           {"top", 1.0f - r.max.y / h},
                           {"right", r.max.x / w},
                           {"bottom", 1.0f - r.min.y / h}});
        }
    }
    return out;
}

}  // namespace

// "rect:NAME" -> {left, top, right, bottom} or null; "top" -> the top screen's name;
// "offscreen" -> [{path, left, top, right, bottom}]; "pref:KEY" -> the stored int or text, or
// null when the key is not stored. Returns malloc'd JSON for the caller to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* skyhop_inspect(const char* query) {
    const std::string_view q = query ? query : "";
    if (q == "top") return Reply(TopScreen());
    if (q == "offscreen") return Reply(Offscreen());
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
