#include "engine/mesh/mesh_registration.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/mesh/material_json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/primitives.h"
#include "engine/scene/type_registry.h"

namespace eng {
namespace {

// A description as the template holds it; valid while the template is being built.
struct Description {
    const Json* json = nullptr;
    std::string_view what;
};

void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// Content hash that allocates nothing; numbers hash by value, as Json's == compares them.
std::size_t Hash(const Json& j) {
    std::size_t h = static_cast<std::size_t>(j.type());
    if (j.is_number()) {
        // Integers and floats of one value are equal to Json, so the type stays out.
        h = std::hash<double>{}(j.get<double>());
    } else if (j.is_string()) {
        Mix(h, std::hash<std::string_view>{}(j.get_ref<const std::string&>()));
    } else if (j.is_boolean()) {
        Mix(h, j.get<bool>() ? 1u : 2u);
    } else if (j.is_array()) {
        for (const Json& e : j) Mix(h, Hash(e));
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            Mix(h, std::hash<std::string_view>{}(it.key()));
            Mix(h, Hash(it.value()));
        }
    }
    return h;
}

// Templates describe the same few meshes and materials over and over. Reading one again (its
// canonical key, the caches' lookups) cost more than the rest of an instance, so what a
// description made is remembered by content. Only made things are kept: a bad description
// is read, and logged, each time.
template <class T>
class Memo {
public:
    template <class Make>
    std::shared_ptr<T> Get(const Description& d, Make make) {
        const std::size_t h = Hash(*d.json);
        {
            std::lock_guard lock(mMutex);
            for (const Slot& s : mSlots)
                if (s.hash == h && s.json == *d.json) return s.made;
        }
        std::shared_ptr<T> made = make(*d.json, d.what);
        if (made) {
            std::lock_guard lock(mMutex);
            mSlots.push_back({h, *d.json, made});
        }
        return made;
    }

    void Clear() {
        std::lock_guard lock(mMutex);
        mSlots.clear();
    }

private:
    struct Slot {
        std::size_t hash;
        Json json;
        std::shared_ptr<T> made;
    };
    std::mutex mMutex;
    std::vector<Slot> mSlots;
};

Memo<Mesh>& Meshes() {
    static Memo<Mesh> memo;
    return memo;
}

Memo<Material>& Materials() {
    static Memo<Material> memo;
    return memo;
}

}  // namespace

void ForgetSharedMaterials() {
    Materials().Clear();
    ForgetMaterialsFromJson();
}

template <>
struct FieldCodec<Description> {
    static bool Read(Description& out, const Json& v, TemplateContext& ctx) {
        if (!v.is_object()) return false;  // the template reader says which field
        out.json = &v;
        out.what = ctx.what();
        return true;
    }
};

void RegisterMeshTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<MeshFilter>("MeshFilter")
        .Property<Description>("shape", [](MeshFilter& f, const Description& d) {
            f.mesh = Meshes().Get(d, primitives::FromJson);
        });
    r.Register<MeshRenderer>("MeshRenderer")
        .Property<Description>("material", [](MeshRenderer& m, const Description& d) {
            m.SetSharedMaterial(Materials().Get(d, MaterialFromJson));
        });
}

}  // namespace eng
