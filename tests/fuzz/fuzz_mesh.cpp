// Model descriptions from "Mesh/*.json": the procedural shape, the material and its painted
// pattern. Input: {"shape": {...}, "material": {...}} (or a bare shape). A mesh that is made
// must be drawable: whole triangles, indices inside the vertex list, real coordinates.
#include <cmath>

#include "engine/core/json.h"
#include "engine/mesh/material_json.h"
#include "engine/mesh/pattern.h"
#include "engine/mesh/primitives.h"
#include "fuzz_support.h"

namespace {

void CheckMesh(const eng::Mesh& mesh) {
    FUZZ_CHECK(mesh.indices.size() % 3 == 0);
    for (std::uint32_t i : mesh.indices) FUZZ_CHECK(i < mesh.vertices.size());
    for (const eng::Vertex& v : mesh.vertices)
        FUZZ_CHECK(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                   std::isfinite(v.position.z));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto desc = eng::ParseJson(fuzz::Text(data, size), "fuzz mesh");
    if (!desc) return 0;
    const bool split = desc->is_object() && (desc->contains("shape") || desc->contains("material"));
    const eng::Json& shape = split && desc->contains("shape") ? (*desc)["shape"] : *desc;
    if (auto mesh = eng::primitives::FromJson(shape, "fuzz mesh")) CheckMesh(*mesh);
    if (split && desc->contains("material")) {
        const eng::Json& material = (*desc)["material"];
        (void)eng::MaterialFromJson(material, "fuzz mesh");
        if (material.is_object() && material.contains("pattern"))
            (void)eng::Pattern::FromJson(material["pattern"], "fuzz mesh").Paint(16);
    }
    return 0;
}
