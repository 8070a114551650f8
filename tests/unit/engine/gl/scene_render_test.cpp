// The 3D pass on a real (software) GL: lighting, winding, fog, particles, world text,
// culling, broken input, texture uploads and the lowered render scale.
#include <glm/gtc/quaternion.hpp>

#include "engine/mesh/material.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "tests/unit/engine/gl/gl_fixture.h"

namespace eng::test {
namespace {

// Builds small scenes on a software GL, renders them, and checks the pixels read back and the
// renderer's stats. SetUp adds a camera at z -5 looking along +z, AddMesh puts a mesh with its own
// material into the scene, and Render refreshes the picture that At, Centre and Background read. A
// change to a node, material or setting therefore shows in the checks only after another Render.
// Distances follow from the camera: an object at world z is z + 5 units away unless a test moves
// the camera.
class SceneRenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches the scene.
        if (IsSkipped()) return;
        Node* cam = scene.CreateNode("Camera");
        cam->SetPosition({0.0f, 0.0f, -5.0f});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1.0f};
        // In a square picture 40 degrees at 5 units spans 2 * 5 * tan(20°), about 3.6 units, so a
        // 3-unit quad at the origin fills the middle and leaves the corner pixels to the
        // background.
        camera->fieldOfView = 40.0f;
    }
    // Each call wraps its own copy of the material, so later edits to the caller's Material do not
    // reach the node and two meshes added here do not share one. A test that needs sharing builds
    // its nodes by hand.
    Node* AddMesh(const char* name, std::shared_ptr<Mesh> mesh, Material m, glm::vec3 pos) {
        Node* n = scene.CreateNode(name);
        n->SetPosition(pos);
        n->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(
            std::make_shared<Material>(std::move(m)));
        return n;
    }
    Rgba Centre() const { return At(image.width / 2, image.height / 2); }
    // Reads a pixel next to the top-left corner, so it gives the background only while the scene
    // leaves that corner uncovered.
    Rgba Background() const { return At(1, 1); }

    // Stays null when the test is skipped, because SetUp returns before it creates the camera.
    Camera* camera = nullptr;
};

Material Mat(ShaderKind shader, glm::vec4 color, std::shared_ptr<Texture> texture = nullptr) {
    Material m;
    m.shader = shader;
    m.color = color;
    m.mainTexture = std::move(texture);
    return m;
}

// Ranges from 0 to 765 and ignores hue and alpha, which lets two shades of one colour be compared
// by a single number.
int Brightness(const Rgba& c) { return c.r + c.g + c.b; }

TEST_F(SceneRenderTest, LitBallIsLitFromTheUpperLeftWithAHighlight) {
    Resize(320, 320);
    Material glossy = Mat(ShaderKind::Lit, {0.9f, 0.15f, 0.2f, 1.0f});
    glossy.specular = 0.6f;
    glossy.shininess = 32.0f;
    AddMesh("Ball", primitives::Sphere(1.0f, 48, 32), glossy, {});
    Render();
    Save("lit_ball");
    // 0.1 * 255 is 25.5 and 0.2 * 255 is 51, so the tolerance absorbs rounding either way.
    EXPECT_TRUE(Near(Background(), {26, 26, 51, 255}, 2)) << Background();
    const Rgba centre = Centre();
    EXPECT_GT(centre.r, 150) << centre;
    EXPECT_LT(centre.g, centre.r / 2) << centre;
    // Upper left faces the key light, lower right is in its shade.
    const Rgba upperLeft = At(160 - 35, 160 - 35), lowerRight = At(160 + 35, 160 + 35);
    // The two samples lie about 49 pixels from the centre, well inside the ball's outline, whose
    // radius is about 90 pixels here.
    EXPECT_GT(Brightness(upperLeft), Brightness(lowerRight) + 60) << upperLeft << lowerRight;
    // Somewhere on the lit side the highlight goes nearly white.
    int brightest = 0;
    // The least of the three channels is what tells a highlight from bright red: the ball's own
    // green is 0.15, about 38 of 255, so only added white light lifts it past 200. Background
    // pixels in this quadrant cannot win, as their least channel is about 26.
    for (int y = 80; y < 160; ++y)
        for (int x = 80; x < 160; ++x)
            brightest = std::max(brightest, std::min({At(x, y).r, At(x, y).g, At(x, y).b}));
    EXPECT_GT(brightest, 200);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    // A second sphere with the same parameters supplies the expected count, so no tessellation
    // formula is repeated here.
    EXPECT_EQ(renderer->stats().triangles, primitives::Sphere(1.0f, 48, 32)->triangleCount());
}

