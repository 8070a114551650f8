/*
 * Fills a scene with fixed content, either a lane in 3D with a HUD or a full-screen menu, so that
 * draw counts and timings can be compared from run to run. Solid and SpriteOf make the pictures in
 * code, and UiNode and AddText place elements on a canvas; both builders are put together from
 * these. Meshes, materials and textures are created once and shared by the nodes that use them.
 * BuildLane also sets the fog in the global render settings, which outlives the scene until
 * someone resets it.
 */
#pragma once
// Scenes shaped like the game's, for draw-call budgets and the frame benchmark: a lane of
// platforms (several parts each) with the ball, its trail, the floating score and the HUD;
// and a full-screen menu of panels, buttons and texts.
#include <memory>
#include <string>

#include "engine/mesh/material.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng::lane {

inline std::shared_ptr<Texture> Solid(int w, int h, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = r, t->rgba[i + 1] = g, t->rgba[i + 2] = b;
        // A soft round edge so sprites look like buttons, not tiles.
        const int x = static_cast<int>(i / 4) % w, y = static_cast<int>(i / 4) / w;
        // Maps pixel centres to -1..1 on both axes; the fourth powers give a square with rounded
        // corners. At 64 by 64 the corner pixel has |dx| = |dy| = 0.984, and the sum 1.88 makes it
        // transparent. Halfway down the left edge the sum is 0.94, so that pixel is opaque.
        const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
        t->rgba[i + 3] = dx * dx * dx * dx + dy * dy * dy * dy < 1.0f ? 255 : 0;
    }
    t->version = 1;
    return t;
}

inline std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture> t, glm::vec4 border = {}) {
    auto s = std::make_shared<Sprite>();
    s->name = t->path;
    // Takes the size while `t` still points to the texture; the move below empties it.
    s->rect = {0, 0, float(t->width), float(t->height)};
    s->border = border;
    s->texture = std::move(t);
    return s;
}

inline Node* UiNode(Scene& scene, Node* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    Node* n = scene.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    // Both anchors share one point of the parent, and `pos` counts from there with y upwards:
    // anchor {0.5, 1} with {0, -120} is 120 below the middle of the top edge.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return n;
}

