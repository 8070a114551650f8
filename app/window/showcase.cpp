/*
 * Builds a demonstration scene in code: BuildShowcase resets the render settings, places the
 * camera, then runs one builder for each part of the picture. The builders share PlatformPosition
 * and kPlatformTop, so the ball, its shadow, the burst and the items stay on their platforms when
 * the lane changes. FogColor likewise ties the fog, the camera background and the horizon of the
 * sky together. Once built, Spinner and Bouncer move the items and the ball from the time service,
 * while the text panel takes its place from ShowcaseLayout.
 */
#include "app/window/showcase.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/mesh/material.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/pattern.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/text/arabic_shaper.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using eng::Color;
using eng::Material;
using eng::Node;
using eng::Scene;

// With 2.3 units between platforms the twentieth stands at z = 19 * 2.3 = 43.7, well past the
// fog's end at 34, so the lane fades out instead of stopping at a visible edge.
constexpr int kPlatformCount = 20;
constexpr float kPlatformSpacing = 2.3f;
constexpr float kPlatformTop = 0.18f;
// Degrees the camera looks down. BuildSky uses the same angle to find the horizon and BuildBall to
// turn the score parallel to the screen, so the three must change together.
constexpr float kCameraPitch = 24.0f;

// White is the fallback handed to the parser. Eight digits carry alpha as well, as in the panel's
// #FFFFFFEB.
glm::vec4 Hex(const char* hex) { return Color::Parse(hex, Color::White(), "showcase").vec4(); }

// Converts the layout's 0..255 bytes to the 0..1 range, for example 0xB4 = 180 becomes about
// 0.706. Taking them from ShowcaseLayout keeps the picture and any check of its fog colour on one
// value.
glm::vec4 FogColor() {
    const int* c = ShowcaseLayout::kFogRgb;
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
}

// Turns its node about the world's up axis, like a pickup waiting on the lane.
class Spinner : public eng::Component {
public:
    float degreesPerSecond = 90.0f;
    void OnUpdate() override {
        const float dt = eng::svc().time ? eng::svc().time->deltaTime() : 0.0f;
        // The step scales with frame time, so the speed does not depend on the frame rate: 70
        // degrees per second over 0.1 s is 7 degrees. Multiplying on the left turns about the
        // world axis; on the right it would be the node's own, possibly tilted, axis.
        const glm::quat turn =
            glm::angleAxis(glm::radians(degreesPerSecond * dt), glm::vec3(0, 1, 0));
        node().SetRotation(turn * node().rotation());
    }
};

// Hops its node over a resting height, so the window shows the ball alive.
class Bouncer : public eng::Component {
public:
    // Bouncer overwrites the local y on every update, so the resting height belongs here and not
    // only in the node's position.
    float restY = 0.0f;
    float height = 0.8f;
    float period = 0.7f;  // seconds per hop
    void OnUpdate() override {
        const double t = eng::svc().time ? eng::svc().time->time() : 0.0;
        // Position within the current hop, from 0 up to 1. The division stays in double so a long
        // running time does not make the motion coarse. The period must not be zero.
        const float phase = static_cast<float>(std::fmod(t / period, 1.0));
        glm::vec3 p = node().localPosition();
        // The factor 4 scales the peak of phase * (1 - phase), which is 0.25, up to 1, so height
        // is the true top of the hop. Halfway through, the ball reaches 0.52 + 0.9 = 1.42.
        p.y = restY + height * 4.0f * phase * (1.0f - phase);  // a parabola, zero at the ends
        node().SetLocalPosition(p);
    }
};

// Mesh and material are held by shared pointer, so many nodes can use one of each; a later change
// to a shared material shows on all of them. The parent may be null, as it is for the ball's
// shadow.
Node* MeshNode(Scene& scene, const char* name, Node* parent, std::shared_ptr<eng::Mesh> mesh,
               std::shared_ptr<Material> material) {
    Node* n = scene.CreateNode(name, parent);
    n->AddComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    n->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return n;
}

std::shared_ptr<Material> Lit(glm::vec4 color, float specular = 0.35f, float shininess = 24.0f) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->specular = specular;
    m->shininess = shininess;
    return m;
}