TEST_F(SceneRenderTest, LitCubeShowsThreeDifferentlyShadedFaces) {
    Resize(240, 240);
    Node* cube = AddMesh("Cube", primitives::Box({1.4f, 1.4f, 1.4f}),
                         Mat(ShaderKind::Lit, {0.25f, 0.6f, 0.95f, 1.0f}), {});
    // Pitch and yaw together bring three faces into view, each at a different angle to the light.
    cube->SetLocalEulerAngles({-25.0f, 35.0f, 0.0f});
    Render();
    Save("lit_cube");
    // Top, left-front and right-front faces.
    const Rgba top = At(120, 82), left = At(95, 135), right = At(150, 135);
    // The background's blue is about 51, so a blue above 120 shows that each sample really hit the
    // cube before the shades are compared.
    for (const Rgba& c : {top, left, right}) EXPECT_GT(c.b, 120) << c;
    EXPECT_FALSE(Near(top, left, 8)) << top << left;
    EXPECT_FALSE(Near(left, right, 8)) << left << right;
}

TEST_F(SceneRenderTest, BackFacesAreCulled) {
    const Material red = Mat(ShaderKind::Unlit, {1, 0, 0, 1});
    Node* quad = AddMesh("Quad", primitives::Quad({3.0f, 3.0f}), red, {});
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255})) << "front face: " << Centre();
    // Half a turn about y points the quad's back at the camera; if it were drawn, the centre would
    // be red.
    quad->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    Render();
    EXPECT_TRUE(Near(Centre(), Background())) << "back face: " << Centre();
    // A mirroring scale turns the winding round; the face still shows.
    quad->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Negating one axis reverses the order in which each triangle's corners appear on screen. With
    // an unchanged cull side the front face would vanish, so the draw has to allow for the
    // mirrored transform.
    quad->SetLocalScale({-1.0f, 1.0f, 1.0f});
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255})) << "mirrored: " << Centre();
}

TEST_F(SceneRenderTest, FogMatchesTheSceneFogAtEachDistance) {
    struct Case {
        FogMode mode;
        float distance;
    };
    // With start 5 and end 25, the linear cases fall before the fog, halfway through it and beyond
    // it. The exponential cases depend on the density instead.
    const Case cases[] = {
        {FogMode::Linear, 3.0f},
        {FogMode::Linear, 15.0f},
        {FogMode::Linear, 40.0f},
        {FogMode::Exponential, 10.0f},
        {FogMode::ExponentialSquared, 12.0f},
    };
    // A reference to the current settings, not a copy, so setting the mode inside the loop affects
    // the next Render.
    Fog& fog = RenderSettings::current().fog;
    fog.enabled = true;
    fog.color = {0.9f, 0.5f, 0.1f, 1.0f};
    fog.start = 5.0f;
    fog.end = 25.0f;
    fog.density = 0.1f;
    // Unlit gives a known colour before fog. The wall is large enough to cover the centre at every
    // distance: at 40 units the view is only about 29 units high.
    Node* quad = AddMesh("Wall", primitives::Quad({100.0f, 100.0f}),
                         Mat(ShaderKind::Unlit, {0.1f, 0.3f, 1.0f, 1.0f}), {});
    for (const Case& c : cases) {
        fog.mode = c.mode;
        // The camera sits at z -5, so subtracting 5 puts the wall at the wanted distance. The
        // centre pixel lies on the view axis, where depth and straight-line distance are the same.
        quad->SetPosition({0.0f, 0.0f, c.distance - 5.0f});
        Render();
        // The expected colour comes from the engine's own CPU function, which ties the drawn fog
        // to what other code would compute from the same settings.
        const float v = fog.Visibility(c.distance);
        // Visibility 1 leaves the wall's colour and 0 leaves the fog's. At 0.5 the mix is 0.5,
        // 0.4, 0.55, or about 128, 102, 140.
        const Rgba want{static_cast<int>(std::lround((0.9f + (0.1f - 0.9f) * v) * 255)),
                        static_cast<int>(std::lround((0.5f + (0.3f - 0.5f) * v) * 255)),
                        static_cast<int>(std::lround((0.1f + (1.0f - 0.1f) * v) * 255)), 255};
        EXPECT_TRUE(Near(Centre(), want, 3)) << "mode " << static_cast<int>(c.mode) << " at "
                                             << c.distance << ": " << Centre() << " want " << want;
    }
}

