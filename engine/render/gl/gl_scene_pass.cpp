// The 3D part of a frame: per camera, collect what it sees, sort, merge into a few batches of
// world-space vertices and draw them.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/mesh/material.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer_impl.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace eng {

namespace {

// Key light from the upper left, in front of the lane (towards the camera).
const glm::vec3 kLightDir = glm::normalize(glm::vec3(-0.45f, 0.8f, -0.55f));
// One value fills all three channels, so the key light is a neutral grey of 0.62.
const glm::vec3 kLightColor{0.62f};

// Function-local static: it is built on first use and outlives the frame, so an Item can hold a
// plain pointer to it.
const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

// The additive shader is tested first, so it wins even when the material also counts as
// transparent. The result also picks the list in CollectItems: Opaque goes to the opaque one, both
// other blends to the transparent one.
gl::Blend BlendOf(const Material& m) {
    if (m.shader == ShaderKind::Additive) return gl::Blend::Additive;
    return m.transparent() ? gl::Blend::Alpha : gl::Blend::Opaque;
}

}  // namespace

void GlRenderer::Impl::DrawScene(Scene& scene, const Screen& screen, int width, int height) {
    // A copy, so sorting leaves the camera registry's own order alone. The sort is stable: cameras
    // of equal depth keep their registry order.
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // With no cameras the loop below would clear nothing and the target would keep its old pixels,
    // so it is filled with opaque black here.
    if (cameras.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    bool first = true;
    for (Camera* camera : cameras) {
        // The list is not limited to this scene, hence the second test.
        if (!camera->isActiveAndEnabled() || &camera->node().scene() != &scene) continue;
        const glm::vec4 r = camera->pixelRect();
        // pixelRect() is in screen pixels while the target may be smaller or larger. With a screen
        // 1000 wide and a target 500 wide, sx is 0.5, so a rect at x 200 and 400 wide becomes 100
        // and 200. The max() avoids dividing by zero.
        const float sx = static_cast<float>(width) / std::max(screen.width(), 1);
        const float sy = static_cast<float>(height) / std::max(screen.height(), 1);
        const int x = static_cast<int>(std::lround(r.x * sx));
        const int y = static_cast<int>(std::lround(r.y * sy));
        // A rect that rounds down to nothing still gets one pixel, so the viewport and scissor
        // never have a zero or negative size.
        const int w = std::max(1, static_cast<int>(std::lround(r.z * sx)));
        const int h = std::max(1, static_cast<int>(std::lround(r.w * sy)));
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor, so this is what keeps the clears
        // below inside the camera's own rectangle.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        // The depth clear obeys the depth mask, which the previous camera's blended batches may
        // have left off. Without this line old depth could survive and hide new geometry.
        glDepthMask(GL_TRUE);
        // Later cameras draw over the earlier ones' picture: only the first fills the colour.
        const Color bg = camera->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        // Depth is cleared for each camera, so a later one is not hidden by what an earlier one
        // drew nearer.
        glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
        first = false;
        DrawCamera(scene, *camera);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Walks the subtree depth first and files what this camera can see. An inactive node or one
// waiting for destruction ends the walk for its children too. Items borrow raw pointers to nodes
// and components, so they are valid only while the scene stays unchanged during this camera's
// draw.
void GlRenderer::Impl::CollectItems(Node& node, const Camera& camera, std::vector<Item>& opaque,
                                    std::vector<Item>& transparent) {
    if (!node.activeSelf() || node.destroyPending()) return;
    const int layer = node.layer();
    // The range test comes before the shift because shifting by a negative amount or by 32 and
    // more is undefined. Layer 3 tests bit value 8. An unseen layer hides only this node's own
    // components; the children are still visited with their own layers.
    const bool layerSeen = layer >= 0 && layer < 32 && (camera.cullingMask & (1 << layer)) != 0;
    // The two components may appear in either order, so they are remembered here and paired after
    // the loop. If a node has several enabled ones, the last of each kind counts.
    const MeshRenderer* renderer = nullptr;
    const MeshFilter* filter = nullptr;
    for (const auto& c : node.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        // Returning also skips the children, so the whole canvas subtree stays out of the scene
        // lists. A disabled Canvas was passed over above and does not stop the walk.
        if (ComponentCast<Canvas>(comp)) return;  // the UI is drawn by its own pass
        if (!layerSeen) continue;
        if (auto* r = ComponentCast<MeshRenderer>(comp)) {
            renderer = r;
        } else if (auto* f = ComponentCast<MeshFilter>(comp)) {
            filter = f;
        } else if (auto* ps = ComponentCast<ParticleSystem>(comp)) {
            if (ps->particles().empty()) continue;
            Item item;
            item.kind = Item::Kind::Particles;
            item.node = &node;
            item.particles = ps;
            const glm::vec3 p = node.position();
            // Depth along the view direction, not straight-line distance: with the camera at the
            // origin looking along +z, a point at (3, 0, 4) gives 4, not 5. It is negative behind
            // the camera.
            item.distance = glm::dot(p - camera.node().position(), camera.node().forward());
            item.state.blend = ps->additive ? gl::Blend::Additive : gl::Blend::Alpha;
            gl::TextureRef tex;
            if (ps->texture) tex = textures.ForScene(ps->texture);
            // AppendParticles sets kTextured for every system, so some texture must be bound; the
            // soft dot stands in when there is none or it has no GL id.
            item.state.texture = tex.id ? tex.id : softDot;
            // The queue stays at 0 for particles and text, so they sort ahead of transparent
            // meshes with a positive renderQueue, whatever the distance.
            transparent.push_back(item);
        } else if (auto* tm = ComponentCast<TextMesh>(comp)) {
            if (tm->text.empty() || camera.IsCulled(node.position(), layer)) continue;
            Item item;
            item.kind = Item::Kind::Text;
            item.node = &node;
            item.text = tm;
            item.world = node.WorldMatrix();
            item.distance =
                glm::dot(node.position() - camera.node().position(), camera.node().forward());
            item.state.blend = gl::Blend::Alpha;
            // No glyph page is set yet: one text may use several pages, so AppendTextMesh chooses
            // the page glyph by glyph.
            transparent.push_back(item);
        }
    }
    if (renderer && filter) {
        const Mesh* mesh = filter->mesh.get();
        if (!mesh) {
            WarnOnce(
                Cat("render: ", node.Path(),
                    " has a MeshRenderer but its MeshFilter holds no mesh — drawn as nothing"));
        } else if (!mesh->indices.empty()) {
            Item item;
            item.kind = Item::Kind::Mesh;
            item.node = &node;
            item.mesh = mesh;
            item.material =
                renderer->sharedMaterial ? renderer->sharedMaterial.get() : &DefaultMaterial();
            item.world = node.WorldMatrix();
            // Meshes are culled and sorted by the centre of their bounds, not by the node's
            // origin, which may lie far from the visible geometry.
            const glm::vec3 centre =
                glm::vec3(item.world * glm::vec4(mesh->bounds().center(), 1.0f));
            if (!camera.IsCulled(centre, layer)) {
                item.distance =
                    glm::dot(centre - camera.node().position(), camera.node().forward());
                item.queue = item.material->renderQueue;
                item.state.blend = BlendOf(*item.material);
                // Without a texture the id stays 0, which lets the mesh join a batch of the same
                // blend whatever texture that batch uses.
                if (item.material->mainTexture)
                    item.state.texture = textures.ForScene(item.material->mainTexture).id;
                (item.state.blend == gl::Blend::Opaque ? opaque : transparent).push_back(item);
            }
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i)
        CollectItems(*node.child(i), camera, opaque, transparent);
}

// Checks the whole mesh before touching the stream, so a rejected mesh leaves no stray vertices,
// indices or batch behind.
void GlRenderer::Impl::AppendMesh(const Item& item) {
    const Mesh& mesh = *item.mesh;
    const Material& mat = *item.material;
    const std::size_t nv = mesh.vertices.size();
    if (mesh.indices.size() % 3 != 0) {
        WarnOnce(Cat("render: mesh '", mesh.name, "' has ", mesh.indices.size(),
                     " indices, not a multiple of 3 — drawn as nothing"));
        return;
    }
    for (std::uint32_t i : mesh.indices) {
        // Indices are shifted by base below, so one past the end would reach into another item's
        // vertices or beyond the buffer.
        if (i >= nv) {
            WarnOnce(Cat("render: mesh '", mesh.name, "' indexes vertex ", i, " of ", nv,
                         " — drawn as nothing"));
            return;
        }
    }
    int flags = 0;
    if (mat.shader == ShaderKind::Lit) flags |= gl::kLit;
    // Additive materials never get the fog flag, whatever mat.fog says; AppendParticles follows
    // the same rule.
    if (mat.fog && mat.shader != ShaderKind::Additive) flags |= gl::kFogged;
    if (item.state.texture) flags |= gl::kTextured;
    // The flags travel as a float, which holds such small integers exactly: lit, fogged and
    // textured is 1 + 2 + 8 = 11.
    const glm::vec4 params{mat.specular, mat.shininess, mat.rim, static_cast<float>(flags)};
    const glm::vec3 emission{mat.emission};
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
    // the direction (1, -1, 0) on a surface becomes (2, -1, 0) and its normal (1, 1, 0) becomes
    // (0.5, 1, 0): their dot product is still 0.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.world));
    const bool mirrored = glm::determinant(glm::mat3(item.world)) < 0.0f;

    // Must come before any index is added, because a new batch records the current index count as
    // its start. Close() then derives the batch's length from that start.
    stream3d.Begin(item.state);
    const auto base = static_cast<std::uint32_t>(stream3d.vertices.size());
    stream3d.vertices.resize(base + nv);
    // Taken after the resize, since growing the vector can move its storage. There is at least one
    // vertex here: CollectItems drops meshes without indices, and each index was found to be below
    // nv.
    gl::Vertex3D* out = &stream3d.vertices[base];
    for (std::size_t i = 0; i < nv; ++i) {
        const Vertex& v = mesh.vertices[i];
        out[i].position = glm::vec3(item.world * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        // A zero-length or NaN normal fails this test and becomes straight up instead of spreading
        // NaN into the stream.
        out[i].normal = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        out[i].uv = {v.uv.x, 1.0f - v.uv.y};  // meshes count v from the bottom
        out[i].color = v.color * mat.color;
        out[i].params = params;
        out[i].emission = emission;
    }
    auto& idx = stream3d.indices;
    const std::size_t first = idx.size();
    idx.resize(first + mesh.indices.size());
    // With base 100, triangle 0, 1, 2 is stored as 100, 101, 102, or as 100, 102, 101 when
    // mirrored.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        idx[first + t] = base + mesh.indices[t];
        // A mirrored transform turns the winding round; keep front faces front.
        idx[first + t + 1] = base + mesh.indices[t + (mirrored ? 2 : 1)];
        idx[first + t + 2] = base + mesh.indices[t + (mirrored ? 1 : 2)];
    }
    stream3d.Close();
}

// Turns each particle into a square facing the camera. Positions are taken as world space, so the
// node's matrix is not applied, and one Begin/Close pair covers the whole system.
void GlRenderer::Impl::AppendParticles(const Item& item, const Camera& camera) {
    const ParticleSystem& ps = *item.particles;
    const glm::vec3 right = camera.node().right(), up = camera.node().up();
    const glm::vec3 camPos = camera.node().position(), fwd = camera.node().forward();
    int flags = gl::kTextured;
    if (!ps.additive) flags |= gl::kFogged;
    const glm::vec4 params{0.0f, 1.0f, 0.0f, static_cast<float>(flags)};

    // Alpha-blended particles need their own back-to-front order; added ones do not care.
    static thread_local std::vector<const Particle*> order;
    // The buffer is kept between calls to reuse its memory. Its pointers refer to the particle
    // list of the previous call, so they must go first.
    order.clear();
    for (const Particle& p : ps.particles()) order.push_back(&p);
    if (!ps.additive) {
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return glm::dot(a->position - camPos, fwd) > glm::dot(b->position - camPos, fwd);
        });
    }
    stream3d.Begin(item.state);
    for (const Particle* p : order) {
        // Written as a negation so that a NaN size is skipped along with zero and negative ones.
        if (!(p->size > 0.0f)) continue;
        const glm::vec3 r = right * (p->size * 0.5f), u = up * (p->size * 0.5f);
        const glm::vec4 c = p->color.vec4();
        const auto base = static_cast<std::uint32_t>(stream3d.vertices.size());
        // Bottom left, top left, top right, bottom right: clockwise as the camera sees it,
        // matching the front face set in Flush3D. The uvs follow the same order, with t = 1 at the
        // bottom.
        const glm::vec3 corners[4] = {p->position - r - u, p->position - r + u, p->position + r + u,
                                      p->position + r - u};
        const glm::vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int k = 0; k < 4; ++k)
            stream3d.vertices.push_back({corners[k], -fwd, uvs[k], c, params, glm::vec3(0.0f)});
        stream3d.Quad(base);
    }
    stream3d.Close();
}

// Lays the text out in font pixels, reuses that layout while its key holds, then scales the glyph
// quads into the node's local space and on into the world.
void GlRenderer::Impl::AppendTextMesh(const Item& item) {
    const TextMesh& tm = *item.text;
    const int fontSize = std::clamp(tm.fontSize, 1, 512);
    gl::CachedText& cached = textCache[&tm];
    // The separator keeps text and size apart: without it "A1" at size 2 and "A" at size 12 would
    // both give "A12r". Colour, anchor and characterSize are left out because they are applied
    // after layout.
    std::string key = Cat(tm.text, '\x1f', fontSize, tm.bold ? "b" : "r");
    // A layout without glyphs is tried again on each call, even when the key matches.
    if (cached.key != key || cached.laid.glyphs.empty()) {
        const LayoutRun run{.text = tm.text, .color = glm::vec4(1.0f), .bold = tm.bold};
        cached.laid = layout->Layout(
            {&run, 1}, {.fontSize = static_cast<float>(fontSize), .align = TextAlign::UpperCenter});
        cached.key = std::move(key);
    }
    cached.frameUsed = frameCount;
    const LaidOutText& laid = cached.laid;
    // Ten layout pixels make one local unit when characterSize is 1.
    const float s = tm.characterSize / 10.0f;
    // The layout centres lines on x = 0; the box spans -width/2 .. width/2, y down from 0.
    const float ax = -laid.width * 0.5f + tm.anchor.x * laid.width;
    // Anchor y counts up from the bottom while the layout counts down from the top, hence the
    // flip. For a height of 40, anchor 1 gives 0 (top edge), 0.5 gives 20 and 0 gives 40.
    const float ay = (1.0f - tm.anchor.y) * laid.height;
    const glm::vec3 normal = glm::normalize(glm::vec3(item.world * glm::vec4(0, 0, -1, 0)));
    const glm::vec4 params{0.0f, 1.0f, 0.0f, static_cast<float>(gl::kGlyph | gl::kFogged)};

    auto emit = [&](glm::vec2 offset, glm::vec4 color) {
        for (const PositionedGlyph& g : laid.glyphs) {
            const AtlasGlyph a = glyphAtlas->Lookup(g.font, g.glyph, g.pixelSize);
            if (a.page < 0) continue;
            gl::DrawState st = item.state;
            // Glyphs on the same page merge; a change of page makes Begin open a new batch.
            st.glyphs = GlyphPage(a.page);
            stream3d.Begin(st);
            const float left = std::round(g.x) + a.bearing.x + offset.x;
            const float top = std::round(g.y) - a.bearing.y + offset.y;
            const float px[4] = {left, left, left + a.size.x, left + a.size.x};
            const float py[4] = {top + a.size.y, top, top, top + a.size.y};
            const glm::vec2 uvs[4] = {
                {a.uv.x, a.uv.w}, {a.uv.x, a.uv.y}, {a.uv.z, a.uv.y}, {a.uv.z, a.uv.w}};
            const auto base = static_cast<std::uint32_t>(stream3d.vertices.size());
            for (int k = 0; k < 4; ++k) {
                // Subtracting from ay turns the layout's downward y into upward local y: with ay
                // 20, py 5 and s 0.1 the corner sits 1.5 units above the origin.
                const glm::vec4 local{(px[k] - ax) * s, (ay - py[k]) * s, 0.0f, 1.0f};
                stream3d.vertices.push_back({glm::vec3(item.world * local), normal, uvs[k], color,
                                             params, glm::vec3(0.0f)});
            }
            stream3d.Quad(base);
            // Closed after each glyph, because the next Begin may open another batch and this
            // one's index count would then stay stale.
            stream3d.Close();
        }
    };
    if (tm.outlineColor.a > 0.0f) {
        // The outline grows with the font and is at least one layout pixel: size 48 gives 2, size
        // 12 gives 1. The diagonal steps of 0.7 keep nearly the same reach, about 0.99 of d.
        const float d = std::max(1.0f, std::round(fontSize / 24.0f));
        const glm::vec2 dirs[8] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                   {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
        glm::vec4 oc = tm.outlineColor;
        // The outline fades with the text: alpha 0.8 on a text of alpha 0.5 gives 0.4.
        oc.a *= tm.color.a;
        for (const glm::vec2& dir : dirs) emit(dir * d, oc);
    }
    // Added last so that the fill blends over the eight outline copies.
    emit({0.0f, 0.0f}, tm.color);
}

void GlRenderer::Impl::DrawCamera(Scene& scene, const Camera& camera) {
    // Kept between calls to reuse their memory, so they are emptied before each camera collects
    // its own items.
    static thread_local std::vector<Item> opaque, transparent;
    opaque.clear();
    transparent.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        CollectItems(*scene.root(i), camera, opaque, transparent);

    // Opaque: by queue, then by texture so batches stay long, then front to back.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.state.texture != b.state.texture) return a.state.texture < b.state.texture;
        return a.distance < b.distance;
    });
    // Stable, so items with equal queue and distance keep their tree order instead of swapping
    // between frames.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });

    // The stream is rebuilt for each camera, since culling, order and particle facing depend on
    // it.
    stream3d.Clear();
    // Only meshes can reach the opaque list, so no switch on the kind is needed here.
    for (const Item& item : opaque) AppendMesh(item);
    for (const Item& item : transparent) {
        switch (item.kind) {
            case Item::Kind::Mesh:
                AppendMesh(item);
                break;
            case Item::Kind::Particles:
                AppendParticles(item, camera);
                break;
            case Item::Kind::Text:
                AppendTextMesh(item);
                break;
        }
    }
    if (stream3d.batches.empty()) return;

    // The vertices are already in world space, so this one matrix serves all batches.
    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const RenderSettings& rs = RenderSettings::current();
    // The glUniform calls write to the program in use, so it has to be bound first.
    glUseProgram(scene3d.id);
    glUniformMatrix4fv(scene3d.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 camPos = camera.node().position(), fwd = camera.node().forward();
    glUniform3fv(scene3d.U("uCameraPos"), 1, glm::value_ptr(camPos));
    glUniform3fv(scene3d.U("uCameraForward"), 1, glm::value_ptr(fwd));
    glUniform3fv(scene3d.U("uLightDir"), 1, glm::value_ptr(kLightDir));
    glUniform3fv(scene3d.U("uLightColor"), 1, glm::value_ptr(kLightColor));
    glUniform3f(scene3d.U("uAmbient"), rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    const Fog& fog = rs.fog;
    glUniform3f(scene3d.U("uFogColor"), fog.color.r, fog.color.g, fog.color.b);
    // 0 means no fog; any mode other than Linear and Exponential falls through to 3.
    const float mode = !fog.enabled                       ? 0.0f
                       : fog.mode == FogMode::Linear      ? 1.0f
                       : fog.mode == FogMode::Exponential ? 2.0f
                                                          : 3.0f;
    glUniform4f(scene3d.U("uFog"), mode, fog.start, fog.end, fog.density);
    Flush3D();
}

void GlRenderer::Impl::Flush3D() {
    // Comes after all glyph lookups of this camera and before the draw that samples the pages.
    SyncGlyphPages();
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a blended surface lying exactly on an opaque one is not rejected.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise from outside, and the projection keeps handedness
    DrawStream(stream3d, vao3d, vbo3d, false);
    // Culling and depth testing are switched off again, so code that runs next does not inherit
    // them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace eng
