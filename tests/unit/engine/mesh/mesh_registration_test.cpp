/*
 * Builds mesh components and materials from JSON, through whole templates and through
 * MaterialFromJson alone. Two rules run through the tests: equal descriptions give the same shared
 * object, and a bad value logs a warning naming its source while the rest is still built. The
 * fixture supplies the scene, the resources and the registered types that the JSON refers to.
 */
#include "engine/mesh/mesh_registration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/material_json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/pattern.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"

namespace eng {
namespace {

// Owns a scene and a Resources object rooted in an empty temporary directory, and lends both to
// the global services as plain pointers. TearDown empties the services first, then deletes the
// directory.
class MeshTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        root =
            std::filesystem::temp_directory_path() / ("mesh_types_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        resources = std::make_unique<Resources>(root);
        // Answers texture paths under this prefix with one red pixel, so no image file is needed.
        // The requested path is stored in the texture, which lets a test see what was asked for.
        resources->AddTextureGenerator("Texture2D/Test/", [](std::string_view path) {
            auto t = std::make_shared<Texture>();
            t->path = std::string(path);
            t->width = t->height = 1;
            t->rgba = {255, 0, 0, 255};
            return t;
        });
        svc() = {};
        svc().scene = &scene;
        svc().resources = resources.get();
        RegisterMeshTypes();
        Log::ClearRecent();
    }
    void TearDown() override {
        svc() = {};
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    Scene scene;
    std::unique_ptr<Resources> resources;
};

TEST_F(MeshTypesTest, ModelTemplateBuildsMeshAndMaterial) {
    const Json model = Json::parse(R"({"name": "Ball", "children": [{"name": "Body", "components": [
        {"type": "MeshFilter", "shape": {"primitive": "sphere", "radius": 0.5}},
        {"type": "MeshRenderer", "material": {"shader": "lit", "pattern": {"kind": "face", "color": "#FFD23F"}}}]}]})");
    Node* ball = Templates::InstantiateJson(model, nullptr, "Mesh/Ball");
    ASSERT_NE(ball, nullptr);
    Node* body = ball->Find("Body");
    ASSERT_NE(body, nullptr);
    auto* filter = body->GetComponent<MeshFilter>();
    auto* renderer = body->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    ASSERT_TRUE(filter->mesh);
    // A radius of 0.5 gives a width of 1. The small tolerance allows for float rounding in the
    // vertices.
    EXPECT_NEAR(filter->mesh->bounds().size().x, 1.0f, 1e-4f);
    ASSERT_TRUE(renderer->sharedMaterial);
    // The material arrives as a shared one; a private copy here would stop instances from sharing.
    EXPECT_FALSE(renderer->hasOwnMaterial());
    const Material& m = *renderer->sharedMaterial;
    EXPECT_EQ(m.shader, ShaderKind::Lit);
    EXPECT_EQ(m.color, glm::vec4(1)) << "a pattern carries its colours; the material stays white";
    ASSERT_TRUE(m.mainTexture);
    EXPECT_EQ(m.mainTexture->width, Pattern::kTextureSize);

    // A second instance shares mesh and material (pools rely on that).
    Node* again = Templates::InstantiateJson(model, nullptr, "Mesh/Ball");
    // These compare pointers, so an equal but separate mesh or material would fail.
    EXPECT_EQ(again->Find("Body")->GetComponent<MeshFilter>()->mesh, filter->mesh);
    EXPECT_EQ(again->Find("Body")->GetComponent<MeshRenderer>()->sharedMaterial,
              renderer->sharedMaterial);
    EXPECT_FALSE(Log::Contains("Mesh/Ball", LogLevel::Warning));
}

