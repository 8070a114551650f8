/*
 * Paints procedural textures on the CPU from JSON descriptions. PatternTexture looks a description
 * up in a mutex-guarded cache; on a miss Pattern::FromJson reads it and the painting is put off in
 * a deferred texture. Paint then works out each texel on its own. Stripes, dots and faces are
 * signed distances that Coverage turns into a share of the pixel and Over lays on the background,
 * while checker and gradient mix the two colours directly.
 */
#include "engine/mesh/pattern.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/mesh/json_fields.h"

namespace eng {
namespace {

// Share of a pixel inside a shape, from its signed distance (negative inside) and the
// pixel's width in the same units.
float Coverage(float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }

// An approximate distance: the point is scaled to a unit circle and the result scaled back by the
// smaller radius. It is exact for equal radii and short along the longer axis: 0.01 above radii
// {0.048, 0.064} gives about 0.0075. The zero line is exact, so only the edge's softness varies.
float Ellipse(glm::vec2 p, glm::vec2 center, glm::vec2 radii) {
    glm::vec2 q = (p - center) / radii;
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}

float Circle(glm::vec2 p, glm::vec2 center, float r) { return glm::length(p - center) - r; }

// A stroke of width `thick` along an arc between angles a0 < a1 (radians), with round ends.
float Arc(glm::vec2 p, glm::vec2 center, float r, float a0, float a1, float thick) {
    // atan2 gives -pi..pi and nothing wraps here, so a0 and a1 must lie in that range. Outside the
    // span the nearer end point counts, which makes the round ends.
    glm::vec2 q = p - center;
    float a = std::atan2(q.y, q.x);
    if (a >= a0 && a <= a1) return std::abs(glm::length(q) - r) - thick * 0.5f;
    glm::vec2 e0 = center + r * glm::vec2(std::cos(a0), std::sin(a0));
    glm::vec2 e1 = center + r * glm::vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - thick * 0.5f;
}

// Straight-alpha "over".
glm::vec4 Over(glm::vec4 dst, glm::vec4 src, float coverage) {
    float sa = src.a * coverage;
    if (sa <= 0.0f) return dst;
    // Each colour is weighted by its own alpha, then divided by the resulting alpha to get back to
    // straight form. On an opaque background, a source of alpha 0.6 at full coverage gives a 60/40
    // mix with alpha 1.
    float oa = sa + dst.a * (1.0f - sa);
    glm::vec3 rgb =
        (glm::vec3(src) * sa + glm::vec3(dst) * dst.a * (1.0f - sa)) / std::max(oa, 1e-6f);
    return {rgb, oa};
}

float Fract(float x) { return x - std::floor(x); }

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A face in units where v runs 0..1 and u is stretched by the aspect, so circles stay round.
glm::vec4 FacePixel(const Pattern& p, glm::vec2 q, float pixel) {
    // Shrinking the coordinates enlarges the face; `pixel` shrinks with them so edges stay equally
    // sharp at any scale. Both 0 and the negative "unset" value mean scale 1.
    const float s = p.size > 0 ? p.size : 1.0f;
    q /= s;
    pixel /= s;
    const glm::vec4 white(1.0f);
    glm::vec4 c = p.color;
    for (float side : {-1.0f, 1.0f}) {
        // Soft cheeks under the eyes, drawn first so the eyes sit over nothing.
        c = Over(c, p.blush,
                 Coverage(Ellipse(q, {side * 0.205f, -0.045f}, {0.055f, 0.032f}), pixel * 8.0f));
    }
    for (float side : {-1.0f, 1.0f}) {
        glm::vec2 eye(side * 0.115f, 0.04f);
        c = Over(c, p.color2, Coverage(Ellipse(q, eye, {0.048f, 0.064f}), pixel));
        // The highlights are offset the same way in both eyes, not mirrored: the large one up and
        // right, the small one down and left, as if from one light.
        c = Over(c, white, Coverage(Circle(q, eye + glm::vec2(0.016f, 0.024f), 0.019f), pixel));
        c = Over(c, white, Coverage(Circle(q, eye + glm::vec2(-0.016f, -0.024f), 0.008f), pixel));
    }
    const float pi = glm::pi<float>();
    // The angles run through -pi/2, the lowest point of the circle, so the arc curves up at both
    // ends as a smile.
    c = Over(c, p.color2,
             Coverage(Arc(q, {0.0f, -0.02f}, 0.07f, -pi * 0.82f, -pi * 0.18f, 0.022f), pixel));
    return c;
}

}  // namespace

Pattern Pattern::FromJson(const Json& desc, std::string_view what) {
    Pattern p;
    if (!desc.is_object()) {
        Log::Warning(Cat(what,
                         ": a pattern must be an object like {\"kind\": \"stripes\", ...}, got ",
                         desc.dump(), "; using plain white"));
        return p;
    }
    mesh_json::Reader r{desc, Cat(what, ": pattern")};
    // Both lists are used by index: `kinds` must keep the order of Kind, and in `axes` 1 means
    // along u.
    static const char* const kinds[] = {"solid",    "stripes", "dots", "checker",
                                        "gradient", "face",    nullptr};
    static const char* const axes[] = {"v", "u", nullptr};
    int kind = 0, axis = 0;
    r.Choice("kind", kind, kinds);
    r.Choice("axis", axis, axes);
    p.kind = static_cast<Kind>(kind);
    p.alongU = axis == 1;
    r.Color("color", p.color);
    r.Color("color2", p.color2);
    r.Color("blush", p.blush);
    r.Integer("count", p.count, 1, 64);
    r.Integer("rows", p.rows, 1, 64);
    // The upper limit depends on the kind, so the kind must be read before this. The lower limit
    // keeps a description from giving the negative value that means "unset".
    r.Number("size", p.size, 0.0f, p.kind == Kind::Face ? 4.0f : 1.0f);
    r.Number("aspect", p.aspect, 0.1f, 10.0f);
    return p;
}

std::shared_ptr<Texture> Pattern::Paint(int side) const {
    auto tex = std::make_shared<Texture>();
    side = std::clamp(side, 1, 4096);
    tex->width = tex->height = side;
    tex->rgba.resize(static_cast<std::size_t>(side) * side * 4);
    tex->version = 1;

    const float texel = 1.0f / static_cast<float>(side);
    // With count 6 and aspect 2 this gives 3 rows, and cells of 2/6 by 1/3, so they are square. A
    // small count on a wide surface can round to 0, hence the floor of 1.
    const int rowCount =
        rows > 0 ? rows : std::max(1, static_cast<int>(std::lround(count / aspect)));
    // Cell sizes in "v units" (u scaled by the aspect), where shapes are round.
    const glm::vec2 cell(aspect / static_cast<float>(count), 1.0f / static_cast<float>(rowCount));
    // A texel is aspect * texel wide but texel high in these units; the mean of the two serves as
    // one edge width. Aspect 2 at 128 texels gives 1.5 / 128.
    const float pixel = 0.5f * (aspect + 1.0f) * texel;

    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Sampled at texel centres, with v flipped because row 0 is the top: of 4 rows, the
            // first has v = 0.875.
            const float u = (static_cast<float>(x) + 0.5f) * texel;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) * texel;
            glm::vec4 c = color;
            switch (kind) {
                case Kind::Solid:
                    break;
                case Kind::Stripes: {
                    const float t = Fract((alongU ? u : v) * static_cast<float>(count));
                    const float share = size >= 0 ? size : 0.5f;
                    // The stripe is centred in its period: a share of 0.5 covers t from 0.25 to
                    // 0.75. One texel is count * texel periods wide, which sets the edge softness
                    // below.
                    const float d = std::abs(t - 0.5f) - share * 0.5f;  // in periods
                    c = Over(c, color2, Coverage(d, static_cast<float>(count) * texel));
                    break;
                }
                case Kind::Dots: {
                    const float cv = v * static_cast<float>(rowCount);
                    const int row = static_cast<int>(std::floor(cv));
                    // Every other row shifts half a cell, so the dots sit in a tidy lattice.
                    const float cu = u * static_cast<float>(count) + ((row & 1) ? 0.5f : 0.0f);
                    // Offset from the cell's centre, in units where a dot is round. The half-cell
                    // shift moves only u, so `row` still comes from the unshifted v.
                    const glm::vec2 q((Fract(cu) - 0.5f) * cell.x, (Fract(cv) - 0.5f) * cell.y);
                    const float radius =
                        0.5f * (size >= 0 ? size : 0.6f) * std::min(cell.x, cell.y);
                    c = Over(c, color2, Coverage(glm::length(q) - radius, pixel));
                    break;
                }
                case Kind::Checker: {
                    // A smoothed square wave per axis; their product flips at every cell edge.
                    auto wave = [&](float coord, int n, float cellSize) {
                        const float t = coord * static_cast<float>(n);
                        const float f = Fract(t);
                        // Distance to the nearest cell edge; the wave falls to 0 there and is back
                        // at full strength half a pixel away. Where both axes have the same sign
                        // the product is positive and gives `color`, otherwise `color2`, with an
                        // even mix on the edge itself.
                        const float edge = std::min(f, 1.0f - f) * cellSize;
                        const float sign = (static_cast<int>(std::floor(t)) & 1) ? -1.0f : 1.0f;
                        return sign * std::clamp(2.0f * edge / pixel, 0.0f, 1.0f);
                    };
                    const float w = wave(u, count, cell.x) * wave(v, rowCount, cell.y);
                    c = glm::mix(color2, color, 0.5f + 0.5f * w);
                    break;
                }
                case Kind::Gradient:
                    c = glm::mix(color, color2, alongU ? u : v);
                    break;
                case Kind::Face:
                    // Moves the origin to the face's centre and stretches u by the aspect, the
                    // units FacePixel expects.
                    c = FacePixel(*this, {(u - 0.5f) * aspect, v - 0.55f}, pixel);
                    break;
            }
            std::uint8_t* px = &tex->rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = Byte(c.a);
        }
    return tex;
}

// FromJson runs here, not at painting time, so bad values are logged at once and the deferred
// painter holds its own Pattern, needing neither `desc` nor `what` later.
std::shared_ptr<Texture> PatternTexture(const Json& desc, std::string_view what) {
    if (!desc.is_object()) {
        Log::Warning(Cat(what, ": a pattern must be an object like {\"kind\": \"dots\", ...}, got ",
                         desc.dump(), "; no texture"));
        return nullptr;
    }
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    const std::string key = mesh_json::Canonical(desc).dump();
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Painted when first drawn: a headless run never paints one.
    auto tex = Texture::Deferred(
        Pattern::kTextureSize, Pattern::kTextureSize,
        [pattern = Pattern::FromJson(desc, what)] { return pattern.Paint(Pattern::kTextureSize); });
    std::lock_guard lock(mutex);
    // The lock was released after the lookup, so another thread may have added the same key;
    // emplace then keeps the earlier texture and this one is dropped.
    return cache.emplace(key, tex).first->second;
}

}  // namespace eng