TEST_F(SceneRenderTest, FogGradientAlongALane) {
    Resize(180, 320);
    camera->node().SetPosition({0.0f, 3.0f, -6.0f});
    camera->node().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    camera->fieldOfView = 60.0f;
    camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
    Fog& fog = RenderSettings::current().fog;
    // Assigning a whole Fog puts the fields not named here, such as mode and density, back to
    // their defaults. Using the sky colour for the fog lets distant slabs merge into the
    // background.
    fog = {.enabled = true, .color = camera->backgroundColor, .start = 8.0f, .end = 45.0f};
    // One mesh and one material are shared by all the slabs, which is what allows them to be drawn
    // together.
    auto slab = primitives::RoundedBox({2.0f, 0.3f, 2.0f}, 0.1f);
    auto material = std::make_shared<Material>(Mat(ShaderKind::Lit, {1.0f, 0.55f, 0.2f, 1.0f}));
    // The slabs run from z 0 to 57, past the end of the fog. Their x cycles through -0.8, 0 and
    // 0.8, and as each is 2 wide they all cover x = 0, so the middle column of pixels can meet
    // every one.
    for (int i = 0; i < 20; ++i) {
        Node* n = scene.CreateNode("Platform");
        n->SetPosition({(i % 3 - 1) * 0.8f, 0.0f, i * 3.0f});
        n->AddComponent<MeshFilter>()->mesh = slab;
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    Render();
    Save("fog_lane");
    // The nearest slab keeps its colour; the ones far up the lane melt into the sky.
    auto orangeness = [](const Rgba& c) { return c.r - c.b; };
    // Both start beyond any possible value of r - b, so a scan that finds no slab fails its check.
    int nearest = -1000, farthest = 1000;
    for (int y = image.height - 1; y > image.height / 2; --y)
        nearest = std::max(nearest, orangeness(At(90, y)));
    for (int y = 0; y < image.height / 2; ++y) {
        const Rgba c = At(90, y);
        // Plain sky has an orangeness of about -102 and would satisfy the check below without any
        // slab, so sky-coloured pixels are left out.
        if (!Near(c, {140, 191, 242, 255}, 3)) farthest = std::min(farthest, orangeness(c));
    }
    EXPECT_GT(nearest, 100);
    EXPECT_LT(farthest, 20);
    EXPECT_EQ(renderer->stats().drawCalls, 1) << "twenty slabs of one material are one draw";
}

TEST_F(SceneRenderTest, AdditiveParticleBurstBrightensTheBackground) {
    Resize(200, 200);
    Node* fx = scene.CreateNode("Sparks");
    fx->SetPosition({0.0f, 0.0f, 0.0f});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burstCount = 60;
    // No steady emission, so the burst is the only source of particles.
    ps->rateOverTime = 0.0f;
    ps->startSpeed = 3.0f;
    ps->startSize = 0.5f;
    ps->coneAngle = 180.0f;
    ps->startLifetime = 2.0f;
    ps->startColor = {1.0f, 0.6f, 0.1f, 1.0f};
    ps->Play();
    ps->Simulate(0.02f);
    // After 0.27 seconds in all, the particles are well within their 2-second lifetime and, at
    // speed 3, no more than about 0.8 units from the emitter, so they are still in the picture.
    ps->Simulate(0.25f);
    // Without live particles the pixel and triangle checks below would mean nothing, so the test
    // stops here.
    ASSERT_GT(ps->particleCount(), 0);
    Render();
    Save("particles_additive");
    const Rgba bg = Background(), c = Centre();
    EXPECT_GT(c.r, bg.r + 60) << c;
    EXPECT_GE(c.b, bg.b) << "adding never darkens: " << c;
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    // Each particle is a quad of two triangles; the count comes from the system itself rather than
    // from burstCount.
    EXPECT_EQ(renderer->stats().triangles, static_cast<std::size_t>(ps->particleCount()) * 2);

    // Alpha-blended: covers towards the particle colour, the blue of the sky goes down.
    ps->additive = false;
    Render();
    // The particle's blue is 0.1, about 26, and the sky's about 51, so blending can only pull blue
    // down while adding would raise it. The 2 is slack for rounding.
    EXPECT_LT(Centre().b, bg.b + 2) << Centre();
    EXPECT_GT(Centre().r, bg.r + 60) << Centre();
}

TEST_F(SceneRenderTest, WorldTextDrawsGlyphCoverage) {
    // The glyphs come from fonts on the machine, so the test cannot run where none are found.
    if (Fonts().DefaultChain().empty()) GTEST_SKIP() << "no fonts installed";
    Resize(240, 120);
    // On black, every lit pixel belongs to the text or its outline.
    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    camera->node().SetPosition({0.0f, 0.0f, -1.5f});
    Node* n = scene.CreateNode("Score");
    auto* text = n->AddComponent<TextMesh>();
    text->text = "+25";
    text->fontSize = 48;
    text->characterSize = 0.1f;
    text->color = {1.0f, 0.9f, 0.2f, 1.0f};
    text->outlineColor = {0.2f, 0.0f, 0.4f, 1.0f};
    Render();
    Save("world_text");
    int inked = 0, partial = 0, outlined = 0;
    // The starting values are the wrong way round on purpose, so the first inked pixel sets both
    // bounds.
    int minX = image.width, maxX = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba c = At(x, y);
            // The solid fill is about 255, 230, 51. Dimmer pixels that still carry green are
            // edges; the outline colour has no green, so it does not count as one.
            if (c.r > 200 && c.g > 180 && c.b < 120)
                ++inked, minX = std::min(minX, x), maxX = std::max(maxX, x);
            else if (c.r > 20 && c.r < 200 && c.g > 20)
                ++partial;
            if (c.b > 60 && c.r < 90 && c.g < 30) ++outlined;
        }
    EXPECT_GT(inked, 200);
    EXPECT_GT(partial, 20) << "edges are anti-aliased";
    EXPECT_GT(outlined, 50) << "the outline colour shows round the glyphs";
    // Anchored at its centre: the ink straddles the middle of the picture.
    EXPECT_NEAR((minX + maxX) / 2.0, image.width / 2.0, 8.0);
}