// Returns the component, so a caller can go on to its node and add an Outline there.
inline Text* AddText(Scene& scene, Node* parent, const char* name, std::string s, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, int fontSize) {
    auto* t = UiNode(scene, parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = std::move(s);
    t->fontSize = fontSize;
    t->alignment = Text::Alignment::MiddleCenter;
    return t;
}

// Parts a caller may want to move or step between frames. The scene owns the nodes behind these
// pointers, so they are good only while it keeps those nodes.
struct LaneScene {
    Camera* camera = nullptr;
    ParticleSystem* trail = nullptr;
    Node* ball = nullptr;
};

// Twenty platforms of three parts (slab, pillar, rim ring) in a handful of colours, the
// ball, a trail of sparks, the floating score, and a HUD (score, level bar, pause button,
// progress texts with outlines).
inline LaneScene BuildLane(Scene& scene) {
    LaneScene out;
    // The fog has the same colour as the camera background below, so distant platforms fade into
    // it. The last one stands at z = 19 * 3.2 = 60.8 with the camera at -7, which is past the
    // fog's end.
    RenderSettings::current().fog = {
        .enabled = true, .color = {0.55f, 0.75f, 0.95f, 1.0f}, .start = 12.0f, .end = 60.0f};
    Node* camNode = scene.CreateNode("Main Camera");
    camNode->SetTag("MainCamera");
    camNode->SetPosition({0.0f, 4.0f, -7.0f});
    camNode->SetLocalEulerAngles({22.0f, 0.0f, 0.0f});
    out.camera = camNode->AddComponent<Camera>();
    out.camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};

    auto slab = primitives::RoundedBox({2.0f, 0.35f, 2.0f}, 0.12f, 4);
    auto pillar = primitives::Cylinder(0.35f, 1.6f, 20);
    auto ring = primitives::Torus(0.7f, 0.06f, 24, 8);
    const glm::vec4 colours[] = {
        {1.0f, 0.5f, 0.2f, 1}, {0.3f, 0.8f, 0.5f, 1}, {0.4f, 0.6f, 1.0f, 1}};
    auto shared = [](glm::vec4 c, ShaderKind k = ShaderKind::Lit) {
        auto m = std::make_shared<Material>();
        m->shader = k;
        m->color = c;
        return m;
    };
    std::shared_ptr<Material> slabMats[3],
        pillarMat = shared({0.85f, 0.85f, 0.9f, 1}),
        ringMat = shared({1.0f, 0.95f, 0.6f, 1}, ShaderKind::Unlit);
    for (int i = 0; i < 3; ++i) slabMats[i] = shared(colours[i]);
    // Mesh and material arrive as shared pointers by value, so the moves give away only the local
    // copies and all twenty platforms keep sharing the same few objects.
    auto part = [&](Node* parent, const char* name, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Material> mat, glm::vec3 pos) {
        Node* n = scene.CreateNode(name, parent);
        n->SetLocalPosition(pos);
        n->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
        return n;
    };
    Node* lane = scene.CreateNode("Lane");
    for (int i = 0; i < 20; ++i) {
        Node* p = scene.CreateNode("Platform", lane);
        // Sideways steps repeat every five platforms: i = 0 to 4 gives -1.2, 0, 1.2, -0.6 and 0.6.
        // The slab colours repeat every three, so a place and colour pair returns only after
        // fifteen.
        p->SetPosition({(i * 7 % 5 - 2) * 0.6f, 0.0f, i * 3.2f});
        part(p, "Slab", slab, slabMats[i % 3], {});
        part(p, "Pillar", pillar, pillarMat, {0.0f, -0.95f, 0.0f});
        Node* r = part(p, "Ring", ring, ringMat, {0.0f, 0.2f, 0.0f});
        r->SetLocalScale({1.0f, 0.3f, 1.0f});
    }
    out.ball = scene.CreateNode("Ball");
    out.ball->SetPosition({0.0f, 1.2f, 0.0f});
    out.ball->AddComponent<MeshFilter>()->mesh = primitives::Sphere(0.45f, 32, 20);
    auto ballMat = shared({1.0f, 0.25f, 0.35f, 1});
    ballMat->specular = 0.7f;
    ballMat->shininess = 40.0f;
    out.ball->AddComponent<MeshRenderer>()->SetSharedMaterial(ballMat);

    Node* trail = scene.CreateNode("Trail", out.ball);
    // Half a turn about y points the node's z axis back down the lane, towards the camera.
    trail->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    out.trail = trail->AddComponent<ParticleSystem>();
    out.trail->rateOverTime = 60.0f;
    out.trail->startLifetime = 0.6f;
    out.trail->startSpeed = 1.5f;
    out.trail->startSize = 0.35f;
    out.trail->sizeOverLifeEnd = 0.1f;
    out.trail->startColor = {1.0f, 0.7f, 0.3f, 0.9f};
    out.trail->colorOverLifeEnd = {1.0f, 1.0f, 1.0f, 0.0f};
    out.trail->Play();
    // Runs half a second ahead in 30 steps. At 60 sparks a second that is about 30 sparks, none
    // older than their 0.6 second life, so the first frame already has a trail to draw.
    for (int i = 0; i < 30; ++i) out.trail->Simulate(1.0f / 60.0f);

    Node* score = scene.CreateNode("FloatScore");
    score->SetPosition({0.0f, 2.3f, 0.5f});
    auto* tm = score->AddComponent<TextMesh>();
    tm->text = "PERFECT +2";
    tm->fontSize = 48;
    tm->characterSize = 0.08f;
    tm->color = {1.0f, 0.95f, 0.3f, 1.0f};
    tm->outlineColor = {0.3f, 0.1f, 0.0f, 1.0f};

    Node* hud = scene.CreateNode("HUD");
    hud->AddComponent<Canvas>();
    // Both pictures are white, so one texture can serve several images and each image's `color`
    // gives the tint: the pause button and the gem share one, the two bars the other.
    auto icons = Solid(64, 64, 255, 255, 255);
    auto bar = Solid(256, 32, 255, 255, 255);
    AddText(scene, hud, "Score", "128", {0.5f, 1.0f}, {0, -120}, {400, 120}, 96);
    AddText(scene, hud, "Level", "<color=#FFE040FF>Level 7</color>  42%", {0.5f, 1.0f}, {0, -220},
            {500, 60}, 36)
        ->node()
        .AddComponent<Outline>();
    auto* back =
        UiNode(scene, hud, "BarBack", {0.5f, 1.0f}, {0, -270}, {480, 28})->AddComponent<Image>();
    back->sprite = SpriteOf(bar);
    back->color = {0, 0, 0, 0.4f};
    // Same anchor, position and size as the bar's back, so the fill lies exactly on it. An amount
    // of 0.42 covers about 202 of the 480 units and agrees with the "42%" in the text above.
    auto* fill =
        UiNode(scene, hud, "BarFill", {0.5f, 1.0f}, {0, -270}, {480, 28})->AddComponent<Image>();
    fill->sprite = SpriteOf(bar);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.42f);
    auto* pause =
        UiNode(scene, hud, "Pause", {1.0f, 1.0f}, {-70, -70}, {80, 80})->AddComponent<Image>();
    pause->sprite = SpriteOf(icons);
    auto* gem = UiNode(scene, hud, "Gem", {0.0f, 1.0f}, {70, -70}, {60, 60})->AddComponent<Image>();
    gem->sprite = SpriteOf(icons);
    gem->color = {0.4f, 0.9f, 1.0f, 1.0f};
    AddText(scene, hud, "Gems", "315", {0.0f, 1.0f}, {170, -70}, {120, 60}, 40);
    return out;
}

