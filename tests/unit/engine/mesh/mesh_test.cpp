/*
 * Checks how a Mesh keeps its version and bounds in step with edits, how it refuses edits that do
 * not fit, and how a MeshRenderer moves from a shared material to its own copy. The setters update
 * the version and bounds themselves; code that changes vertices or indices directly has to call
 * MarkChanged. Refused edits leave a warning with the mesh's name and change nothing.
 */
#include "engine/mesh/mesh.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

TEST(Mesh, EditingHelpersBumpVersionAndBounds) {
    Mesh m;
    const auto v0 = m.version();
    m.SetPositions({{-1, 0, 2}, {3, -2, 0}, {0, 5, -1}, {1, 1, 1}});
    EXPECT_GT(m.version(), v0);
    // Each axis is taken separately: x runs from -1 to 3, y from -2 to 5 and z from -1 to 2, so
    // the centre is (1, 1.5, 0.5).
    EXPECT_EQ(m.bounds().min, glm::vec3(-1, -2, -1));
    EXPECT_EQ(m.bounds().max, glm::vec3(3, 5, 2));
    EXPECT_EQ(m.bounds().center(), glm::vec3(1, 1.5f, 0.5f));

    // A quad edited in place keeps the UVs it had.
    m.SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The vertex count stays at four, so only the positions are replaced.
    m.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 1));
    EXPECT_EQ(m.bounds().max, glm::vec3(1, 1, 0));

    m.SetTriangles({0, 3, 2, 0, 2, 1});
    EXPECT_EQ(m.triangleCount(), 2u);
    // For the first triangle the edges from vertex 0 are (0, 1, 0) and (1, 1, 0), whose cross
    // product is (0, 0, -1).
    m.RecalculateNormals();
    // Clockwise seen from -z, so the normals face -z.
    for (const Vertex& v : m.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));

    m.vertices.clear();
    m.indices.clear();
    // The vectors were cleared behind the mesh's back, so this call is what refreshes the bounds.
    // An empty mesh must give a zero size.
    m.MarkChanged();
    EXPECT_EQ(m.bounds().size(), glm::vec3(0));
}

TEST(Mesh, RejectsMismatchedEditsWithALogLine) {
    Mesh m;
    m.name = "Backdrop";
    m.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    // Taken after the valid edits, so any later change must come from an edit that should have
    // been refused.
    const auto version = m.version();
    struct Case {
        const char* says;
        std::function<void()> edit;
    };
    // Three vertices need three UVs, indices come in threes, and the highest valid index is 2.
    for (const Case& c : {Case{"2 UVs for 3 vertices",
                               [&] {
                                   m.SetUVs({{0, 0}, {1, 1}});
                               }},
                          Case{"not a multiple of 3",
                               [&] {
                                   m.SetTriangles({0, 1});
                               }},
                          Case{"index 7 past", [&] {
                                   m.SetTriangles({0, 1, 7});
                               }}}) {
        Log::ClearRecent();
        c.edit();
        EXPECT_TRUE(Log::Contains(c.says, LogLevel::Warning)) << c.says;
        EXPECT_TRUE(Log::Contains("Backdrop", LogLevel::Warning)) << c.says;
    }
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(MeshRenderer, OwnMaterialIsCopiedOnFirstUseOnly) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    auto* a = scene.CreateNode("A")->AddComponent<MeshRenderer>();
    auto* b = scene.CreateNode("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());

    // The first call to material() makes the copy; later calls must return the same object, which
    // the address taken next proves.
    a->material().color = {0, 1, 0, 1};
    EXPECT_TRUE(a->hasOwnMaterial());
    Material* own = &a->material();
    a->material().specular = 0.0f;
    EXPECT_EQ(&a->material(), own) << "copied once, not on every call";
    EXPECT_EQ(shared->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial, shared);
    EXPECT_EQ(a->sharedMaterial.get(), own) << "the renderer draws its own copy";

    // Giving it a shared material again drops the own copy.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    // Called only for its side effect: a new copy is made and the shared material must stay red.
    a->material();
    EXPECT_EQ(shared->color, glm::vec4(1, 0, 0, 1));

    // Without any material set, material() still returns a usable one: lit and white.
    auto* none = scene.CreateNode("C")->AddComponent<MeshRenderer>();
    EXPECT_EQ(none->material().shader, ShaderKind::Lit);
    EXPECT_EQ(none->material().color, glm::vec4(1));
}

}  // namespace
}  // namespace eng