// The base colour is white so that the pattern's own colours come through untinted.
std::shared_ptr<Material> Patterned(const eng::Json& pattern, float specular = 0.3f) {
    auto m = Lit(glm::vec4(1.0f), specular);
    m->mainTexture = eng::PatternTexture(pattern, "showcase pattern");
    return m;
}

// A sine of the index gives a winding lane that is the same on every run: platform 0 sits at x =
// 0, platform 1 at about 0.446, and none strays more than 0.45 from the middle.
float LaneX(int i) { return 0.45f * std::sin(static_cast<float>(i) * 1.7f); }
glm::vec3 PlatformPosition(int i) {
    return {LaneX(i), 0.0f, static_cast<float>(i) * kPlatformSpacing};
}

// Two quads behind everything, coloured down the sky: deep blue overhead, the fog colour at
// the horizon (so far platforms melt into it), lighter blue below where the lane floats.
void BuildSky(Scene& scene, Node* camera) {
    // The bands are children of the camera, so this is depth along its view. It has to stay inside
    // the far clip plane, which is 400.
    constexpr float distance = 150.0f;
    // The camera looks down by kCameraPitch, so the level direction lies that same angle above the
    // centre of its view: 150 * tan(24°) is about 66.8 units up at this depth.
    const float horizon = distance * std::tan(glm::radians(kCameraPitch));
    // Half the view is 30 degrees high, about 86.6 units at this depth. Using 35 degrees plus 10
    // gives about 115, so the lower band reaches past the bottom edge of the picture and the upper
    // one past the top.
    const float halfHeight = distance * std::tan(glm::radians(35.0f)) + 10.0f;
    struct Band {
        const char* name;
        float bottom, top;
        glm::vec4 low, high;
    };
    const Band bands[] = {
        {"SkyLow", -halfHeight, horizon, Hex("#8FD6FF"), FogColor()},
        {"SkyHigh", horizon, horizon + halfHeight, FogColor(), Hex("#4FB0F2")},
    };
    auto material = std::make_shared<Material>();
    material->shader = eng::ShaderKind::Unlit;
    // Linear fog is complete at 34 units and the sky lies at 150, so with fog on both bands would
    // turn into flat fog colour.
    material->fog = false;
    material->renderQueue = -100;
    for (const Band& b : bands) {
        // Each band its own copy: the vertex colours differ.
        auto mesh = std::make_shared<eng::Mesh>(
            *eng::primitives::Quad({distance * 4.0f, b.top - b.bottom}));
        // Copying the mesh also copies its GPU handles. Clearing them stops this copy from using
        // the buffers of the quad it came from, which would show the wrong vertex colours.
        mesh->gpuVertexBuffer = mesh->gpuIndexBuffer = mesh->gpuVersion = 0;
        // Only the upper and lower corners are coloured; interpolation between them makes the
        // gradient. Both bands use the fog colour on their shared edge, so no seam shows at the
        // horizon.
        for (eng::Vertex& v : mesh->vertices) v.color = v.position.y > 0.0f ? b.high : b.low;
        mesh->MarkChanged();
        Node* n = MeshNode(scene, b.name, camera, mesh, material);
        n->SetLocalPosition({0.0f, (b.top + b.bottom) * 0.5f, distance});
    }
}

