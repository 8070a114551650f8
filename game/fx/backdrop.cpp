#include "game/fx/backdrop.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

glm::vec2 ScreenSize(const eng::Camera& cam) {
    if (const eng::Screen* s = eng::svc().screen)
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    const glm::vec4 r = cam.pixelRect();  // logs the missing screen itself
    return {r.z, r.w};
}

}  // namespace

void Backdrop::OnAwake() { cam = node().GetComponent<eng::Camera>(); }

void Backdrop::OnStart() {
    if (!cam) cam = node().GetComponent<eng::Camera>();  // added after this component
    eng::Camera* camera = cam.get();
    if (!camera) {
        eng::Log::Error("Backdrop must be used on a camera!");
        return;
    }
    eng::Node* rect = node().scene().CreateNode("Backdrop", &camera->node());
    // The vertices are placed from the camera, so this position only matters for sorting.
    rect->SetPosition(camera->node().forward() * distance);
    auto* filter = rect->AddComponent<eng::MeshFilter>();
    auto* renderer = rect->AddComponent<eng::MeshRenderer>();
    filter->mesh = std::make_shared<eng::Mesh>();
    filter->mesh->name = "Backdrop";
    // The plain diffuse look: lit, no highlight or rim.
    eng::Material& material = renderer->material();  // the renderer's own, new
    material.name = "Backdrop";
    material.shader = eng::ShaderKind::Lit;
    material.specular = 0.0f;
    material.rim = 0.0f;
    backdrop = rect;
    mesh = filter->mesh;
    RefreshInitScreenBg();
}

void Backdrop::RefreshInitScreenBg() { Place(0.0f, 0.0f); }

void Backdrop::OpenBannerRefreshScreen() {
    eng::Camera* camera = cam.get();
    if (!camera) return;
    const glm::vec2 size = ScreenSize(*camera);
    const double W = size.x, H = size.y;
    const double visible = H - W * BANNER_Y / BANNER_X;
    if (visible <= 0.0) {
        eng::Log::Warning(
            eng::Cat("Backdrop: a ", W, "x", H,
                     " screen leaves no room beside the banner; the picture stays screen-sized"));
        RefreshInitScreenBg();
        return;
    }
    // W2 = W × W / ((W / H) × H′) and H2 = W2 / (W / H), written without the aspect so whole
    // results stay exact and the ceilings do not jump a pixel.
    const double W2 = std::ceil(W * H / visible);
    const double H2 = std::ceil(W2 * H / W);
    Place(static_cast<float>((W2 - W) / 2.0), static_cast<float>((H2 - H) / 2.0));
}

void Backdrop::Place(float dx, float dy) {
    eng::Camera* camera = cam.get();
    eng::Node* rect = backdrop.get();
    if (!camera || !rect || !mesh) {
        eng::Log::Warning(
            "Backdrop: the rectangle is not built (no camera, or before the first frame) — nothing "
            "to place");
        return;
    }
    const glm::vec2 size = ScreenSize(*camera);
    const glm::vec2 corners[4] = {
        {-dx, -dy}, {size.x + dx, -dy}, {-dx, size.y + dy}, {size.x + dx, size.y + dy}};
    std::vector<glm::vec3> positions;
    positions.reserve(4);
    for (const glm::vec2& c : corners)
        positions.push_back(
            rect->InverseTransformPoint(camera->ScreenToWorldPoint({c.x, c.y, distance})));
    mesh->SetPositions(positions);
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles({1, 0, 3, 3, 0, 2});
    mesh->RecalculateNormals();
    if (auto* renderer = rect->GetComponent<eng::MeshRenderer>())
        renderer->material().mainTexture = image;
}
