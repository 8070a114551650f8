/*
 * Renders a node's meshes to a texture on the CPU with an orthographic camera. PaintIcon moves
 * vertices and normals into view space, measures their extent and derives one scale and centre
 * that fit them into the canvas. Raster then draws the opaque meshes with a depth test, and the
 * see-through ones over them from far to near. Its canvas is larger than the icon by the
 * supersample factor and holds premultiplied colour, which Resolve averages down and turns back
 * into straight alpha.
 */
#include "engine/mesh/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

// A mesh put into view space: x right, y up, z away from the camera.
struct Prepared {
    const Mesh* mesh;
    const Material* material;
    // Runs parallel to mesh->vertices, as does normals, so one index serves all three.
    std::vector<glm::vec3> view;     // positions
    std::vector<glm::vec3> normals;  // view space, unit
    bool mirrored;                   // negative scale flips the winding
    float depth;                     // of the centre, for sorting see-through meshes
};

struct Light {
    glm::vec3 toLight;  // view space, unit
    glm::vec3 half;     // between toLight and the viewer
};

// Bilinear lookup in 0..1 colour. A missing texture or one with too few bytes reads as white,
// which leaves the material and vertex colours unchanged.
glm::vec4 Sample(const Texture* t, glm::vec2 uv) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<std::size_t>(t->width) * t->height * 4)
        return glm::vec4(1.0f);
    // Repeats like the GL sampler; rows run top to bottom with v = 1 at the top.
    const float fx = uv.x * static_cast<float>(t->width) - 0.5f;
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.125 hits texel 0
    // exactly, while u = 0 gives -0.5, an even mix of texels 3 and 0.
    const float fy = (1.0f - uv.y) * static_cast<float>(t->height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float ax = fx - x0f, ay = fy - y0f;
    // The % of a negative number is negative or zero in C++, so n is added and % taken again: -1
    // with n = 4 becomes 3.
    auto wrap = [](long long i, int n) { return static_cast<int>(((i % n) + n) % n); };
    const int x0 = wrap(static_cast<long long>(x0f), t->width),
              x1 = wrap(static_cast<long long>(x0f) + 1, t->width);
    const int y0 = wrap(static_cast<long long>(y0f), t->height),
              y1 = wrap(static_cast<long long>(y0f) + 1, t->height);
    auto texel = [&](int x, int y) {
        const std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * t->width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) * (1.0f / 255.0f);
    };
    return glm::mix(glm::mix(texel(x0, y0), texel(x1, y0), ax),
                    glm::mix(texel(x0, y1), texel(x1, y1), ax), ay);
}

// Straight RGBA of one lit fragment, as the Lit shader shades it (fog aside: icons have none).
glm::vec4 Shade(const Material& m, const Light& light, glm::vec3 n, glm::vec4 albedo) {
    glm::vec3 rgb(albedo);
    if (m.shader == ShaderKind::Lit) {
        // Interpolating between unit normals shortens them, which would dim the light terms.
        n = glm::normalize(n);
        const glm::vec3 toViewer(0.0f, 0.0f, -1.0f);
        // Sky-lit from above, a little darker from below, so the unlit side keeps its shape.
        const float ambient = 0.34f + 0.12f * n.y;
        const float diffuse = 0.68f * std::max(0.0f, glm::dot(n, light.toLight));
        const float specular =
            m.specular * std::pow(std::max(0.0f, glm::dot(n, light.half)), m.shininess);
        const float facing = std::max(0.0f, glm::dot(n, toViewer));
        // The rim grows towards the silhouette: 0 where the surface faces the viewer, 0.125 of
        // m.rim at facing 0.5, and the full value edge-on.
        const float rim = m.rim * std::pow(1.0f - facing, 3.0f);
        rgb = rgb * (ambient + diffuse) + glm::vec3(specular + rim * 0.6f);
    }
    // Emission is added outside the Lit branch, so it brightens the other shader kinds as well.
    rgb += glm::vec3(m.emission);
    return {glm::clamp(rgb, 0.0f, 1.0f), albedo.a};
}