TEST_F(SceneRenderTest, LayersMaskCullDistanceAndActivityHideThings) {
    const Material green = Mat(ShaderKind::Unlit, {0, 1, 0, 1});
    Node* quad = AddMesh("Quad", primitives::Quad({4.0f, 4.0f}), green, {0, 0, 1});
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool visible;
    };
    // The steps build on each other: each apply changes what the earlier ones left, so their order
    // matters. The quad stays on layer 3 from the second case on.
    const Case cases[] = {
        {"plain", [] {}, true},
        {"layer outside the mask", [&] { quad->SetLayer(3), camera->cullingMask = ~(1 << 3); },
         false},
        {"layer beyond its cull distance",
         [&] {
             camera->cullingMask = -1;
             camera->layerCullDistances[3] = 4.0f;
             // At z 0 the quad is 5 units away, beyond the limit of 4; the next case moves it to z
             // -2, which is 3 units away.
             quad->SetPosition({0, 0, 0});
         },
         false},
        {"layer within its cull distance",
         [&] {
             quad->SetPosition({0, 0, -2});
         },
         true},
        {"inactive node", [&] { quad->SetActive(false); }, false},
        {"disabled renderer",
         [&] {
             // The node is switched on again so that the disabled renderer is the only thing left
             // to hide the quad.
             quad->SetActive(true);
             quad->GetComponent<MeshRenderer>()->SetEnabled(false);
         },
         false},
    };
    // All bits set, so the first case does not depend on the camera's default mask.
    camera->cullingMask = -1;
    for (const Case& c : cases) {
        c.apply();
        Render();
        EXPECT_EQ(Near(Centre(), {0, 255, 0, 255}), c.visible) << c.what << ": " << Centre();
    }
}

