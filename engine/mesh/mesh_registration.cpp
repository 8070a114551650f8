#include "engine/mesh/mesh_registration.h"

#include <string>

#include "engine/mesh/material_json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/primitives.h"
#include "engine/scene/type_registry.h"

namespace eng {
namespace {

// A description read whole, with the template's name for the log lines it may cause.
struct Description {
    Json json;
    std::string what;
};

}  // namespace

template <>
struct FieldCodec<Description> {
    static bool Read(Description& out, const Json& v, TemplateContext& ctx) {
        if (!v.is_object()) return false;  // the template reader says which field
        out.json = v;
        out.what = ctx.what();
        return true;
    }
};

void RegisterMeshTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<MeshFilter>("MeshFilter")
        .Property<Description>("shape", [](MeshFilter& f, const Description& d) {
            f.mesh = primitives::FromJson(d.json, d.what);
        });
    r.Register<MeshRenderer>("MeshRenderer")
        .Property<Description>("material", [](MeshRenderer& m, const Description& d) {
            m.SetSharedMaterial(MaterialFromJson(d.json, d.what));
        });
}

}  // namespace eng