// A square canvas of colour and depth samples. Draw may run many times and its order matters,
// since blended meshes are tested against the depth that opaque ones left behind.
class Raster {
public:
    Raster(int side, glm::vec4 background)
        : mSide(side),
          mColor(static_cast<std::size_t>(side) * side,
                 glm::vec4(glm::vec3(background) * background.a, background.a)),
          mDepth(static_cast<std::size_t>(side) * side, std::numeric_limits<float>::infinity()) {}

    // Draws the triangles of one mesh; see-through ones blend without writing depth.
    void Draw(const Prepared& p, const Light& light, float scale, glm::vec2 center, bool blended) {
        const Mesh& mesh = *p.mesh;
        const Material& mat = *p.material;
        const Texture* tex = mat.mainTexture.get();
        const float half = static_cast<float>(mSide) * 0.5f;
        // Puts center in the middle of the canvas and flips y, because rows run downwards. z
        // passes through unscaled for the depth test.
        auto toScreen = [&](glm::vec3 v) {
            return glm::vec3((v.x - center.x) * scale + half, half - (v.y - center.y) * scale, v.z);
        };
        // One or two leftover indices at the end form no triangle and are ignored.
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1],
                                i2 = mesh.indices[t + 2];
            // This check also covers the vertex and normal lookups below, as those arrays have the
            // same length as view.
            if (i0 >= p.view.size() || i1 >= p.view.size() || i2 >= p.view.size()) continue;
            // Front faces are clockwise seen from outside: their normal faces the camera (-z).
            glm::vec3 g = glm::cross(p.view[i1] - p.view[i0], p.view[i2] - p.view[i0]);
            // A mirrored mesh has its winding reversed, so there the triangles with g.z >= 0 are
            // the front faces.
            if ((g.z < 0.0f) == p.mirrored) continue;
            const glm::vec3 s0 = toScreen(p.view[i0]), s1 = toScreen(p.view[i1]),
                            s2 = toScreen(p.view[i2]);
            const float area = (s1.x - s0.x) * (s2.y - s0.y) - (s1.y - s0.y) * (s2.x - s0.x);
            // Triangles seen edge-on cover no area and would make the division below blow up.
            if (std::abs(area) < 1e-9f) continue;
            // The bounding box is cut to the canvas. For a triangle wholly outside, the start
            // passes the end and the loops do not run.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s0.x, s1.x, s2.x}))));
            const int x1 =
                std::min(mSide - 1, static_cast<int>(std::ceil(std::max({s0.x, s1.x, s2.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s0.y, s1.y, s2.y}))));
            const int y1 =
                std::min(mSide - 1, static_cast<int>(std::ceil(std::max({s0.y, s1.y, s2.y}))));
            const Vertex &v0 = mesh.vertices[i0], &v1 = mesh.vertices[i1], &v2 = mesh.vertices[i2];
            // The area keeps its sign, so the weights come out positive inside the triangle
            // whichever way it winds on screen.
            const float inv = 1.0f / area;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f,
                                py = static_cast<float>(y) + 0.5f;
                    // Barycentric weight of corner 0: it is 1 at s0 and 0 along the opposite edge.
                    // The weights sum to 1, so w2 is the remainder.
                    const float w0 = ((s1.x - px) * (s2.y - py) - (s1.y - py) * (s2.x - px)) * inv;
                    const float w1 = ((s2.x - px) * (s0.y - py) - (s2.y - py) * (s0.x - px)) * inv;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    const float z = w0 * s0.z + w1 * s1.z + w2 * s2.z;
                    const std::size_t at = static_cast<std::size_t>(y) * mSide + x;
                    // Smaller z is nearer. At equal depth the surface drawn first stays.
                    if (z >= mDepth[at]) continue;
                    const glm::vec2 uv = w0 * v0.uv + w1 * v1.uv + w2 * v2.uv;
                    const glm::vec4 vc = w0 * v0.color + w1 * v1.color + w2 * v2.color;
                    const glm::vec3 n =
                        w0 * p.normals[i0] + w1 * p.normals[i1] + w2 * p.normals[i2];
                    const glm::vec4 c = Shade(mat, light, n, mat.color * vc * Sample(tex, uv));
                    glm::vec4& dst = mColor[at];  // premultiplied
                    if (!blended) {
                        mDepth[at] = z;
                        // Alpha below 1 on an opaque pass still blends, as on screen.
                        dst = glm::vec4(glm::vec3(c) * c.a, c.a) + dst * (1.0f - c.a);
                    } else if (mat.shader == ShaderKind::Additive) {
                        dst += glm::vec4(glm::vec3(c) * c.a, 0.0f);
                        // Added light has no coverage of its own, so alpha rises to the brightest
                        // channel or the glow would vanish on a transparent background. Adding
                        // (0.6, 0.3, 0) to an empty sample gives alpha 0.6, which Resolve turns
                        // into the colour (1, 0.5, 0).
                        dst.a = std::max(dst.a, std::min(1.0f, std::max({dst.r, dst.g, dst.b})));
                    } else {
                        dst = glm::vec4(glm::vec3(c) * c.a, c.a) + dst * (1.0f - c.a);
                    }
                }
        }
    }

    // Box-filters `ss`² samples per pixel into straight-alpha RGBA8.
    std::shared_ptr<Texture> Resolve(int size, int ss) const {
        auto tex = std::make_shared<Texture>();
        tex->width = tex->height = size;
        tex->version = 1;
        tex->rgba.resize(static_cast<std::size_t>(size) * size * 4);
        const float norm = 1.0f / static_cast<float>(ss * ss);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples are capped at 1 before averaging, because additive blending can push
                // them higher and one of them would then outweigh its neighbours.
                glm::vec4 sum(0.0f);
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx)
                        sum += glm::min(
                            mColor[static_cast<std::size_t>(y * ss + sy) * mSide + (x * ss + sx)],
                            1.0f);
                sum *= norm;
                // Dividing by alpha undoes the premultiplication, so edges keep their colour. If
                // opaque red covers 4 of 9 samples, the sum is (4/9, 0, 0, 4/9) and the pixel
                // becomes full red with alpha byte 113.
                const glm::vec3 rgb = sum.a > 1e-6f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
                std::uint8_t* out = &tex->rgba[(static_cast<std::size_t>(y) * size + x) * 4];
                for (int k = 0; k < 3; ++k)
                    out[k] =
                        static_cast<std::uint8_t>(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f + 0.5f);
                out[3] = static_cast<std::uint8_t>(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        return tex;
    }