TEST_F(SceneRenderTest, BrokenMeshesAndTexturesAreLoggedOnceAndHarmless) {
    auto broken = std::make_shared<Mesh>();
    broken->name = "Broken";
    broken->vertices.resize(3);
    // Only indices 0 to 2 exist, so 7 points past the vertices.
    broken->indices = {0, 1, 7};
    broken->MarkChanged();
    AddMesh("BadMesh", broken, {}, {});
    auto badTexture = std::make_shared<Texture>();
    badTexture->path = "Texture2D/Bad";
    // 64 by 64 RGBA pixels would need 16384 bytes, and the texture holds none.
    badTexture->width = 64;
    badTexture->height = 64;  // no pixels at all
    AddMesh("BadTexture", primitives::Quad({3.0f, 3.0f}),
            Mat(ShaderKind::Unlit, {0, 1, 0, 1}, badTexture), {});
    Node* empty = scene.CreateNode("NoMesh");
    empty->AddComponent<MeshFilter>();
    empty->AddComponent<MeshRenderer>();
    Render();
    // The second frame meets the same broken data again; a message logged per frame would be
    // counted twice below.
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 255, 0, 255})) << "plain colour instead: " << Centre();
    int meshLines = 0, textureLines = 0;
    for (const LogLine& l : Log::Recent()) {
        meshLines += l.text.find("mesh 'Broken'") != std::string::npos;
        textureLines += l.text.find("Texture2D/Bad") != std::string::npos;
    }
    EXPECT_EQ(meshLines, 1);
    EXPECT_EQ(textureLines, 1);
    EXPECT_TRUE(Log::Contains("NoMesh", LogLevel::Warning));
}

TEST_F(SceneRenderTest, TexturesUploadOnceAndAgainWhenTheirVersionMoves) {
    auto tex = MakeTexture(4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; });
    AddMesh("Quad", primitives::Quad({3.0f, 3.0f}), Mat(ShaderKind::Unlit, glm::vec4(1.0f), tex),
            {});
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255})) << Centre();
    const std::size_t bytes = renderer->stats().textureBytes;
    // The picture alone is 4 * 4 * 4 = 64 bytes, and the total has to be more than that.
    EXPECT_GT(bytes, 4u * 4u * 4u);
    // Turns the pixels from red to blue in main memory only; the version is left alone, so the
    // next frame must still show red.
    for (std::size_t i = 0; i < tex->rgba.size(); i += 4) tex->rgba[i] = 0, tex->rgba[i + 2] = 255;
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255})) << "same version, same upload: " << Centre();
    ++tex->version;
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 0, 255, 255})) << Centre();
    // An equal total means the old upload was not kept beside the new one.
    EXPECT_EQ(renderer->stats().textureBytes, bytes) << "re-uploaded in place";
    EXPECT_NE(tex->gpuId, 0u);
}

TEST_F(SceneRenderTest, LoweredRenderScaleStretchesTheSceneToTheWindow) {
    const Material red = Mat(ShaderKind::Unlit, {1, 0, 0, 1});
    AddMesh("Quad", primitives::Quad({1.0f, 1.0f}), red, {});
    Render();
    // A full copy, because the next Render replaces the picture.
    const ImageRgba full = image;
    screen.renderScale = 0.5f;
    Render();
    ASSERT_EQ(image.width, full.width);
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255})) << Centre();
    EXPECT_TRUE(Near(Background(), {26, 26, 51, 255}, 2)) << Background();
    // The same picture, softer at the edges: most pixels agree with the full-size frame.
    int same = 0;
    // Comparing red alone is enough: the quad has 255 and the background about 26, so a pixel that
    // changed sides differs by far more than 8.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        same += std::abs(image.rgba[i] - full.rgba[i]) < 8;
    EXPECT_GT(same, static_cast<int>(image.rgba.size() / 4 * 95 / 100));
}

}  // namespace
}  // namespace eng::test
