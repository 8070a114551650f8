/*
 * Turns a JSON material description into a Material that equal descriptions share.
 * MaterialFromJson looks up the description's canonical text in a process-wide cache; on a miss,
 * Read starts from Material's defaults, overrides the fields given and fetches the texture. The
 * mutex covers only the map, so parsing and texture loading run unlocked.
 */
#include "engine/mesh/material_json.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/json_fields.h"
#include "engine/mesh/pattern.h"
#include "engine/resources/resources.h"

namespace eng {
namespace {

// A null result does not fail the material: Read stores it as mainTexture, which draws as white.
std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string_view what) {
    Resources* res = svc().resources;
    if (!res) {
        Log::Warning(Cat(what, ": texture \"", path,
                         "\" asked for with no resources running; drawing untextured"));
        return nullptr;
    }
    auto tex = res->LoadTexture(path);
    if (!tex)
        Log::Warning(Cat(what, ": texture \"", path,
                         "\" not found under the asset root; drawing untextured"));
    return tex;
}

Material Read(const Json& desc, std::string_view what) {
    Material m;
    mesh_json::Reader r{desc, Cat(what, ": material")};
    // Must stay in ShaderKind's order, because the index is cast straight to the enum: "additive"
    // gives 3, ShaderKind::Additive.
    static const char* const shaders[] = {"lit", "unlit", "transparent", "additive", nullptr};
    int shader = 0;
    r.Choice("shader", shader, shaders);
    m.shader = static_cast<ShaderKind>(shader);
    r.Text("name", m.name);
    r.Color("color", m.color);
    r.Number("specular", m.specular, 0.0f, 10.0f);
    r.Number("shininess", m.shininess, 1.0f, 1024.0f);
    r.Number("rim", m.rim, 0.0f, 10.0f);
    r.Color("emission", m.emission);
    if (desc.contains("emission")) m.emission.a = 0.0f;  // only rgb is added
    r.Bool("fog", m.fog);
    r.Integer("renderQueue", m.renderQueue, -100000, 100000);

    std::string texture;
    r.Text("texture", texture);
    // The key's presence decides, so a pattern that yields null does not fall back to "texture".
    if (desc.contains("pattern")) {
        if (!texture.empty())
            Log::Warning(
                Cat(what, ": material has both \"pattern\" and \"texture\"; using the pattern"));
        m.mainTexture = PatternTexture(desc["pattern"], Cat(what, ": material"));
    } else if (!texture.empty()) {
        m.mainTexture = LoadTexture(texture, what);
    }
    return m;
}

struct SharedMaterials {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
};

SharedMaterials& Shared() {
    static SharedMaterials shared;
    return shared;
}

}  // namespace

void ForgetMaterialsFromJson() {
    SharedMaterials& shared = Shared();
    std::lock_guard lock(shared.mutex);
    shared.cache.clear();
}

std::shared_ptr<Material> MaterialFromJson(const Json& desc, std::string_view what) {
    if (!desc.is_object()) {
        Log::Warning(Cat(what,
                         ": a material must be an object like {\"shader\": \"lit\", \"color\": "
                         "\"#FFFFFF\"}, got ",
                         desc.dump(), "; no material"));
        return nullptr;
    }
    auto& [mutex, cache] = Shared();
    // Canonical numbers are doubles, so "rim": 1 and "rim": 1.0 share an entry. `what` is not in
    // the key: a cache hit logs nothing again.
    const std::string key = mesh_json::Canonical(desc).dump();
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    auto m = std::make_shared<Material>(Read(desc, what));
    std::lock_guard lock(mutex);
    // If another thread added this key meanwhile, emplace keeps that entry and both callers get
    // the same Material.
    return cache.emplace(key, std::move(m)).first->second;
}

}  // namespace eng