private:
    int mSide;
    std::vector<glm::vec4> mColor;
    std::vector<float> mDepth;
};

}  // namespace

std::shared_ptr<Texture> PaintIcon(const Node& root, const IconOptions& options) {
    if (options.size < 8 || options.size > 2048) {
        Log::Warning(Cat("PaintIcon(", root.name(), "): size ", options.size,
                         " is outside 8..2048; no icon"));
        return nullptr;
    }
    // The canvas side is size times ss, so memory and work grow with the square of both. The
    // defaults of 256 and 3 give 768 a side, or 589,824 samples.
    const int ss = std::clamp(options.supersample, 1, 8);
    // The upper limit keeps 1 - 2 * margin at 0.1 or more, so the scale below stays positive.
    const float margin = std::clamp(options.margin, 0.0f, 0.45f);

    // Camera frame: looking along the view direction, world up kept up where it can be.
    glm::vec3 forward = glm::length(options.viewDirection) > 1e-6f
                            ? glm::normalize(options.viewDirection)
                            : glm::vec3(0.0f, 0.0f, 1.0f);
    // When looking almost straight up or down, world up is nearly parallel to forward and their
    // cross product would vanish, so z takes its place.
    glm::vec3 upHint =
        std::abs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(upHint, forward));  // left-handed
    const glm::vec3 up = glm::cross(forward, right);
    // The three axes are unit length and perpendicular, so the transpose is the inverse and its
    // rows project a world vector onto right, up and forward.
    const glm::mat3 toView = glm::transpose(glm::mat3(right, up, forward));

    std::vector<MeshFilter*> filters;
    root.GetComponentsInChildren(filters);
    static const Material kDefault;
    std::vector<Prepared> meshes;
    std::vector<Texture*> paintedHere;
    // Starting inverted lets the first vertex set both corners.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (MeshFilter* f : filters) {
        const MeshRenderer* r = f->node().GetComponent<MeshRenderer>();
        if (!f->mesh || f->mesh->vertices.empty() || !r || !r->enabled()) continue;
        const glm::mat4 world = f->node().WorldMatrix();
        const glm::mat3 linear(world);
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale. toView
        // is a pure rotation and needs no such treatment.
        const glm::mat3 normalMatrix = toView * glm::transpose(glm::inverse(linear));
        Prepared p{f->mesh.get(),
                   r->sharedMaterial ? r->sharedMaterial.get() : &kDefault,
                   {},
                   {},
                   glm::determinant(linear) < 0.0f,
                   0.0f};
        // Patterns are painted when first wanted, here or by the renderer; those painted for
        // the icon alone go again once it is done.
        if (Texture* t = p.material->mainTexture.get(); t && !t->painted()) {
            t->Pixels();
            // Textures that were painted before this call are not listed, so they keep their
            // pixels.
            paintedHere.push_back(t);
        }
        p.view.reserve(p.mesh->vertices.size());
        p.normals.reserve(p.mesh->vertices.size());
        glm::vec3 sum(0.0f);
        for (const Vertex& v : p.mesh->vertices) {
            glm::vec3 pv = toView * glm::vec3(world * glm::vec4(v.position, 1.0f));
            glm::vec3 nv = normalMatrix * v.normal;
            p.view.push_back(pv);
            // A normal of no length cannot be normalized, so it is pointed at the viewer.
            p.normals.push_back(glm::length(nv) > 1e-12f ? glm::normalize(nv)
                                                         : glm::vec3(0, 0, -1));
            lo = glm::min(lo, glm::vec2(pv));
            hi = glm::max(hi, glm::vec2(pv));
            sum += pv;
        }
        // The mean z of the vertices. The division is sound because meshes without vertices were
        // skipped above.
        p.depth = sum.z / static_cast<float>(p.view.size());
        meshes.push_back(std::move(p));
    }
    if (meshes.empty()) {
        Log::Warning(Cat("PaintIcon(", root.name(),
                         "): no MeshFilter with a mesh and a MeshRenderer under it; no icon"));
        return nullptr;
    }

    // Fit what the camera sees of the model, not its axis-aligned box, into the square.
    const int side = options.size * ss;
    // The lower bound keeps a model that projects to a single point from dividing by zero.
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
    // The longer side fills what the margins leave. With side 768, margin 0.08 and an extent of 2
    // by 1, the scale is 322.56, so the model spans about 645 samples with 61 free at either end.
    const float scale =
        static_cast<float>(side) * (1.0f - 2.0f * margin) / std::max(extent.x, extent.y);
    const glm::vec2 center = (lo + hi) * 0.5f;

    // Light from over the viewer's left shoulder: the three-quarter look of shop pictures.
    Light light;
    light.toLight = glm::normalize(glm::vec3(-0.5f, 0.55f, -0.7f));
    light.half = glm::normalize(light.toLight + glm::vec3(0.0f, 0.0f, -1.0f));

    Raster raster(side, options.background);
    // Points into meshes, which must not grow or be reordered from here on.
    std::vector<const Prepared*> blended;
    for (const Prepared& p : meshes) {
        if (p.material->shader == ShaderKind::Transparent ||
            p.material->shader == ShaderKind::Additive)
            blended.push_back(&p);
        else
            raster.Draw(p, light, scale, center, false);
    }
    // Farthest first, since blending over depends on order. The order is between whole meshes;
    // triangles within one follow their indices.
    std::sort(blended.begin(), blended.end(),
              [](const Prepared* a, const Prepared* b) { return a->depth > b->depth; });
    for (const Prepared* p : blended) raster.Draw(*p, light, scale, center, true);
    auto icon = raster.Resolve(options.size, ss);
    // Has to wait until drawing is done, because Sample reads the texture's bytes directly.
    for (Texture* t : paintedHere) t->DropPixels();
    return icon;
}

}  // namespace eng