void BuildLane(Scene& scene) {
    Node* lane = scene.CreateNode("Lane");
    // One base mesh and one top mesh serve the whole lane; platforms differ only in position and
    // materials.
    auto base = eng::primitives::RoundedBox({1.6f, 0.28f, 1.6f}, 0.1f, 4);
    auto top = eng::primitives::RoundedBox({1.34f, 0.06f, 1.34f}, 0.03f, 2);
    struct Skin {
        const char* base;
        const char* pattern;
    };
    const Skin skins[] = {
        {"#FF6FA8",
         R"({"kind":"stripes","color":"#FFFFFF","color2":"#FFC2DA","count":5,"axis":"u","aspect":1})"},
        {"#3DB8F5", R"({"kind":"dots","color":"#E6F7FF","color2":"#8AD8FF","count":4,"aspect":1})"},
        {"#FFC93C",
         R"({"kind":"checker","color":"#FFF6D6","color2":"#FFE08A","count":4,"aspect":1})"},
        {"#5CCB7A",
         R"({"kind":"gradient","color":"#E9FFE4","color2":"#A8EBB5","axis":"v","aspect":1})"},
        {"#A98BF0",
         R"({"kind":"stripes","color":"#F3EDFF","color2":"#D5C6FF","count":6,"axis":"v","aspect":1})"},
    };
    // Filled in step with skins, so one index picks a matching base and top.
    std::vector<std::shared_ptr<Material>> bases, tops;
    for (const Skin& s : skins) {
        bases.push_back(Lit(Hex(s.base), 0.45f, 32.0f));
        tops.push_back(Patterned(eng::Json::parse(s.pattern)));
    }
    for (int i = 0; i < kPlatformCount; ++i) {
        // The skins repeat in order, so each of the five is used by four platforms: index 7 gives
        // 7 % 5 = 2, the yellow one.
        const std::size_t skin = static_cast<std::size_t>(i) % std::size(skins);
        Node* p = scene.CreateNode("Platform" + std::to_string(i + 1), lane);
        p->SetLocalPosition(PlatformPosition(i));
        MeshNode(scene, "Base", p, base, bases[skin]);
        Node* t = MeshNode(scene, "Top", p, top, tops[skin]);
        // The slab spans y 0.12 to 0.18 while the base ends at 0.14, so it sinks 0.02 into the
        // base and leaves no gap beneath it.
        t->SetLocalPosition({0.0f, 0.15f, 0.0f});
    }
}

void BuildClouds(Scene& scene) {
    Node* clouds = scene.CreateNode("Clouds");
    auto puff = eng::primitives::Sphere(1.0f, 20, 14);
    auto white = Lit(Hex("#FFFFFF"), 0.05f, 8.0f);
    // A little light of their own keeps the shaded sides of the clouds from going grey, with
    // slightly more blue to suit the sky.
    white->emission = glm::vec4(0.22f, 0.22f, 0.25f, 0.0f);
    white->rim = 0.4f;
    struct Cloud {
        glm::vec3 at;
        float size;
    };
    const Cloud list[] = {{{-4.2f, -1.6f, 9.0f}, 1.0f},  {{4.6f, -1.2f, 14.0f}, 1.2f},
                          {{-5.5f, -0.8f, 22.0f}, 1.5f}, {{5.8f, -2.2f, 28.0f}, 1.6f},
                          {{-3.5f, -2.8f, 36.0f}, 1.8f}, {{3.0f, -3.0f, 4.0f}, 0.8f}};
    // Each entry is an offset in xyz and a radius in w, both in cloud units and scaled by the
    // cloud's size. In the cloud of size 1.8 the second puff sits 1.62 to the side with a radius
    // of 1.35.
    const glm::vec4 puffs[] = {{0, 0, 0, 1.0f},
                               {0.9f, -0.15f, 0.1f, 0.75f},
                               {-0.85f, -0.2f, 0, 0.7f},
                               {0.3f, 0.45f, 0.2f, 0.6f}};
    int n = 0;
    for (const Cloud& c : list) {
        Node* cloud = scene.CreateNode("Cloud" + std::to_string(++n), clouds);
        cloud->SetLocalPosition(c.at);
        cloud->SetLocalScale(glm::vec3(c.size));
        for (const glm::vec4& p : puffs) {
            Node* s = MeshNode(scene, "Puff", cloud, puff, white);
            s->SetLocalPosition(glm::vec3(p));
            // Three quarters of the width in height flattens the spheres into cloud shapes.
            s->SetLocalScale(glm::vec3(p.w, p.w * 0.75f, p.w));
        }
    }
}

void BuildBall(Scene& scene) {
    const glm::vec3 from = PlatformPosition(1);
    Node* ball = scene.CreateNode("Ball");
    // The ball's radius is 0.34, so its centre rests that far above the platform and the ball just
    // touches it at the bottom of a hop.
    ball->SetLocalPosition({from.x, kPlatformTop + 0.34f, from.z});
    auto* bounce = ball->AddComponent<Bouncer>();
    bounce->restY = kPlatformTop + 0.34f;
    bounce->height = 0.9f;
    // Start near the top of the hop, where a still picture shows the ball in the air.
    auto body = Patterned(
        eng::Json::parse(R"({"kind":"face","color":"#FFD23F","color2":"#3A2A1A"})"), 0.9f);
    body->shininess = 64.0f;
    body->rim = 0.35f;
    Node* skin = MeshNode(scene, "Body", ball, eng::primitives::Sphere(0.34f, 40, 28), body);
    // Tilt the face up towards the camera above.
    skin->SetLocalEulerAngles({18.0f, 0.0f, 0.0f});

    // A soft shadow on the platform under the ball keeps it readable in the air.
    auto shade = std::make_shared<Material>();
    shade->shader = eng::ShaderKind::Transparent;
    shade->color = {0.1f, 0.2f, 0.45f, 0.15f};
    // The shadow has no parent, so it stays on the platform while the ball moves. Its centre is
    // 0.01 above the surface, which keeps the two from being drawn at the same depth and
    // flickering.
    Node* shadow =
        MeshNode(scene, "Shadow", nullptr, eng::primitives::Cylinder(0.26f, 0.01f, 32), shade);
    shadow->SetLocalPosition({from.x, kPlatformTop + 0.01f, from.z});

    // The score a landing earns, floating over the ball and facing the camera.
    Node* score = scene.CreateNode("FloatingScore");
    score->SetLocalPosition({from.x + 0.55f, 1.75f, from.z});
    // The camera's own pitch makes the text parallel to the picture, so it shows without slant.
    score->SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto* text = score->AddComponent<eng::TextMesh>();
    text->text = "+2";
    text->fontSize = 56;
    text->characterSize = 0.075f;
    text->color = Hex("#FFE14D");
    text->outlineColor = Hex("#E0572B");
}

void BuildBurst(Scene& scene) {
    const glm::vec3 at = PlatformPosition(1);  // where the ball just landed
    Node* fx = scene.CreateNode("LandingBurst");
    fx->SetLocalPosition({at.x, kPlatformTop + 0.05f, at.z});
    fx->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // forward = up
    auto* ps = fx->AddComponent<eng::ParticleSystem>();
    ps->duration = 1.4f;
    ps->loop = true;
    // Shorter than the 1.4 s loop, so the particles of one burst are gone before the next burst
    // starts.
    ps->startLifetime = 1.2f;
    ps->startSpeed = 2.6f;
    ps->startSize = 0.28f;
    ps->startColor = Color::Parse("#FF6FB5", Color::White());
    ps->burstCount = 40;
    ps->rateOverTime = 6.0f;
    ps->gravity = {0.0f, -3.5f, 0.0f};
    ps->coneAngle = 65.0f;
    ps->shapeRadius = 0.2f;
    ps->sizeOverLifeEnd = 0.3f;
    ps->colorOverLifeStart = Color::White();
    // This multiplies the pink start colour. Its green is only about 0.44, so a factor above 1 is
    // needed to reach gold: 0.44 * 1.6 is about 0.70, while blue is halved to about 0.35.
    ps->colorOverLifeEnd = Color{1.0f, 1.6f, 0.5f, 0.0f};  // pink to gold, fading
    ps->additive = false;
    // A fixed seed repeats the same spray on every run, so pictures can be compared.
    ps->randomSeed = 7;
}

// The item models of the art set when they are there, else simple stand-ins.
void BuildItems(Scene& scene) {
    Node* row = scene.CreateNode("Items");
    const char* names[] = {"ItemDiamond", "ItemShield", "ItemSpeedUp",
                           "ItemSlow",    "ItemFlag",   "ItemThorn"};
    std::vector<Node*> items;
    eng::Resources* res = eng::svc().resources;
    for (const char* name : names) {
        const std::string path = std::string("Mesh/") + name;
        if (!res || !res->Resolve(path, {".json"})) continue;
        if (Node* n = eng::Templates::Instantiate(path, row)) items.push_back(n);
    }
    if (items.empty()) {
        eng::Log::Info("showcase: no Mesh/Item* models under the asset root; drawing stand-ins");
        auto coin = MeshNode(scene, "Coin", row, eng::primitives::Cylinder(0.45f, 0.12f, 32),
                             Lit(Hex("#FFC629"), 0.9f, 48.0f));
        // Stands the flat cylinder on its edge so its face shows as it turns.
        coin->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        items.push_back(coin);
        items.push_back(MeshNode(scene, "Ring", row, eng::primitives::Torus(0.35f, 0.12f, 32, 12),
                                 Lit(Hex("#FF5A7A"), 0.7f, 32.0f)));
        items.push_back(MeshNode(scene, "Gem", row, eng::primitives::Cone(0.4f, 0.7f, 6),
                                 Lit(Hex("#38D6FF"), 0.9f, 48.0f)));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items start on platform 2, leaving platform 0 empty and platform 1 to the ball. All six
        // models would fill platforms 2 to 7.
        const glm::vec3 p = PlatformPosition(static_cast<int>(i) + 2);
        // The wrapper spins, so a model's own rotation (a coin on edge) is kept.
        Node* holder = scene.CreateNode(items[i]->name() + "Holder", row);
        holder->SetLocalPosition({p.x, kPlatformTop + 0.55f, p.z});
        holder->SetLocalScale(glm::vec3(0.5f));
        // A head start of 25 degrees per item keeps them from turning in step.
        holder->SetLocalEulerAngles({0.0f, 25.0f * static_cast<float>(i), 0.0f});
        // False keeps the item's local values as they are, so it takes on the holder's place and
        // half scale instead of being corrected to stay where it was.
        items[i]->SetParent(holder, false);
        holder->AddComponent<Spinner>()->degreesPerSecond = 70.0f;
    }
}

// A rounded white rectangle with a nine-slice border, so panels stay round at any size.
std::shared_ptr<eng::Sprite> RoundedSprite() {
    constexpr int size = 64;
    constexpr float radius = 26.0f;
    auto tex = std::make_shared<eng::Texture>();
    tex->width = tex->height = size;
    // Every pixel starts as opaque white and only alpha is changed below, so filtering at the
    // rounded edge cannot blend in a dark fringe.
    tex->rgba.assign(size * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded rect, anti-aliased over one pixel.
            const float px = std::abs(x + 0.5f - size * 0.5f) - (size * 0.5f - radius);
            // Negative along the straight sides, where it is cut to 0, so only the corners are
            // measured as circles. The corner pixel (0, 0) has 25.5 on both axes, lies about 10
            // outside the radius and becomes clear; the middle of an edge gives -0.5 and stays
            // solid.
            const float py = std::abs(y + 0.5f - size * 0.5f) - (size * 0.5f - radius);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) - radius;
            const float a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            tex->rgba[(y * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
    tex->version = 1;
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = "RoundedPanel";
    sprite->texture = tex;
    sprite->rect = {0, 0, size, size};
    // Wider than the radius of 26, so the whole curve lies in the corners that are not stretched;
    // the 4 pixels left in the middle fill the rest.
    sprite->border = {30, 30, 30, 30};
    return sprite;
}

Node* UiNode(Scene& scene, const char* name, Node* parent, glm::vec2 anchor, glm::vec2 pivot,
             glm::vec2 position, glm::vec2 size) {
    Node* n = scene.CreateNode(name, parent);
    auto* rt = n->AddComponent<eng::RectTransform>();
    // Equal anchors pin the node to one point of its parent, which makes sizeDelta its actual
    // size. The position runs from that point to the pivot, so under a top anchor a negative y
    // moves down.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return n;
}

eng::Text* AddText(Node* n, std::string text, int size, glm::vec4 color,
                   eng::Text::Alignment align = eng::Text::Alignment::MiddleCenter) {
    auto* t = n->AddComponent<eng::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Labels do not take part in pointer hits.
    t->raycastTarget = false;
    return t;
}

void BuildUi(Scene& scene) {
    Node* canvasNode = scene.CreateNode("UICanvas");
    // Layer 5 is the one the main camera's culling mask leaves out.
    canvasNode->SetLayer(5);
    canvasNode->AddComponent<eng::Canvas>();

    // Score at the top, white on the sky with a soft outline like a phone game's HUD.
    Node* score =
        UiNode(scene, "Score", canvasNode, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -70}, {600, 150});
    AddText(score, "<b>128</b>", 120, Hex("#FFFFFF"));
    auto* outline = score->AddComponent<eng::Outline>();
    outline->effectColor = {0.16f, 0.38f, 0.7f, 0.55f};
    outline->effectDistance = {3.0f, -3.0f};
    Node* best =
        UiNode(scene, "Best", canvasNode, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -215}, {600, 50});
    AddText(best, "BEST 256", 36, Hex("#FFFFFFE6"));

    const float left = ShowcaseLayout::kPanelLeft * 720.0f;
    const float width = (ShowcaseLayout::kPanelRight - ShowcaseLayout::kPanelLeft) * 720.0f;
    const float height = (ShowcaseLayout::kPanelBottom - ShowcaseLayout::kPanelTop) * 1280.0f;
    // The layout measures from the top and this anchor from the bottom, hence the flip. On the 720
    // by 1280 canvas the panel comes out at left 40, bottom 40, width 640 and height 430.
    const float bottom = (1.0f - ShowcaseLayout::kPanelBottom) * 1280.0f;
    Node* panel = UiNode(scene, "LanguagePanel", canvasNode, {0.0f, 0.0f}, {0.0f, 0.0f},
                         {left, bottom}, {width, height});
    auto* bg = panel->AddComponent<eng::Image>();
    bg->sprite = RoundedSprite();
    bg->type = eng::Image::Type::Sliced;
    bg->color = Hex("#FFFFFFEB");
    auto* edge = panel->AddComponent<eng::Outline>();
    edge->effectColor = {0.2f, 0.45f, 0.8f, 0.25f};
    edge->effectDistance = {0.0f, -6.0f};

    // One line per language; Arabic and Urdu shaped into display order first, as the game's
    // language tables will be.
    const std::string lines[] = {
        "Tap and drag to bounce!",
        "Touchez pour rebondir !",
        eng::ArabicShaper::ShapeArabic(std::string_view("المس واسحب لتقفز!")),
        eng::ArabicShaper::ShapeArabic(std::string_view("اچھلنے کے لیے چھوئیں")),
        "नमस्ते दुनिया, क्षत्रिय",
    };
    // Indexed together with lines, so a new line of text needs a colour here too.
    const glm::vec4 ink[] = {Hex("#24324F"), Hex("#24324F"), Hex("#1F6FB8"), Hex("#1F6FB8"),
                             Hex("#D2456E")};
    // 20 units stay free above and below the rows: (430 - 40) / 5 = 78 each, with the last row
    // starting at -332 and ending at -410.
    const float rowHeight = (height - 40.0f) / static_cast<float>(std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        Node* row =
            UiNode(scene, "Line", panel, {0.5f, 1.0f}, {0.5f, 1.0f},
                   {0.0f, -20.0f - rowHeight * static_cast<float>(i)}, {width - 40.0f, rowHeight});
        AddText(row, lines[i], 40, ink[i]);
    }
}

}  // namespace

void BuildShowcase(Scene& scene) {
    eng::RenderSettings& rs = eng::RenderSettings::current();
    // These settings are shared and outlive a scene, so values left from an earlier one are
    // cleared before the showcase sets its own.
    rs.Reset();
    rs.fog.enabled = true;
    rs.fog.mode = eng::FogMode::Linear;
    rs.fog.color = Color::From(FogColor());
    rs.fog.start = 6.0f;
    rs.fog.end = 34.0f;
    rs.ambientLight = Color{0.62f, 0.66f, 0.74f, 1.0f};

    Node* cam = scene.CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetLocalPosition({0.0f, 3.1f, -4.6f});
    cam->SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 400.0f;
    camera->cullingMask = ~(1 << 5);  // the UI layer is the canvas's
    camera->backgroundColor = Color::From(FogColor());

    // The sky takes the camera node as its parent, so the camera has to exist first.
    BuildSky(scene, cam);
    BuildLane(scene);
    BuildClouds(scene);
    BuildBall(scene);
    BuildBurst(scene);
    BuildItems(scene);
    BuildUi(scene);
}