// A full-screen menu: a big backdrop picture, panels (nine-slice), eight buttons with labels
// and outlines, item icons and a title.
inline void BuildMenu(Scene& scene) {
    Node* root = scene.CreateNode("UIMenu");
    root->AddComponent<Canvas>();
    // The four textures are made before the loops, so all eight buttons refer to one picture and
    // all eight icons to another.
    auto backdrop = Solid(720, 1280, 40, 60, 120);
    auto panelTex = Solid(96, 96, 255, 255, 255);
    auto buttonTex = Solid(128, 64, 255, 255, 255);
    auto iconTex = Solid(64, 64, 255, 255, 255);
    auto* bg =
        UiNode(scene, root, "Backdrop", {0.5f, 0.5f}, {}, {720, 1280})->AddComponent<Image>();
    bg->sprite = SpriteOf(backdrop);
    AddText(scene, root, "Title", "SHOP", {0.5f, 1.0f}, {0, -120}, {600, 120}, 80)
        ->node()
        .AddComponent<Outline>();
    for (int p = 0; p < 2; ++p) {
        // The panels sit at y 260 and -260. With a height of 480 that leaves a gap of 40 between
        // them.
        Node* panel = UiNode(scene, root, "Panel", {0.5f, 0.5f}, {0, 260 - p * 520}, {640, 480});
        auto* img = panel->AddComponent<Image>();
        // The border keeps 30 pixels on each side of the 96 wide picture unstretched, and the
        // middle 36 take up the panel's size.
        img->sprite = SpriteOf(panelTex, {30, 30, 30, 30});
        img->type = Image::Type::Sliced;
        img->color = {1, 1, 1, 0.9f};
        // Two columns by two rows: b = 0 to 3 lands at (-150, 100), (150, 100), (-150, -100) and
        // (150, -100). The row needs the integer division b / 2. Steps of 300 and 200 leave 40
        // between buttons of 260 by 160.
        for (int b = 0; b < 4; ++b) {
            Node* button =
                UiNode(scene, panel, "Button", {0.5f, 0.5f},
                       {(b % 2) * 300.0f - 150.0f, (b / 2) * -200.0f + 100.0f}, {260, 160});
            auto* bi = button->AddComponent<Image>();
            bi->sprite = SpriteOf(buttonTex);
            bi->color = {0.3f + 0.1f * b, 0.7f, 0.4f, 1};
            auto* icon = UiNode(scene, button, "Icon", {0.5f, 0.5f}, {0, 20}, {80, 80})
                             ->AddComponent<Image>();
            icon->sprite = SpriteOf(iconTex);
            // Numbers run on across the panels: the second panel's third button has p = 1 and b =
            // 2, giving 1 * 4 + 2 + 1 = 7.
            auto* label = AddText(scene, button, "Label", "Ball " + std::to_string(p * 4 + b + 1),
                                  {0.5f, 0.0f}, {0, 30}, {240, 50}, 32);
            label->node().AddComponent<Outline>()->effectDistance = {2, -2};
        }
    }
    AddText(scene, root, "Hint", "Tap a ball to try it on", {0.5f, 0.0f}, {0, 80}, {640, 60}, 30);
}

}  // namespace eng::lane
