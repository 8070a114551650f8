/*
 * Fills one shared settings object from a JSON block, using each current value as the fallback.
 * Ambient light is read first, then the fog members one after another, so a partial block changes
 * only what it names.
 */
#include "engine/render/render_settings.h"

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace eng {

// Built on the first call and shared by every later one; callers get a reference, so their writes
// change the one instance.
RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::Load(const Json& obj, std::string_view what) {
    if (!obj.is_object()) {
        Log::Warning(Cat(what, ": render settings are not an object — keeping the current ones"));
        return;
    }
    if (auto it = obj.find("ambientLight"); it != obj.end() && it->is_string())
        ambientLight =
            Color::Parse(it->get<std::string>(), ambientLight, Cat(what, " ambientLight"));
    auto f = obj.find("fog");
    // A block without fog ends here, so anything read independently of fog has to come before this
    // line.
    if (f == obj.end()) return;
    if (!f->is_object()) {
        Log::Warning(Cat(what, ": \"fog\" is not an object — fog unchanged"));
        return;
    }
    const std::string fogWhat = Cat(what, " fog");
    // Loads layer: with start 10 and end 50 in place, a block holding only "end": 80 leaves 10 and
    // 80.
    fog.enabled = JsonBool(*f, "enabled", fog.enabled);
    fog.start = JsonFloat(*f, "start", fog.start, fogWhat);
    fog.end = JsonFloat(*f, "end", fog.end, fogWhat);
    fog.density = JsonFloat(*f, "density", fog.density, fogWhat);
    if (f->contains("color"))
        fog.color = Color::Parse(JsonString(*f, "color"), fog.color, Cat(fogWhat, " color"));
    if (f->contains("mode")) {
        const std::string mode = JsonString(*f, "mode");
        if (mode == "Linear")
            fog.mode = FogMode::Linear;
        else if (mode == "Exponential")
            fog.mode = FogMode::Exponential;
        else if (mode == "ExponentialSquared")
            fog.mode = FogMode::ExponentialSquared;
        else
            Log::Warning(Cat(fogWhat, ": unknown mode '", mode,
                             "' (Linear, Exponential, ExponentialSquared) — keeping the current"));
    }
}

}  // namespace eng