TEST_F(MeshTypesTest, BadShapeOrMaterialIsLoggedAndTheRestBuilds) {
    // The shape names an unknown primitive, and the material is a string where an object is
    // needed.
    const Json model = Json::parse(R"({"name": "Odd", "components": [
        {"type": "MeshFilter", "shape": {"primitive": "teapot"}},
        {"type": "MeshRenderer", "material": "red"}],
        "children": [{"name": "Kid"}]})");
    Node* odd = Templates::InstantiateJson(model, nullptr, "Mesh/Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_NE(odd->Find("Kid"), nullptr);
    // Both components are still added; only the pointers that could not be filled stay null.
    EXPECT_FALSE(odd->GetComponent<MeshFilter>()->mesh);
    EXPECT_FALSE(odd->GetComponent<MeshRenderer>()->sharedMaterial);
    EXPECT_TRUE(Log::Contains("Mesh/Odd: shape", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("MeshRenderer.material", LogLevel::Warning));
}

TEST_F(MeshTypesTest, MaterialReadsEveryValue) {
    // Sets each field to something recognisable, so a key that is ignored shows up as a wrong
    // value below.
    auto m = MaterialFromJson(
        Json::parse(R"({"shader": "additive", "color": "#FF000080", "specular": 0.5,
        "shininess": 40, "rim": 0.1, "emission": "#102030", "fog": false, "renderQueue": 3, "name": "Glow",
        "texture": "Texture2D/Test/Dot"})"),
        "Mesh/Glow");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, ShaderKind::Additive);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m->specular, 0.5f);
    EXPECT_FLOAT_EQ(m->shininess, 40.0f);
    EXPECT_FLOAT_EQ(m->rim, 0.1f);
    // Blue is the third pair of #102030, so 0x30 = 48 gives about 0.188.
    EXPECT_NEAR(m->emission.b, 0x30 / 255.0f, 1e-6f);
    EXPECT_FALSE(m->fog);
    EXPECT_EQ(m->renderQueue, 3);
    EXPECT_EQ(m->name, "Glow");
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->path, "Texture2D/Test/Dot");
    EXPECT_TRUE(m->transparent());

    auto unlit =
        MaterialFromJson(Json::parse(R"({"shader": "unlit", "color": [0.5, 0.5, 0.5]})"), "t");
    EXPECT_EQ(unlit->shader, ShaderKind::Unlit);
    // An array with three numbers leaves alpha at 1.
    EXPECT_EQ(unlit->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(MeshTypesTest, EqualMaterialDescriptionsShareOne) {
    // The first two differ only in key order and in 1 against 1.0, and neither may matter. The
    // third has another rim value and needs its own material.
    auto a = MaterialFromJson(Json::parse(R"({"color": "#336699", "rim": 1})"), "t");
    auto b = MaterialFromJson(Json::parse(R"({"rim": 1.0, "color": "#336699"})"), "t");
    auto c = MaterialFromJson(Json::parse(R"({"color": "#336699", "rim": 0.5})"), "t");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // White is what a patterned material has anyway, so these two look the same. They still count
    // as different because one states the colour and the other does not: materials are matched by
    // description, not by result. The pattern part is matched separately, so its texture is
    // shared.
    auto p1 = MaterialFromJson(Json::parse(R"({"pattern": {"kind": "dots", "count": 8}})"), "t");
    auto p2 = MaterialFromJson(
        Json::parse(R"({"color": "#FFFFFF", "pattern": {"kind": "dots", "count": 8}})"), "t");
    EXPECT_NE(p1, p2);
    EXPECT_EQ(p1->mainTexture, p2->mainTexture) << "the pattern texture is shared across materials";
}

TEST_F(MeshTypesTest, BadMaterialValuesKeepDefaults) {
    // One faulty description and a piece of text its warning must contain, usually the quoted key.
    struct Case {
        const char* json;
        const char* says;
    };
    // A default-built Material is the yardstick, so the test need not repeat the default numbers.
    const Material defaults;
    // The cases cover wrong types, values out of range, unknown names and a missing texture. One
    // bad element spoils a whole colour array, 1 is not accepted for a bool, and 1.5 is not
    // rounded to a render queue.
    for (const Case& c :
         {Case{R"({"shader": "toon"})", "\"shader\""}, Case{R"({"color": "#12"})", "\"color\""},
          Case{R"({"color": [1, "x", 0]})", "\"color\""},
          Case{R"({"specular": -1})", "\"specular\""},
          Case{R"({"shininess": "high"})", "\"shininess\""}, Case{R"({"fog": 1})", "\"fog\""},
          Case{R"({"renderQueue": 1.5})", "\"renderQueue\""},
          Case{R"({"texture": "Texture2D/Missing/X"})", "not found"},
          Case{R"({"pattern": 7})", "a pattern must be an object"},
          Case{R"({"pattern": {"kind": "plaid"}})", "\"kind\""},
          Case{R"({"pattern": {"kind": "dots", "count": 0}})", "\"count\""}}) {
        Log::ClearRecent();
        auto m = MaterialFromJson(Json::parse(c.json), "Mesh/Bad");
        // A bad value never costs the whole material: the result must be non-null in each case.
        ASSERT_TRUE(m) << c.json;
        EXPECT_TRUE(Log::Contains("Mesh/Bad", LogLevel::Warning)) << c.json;
        EXPECT_TRUE(Log::Contains(c.says, LogLevel::Warning)) << c.json;
        // The same fields are checked in each case, so a bad value must not disturb its neighbours
        // either.
        EXPECT_EQ(m->shader, defaults.shader) << c.json;
        EXPECT_EQ(m->color, defaults.color) << c.json;
        EXPECT_EQ(m->specular, defaults.specular) << c.json;
        EXPECT_EQ(m->shininess, defaults.shininess) << c.json;
        EXPECT_EQ(m->fog, defaults.fog) << c.json;
        EXPECT_EQ(m->renderQueue, defaults.renderQueue) << c.json;
    }
}

}  // namespace
}  // namespace eng
