/*
 * Turns shapes, paints and masks into pixels. A shape is a closure giving a signed distance, plus
 * a box around it; combining shapes wraps copies of their closures in a new one. Drawing walks the
 * pixels of that box, turns distance into coverage, asks the paint for a colour and blends it into
 * a premultiplied float buffer, so later calls lie over earlier ones. Masks are blurred or
 * thickened apart from the buffer, each step returning a new mask, and join it through DrawMask.
 * Export divides the alpha out again and rounds to bytes, leaving the painter usable for more
 * drawing.
 */
#include "game/art/picture_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace {

// Bounds the memory: at 4096 by 4096 the four floats per pixel already take 256 MiB.
constexpr int kMaxSide = 4096;
constexpr float kFar = 1e9f;
constexpr float kPi = 3.14159265358979f;

// Boxes are min x, min y, max x, max y.
glm::vec4 Union(const glm::vec4& a, const glm::vec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// Boxes that do not meet give a min above the max. That is allowed: the loops in DrawClipped then
// find no pixels, or the distances reject them.
glm::vec4 Intersection(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The fade is centred on the edge: half coverage at distance 0, full at -soft / 2, none at soft /
// 2. With soft = 10, a point 2 pixels outside gets 0.5 - 0.2 = 0.3. The floor on `soft` avoids a
// division by zero and gives a hard edge.
float Coverage01(float distance, float soft) {
    return std::clamp(0.5f - distance / std::max(soft, 1e-3f), 0.0f, 1.0f);
}

}  // namespace

// Bits above the lowest 24 are ignored, so an alpha byte packed into the number has no effect.
glm::vec4 Rgb(std::uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha};
}

// The clamp is what keeps gradients flat beyond their two ends. Alpha is mixed like the other
// channels.
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

// ---- Shape ----

Shape::Shape(Distance distance, glm::vec4 bounds)
    : mDistance(std::move(distance)), mBounds(bounds) {}

Shape Shape::Circle(glm::vec2 c, float r) {
    return Shape([c, r](glm::vec2 p) { return glm::length(p - c) - r; },
                 {c.x - r, c.y - r, c.x + r, c.y + r});
}

Shape Shape::Ellipse(glm::vec2 c, glm::vec2 radii) {
    // A zero or negative radius would divide by zero below.
    const glm::vec2 r = glm::max(radii, glm::vec2(1e-3f));
    // Scaled circle distance: exact on the axes, close enough elsewhere for a 1-pixel edge.
    return Shape(
        [c, r](glm::vec2 p) {
            const glm::vec2 q = (p - c) / r;
            // 1 on the rim, less inside. Dividing k - 1 by the length of its gradient turns it
            // back into pixels: with radii 46 and 32, a point 56 to the right gives k = 1.217 and
            // 0.217 * 46 = 10.
            const float k = glm::length(q);
            // The gradient is undefined at the centre; the nearest rim point there is one smaller
            // radius away.
            if (k < 1e-6f) return -std::min(r.x, r.y);
            const glm::vec2 grad = q / (r * k);
            return (k - 1.0f) / std::max(glm::length(grad), 1e-6f);
        },
        {c.x - r.x, c.y - r.y, c.x + r.x, c.y + r.y});
}

Shape Shape::RoundedRect(glm::vec2 min, glm::vec2 max, float radius) {
    const glm::vec2 c = (min + max) * 0.5f;
    // Corners may be given in either order, because only the centre and the absolute size are
    // used.
    const glm::vec2 half = glm::abs(max - min) * 0.5f;
    // A radius beyond half the shorter side would make the corner arcs overlap; clamped, the shape
    // becomes a pill or a circle.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return Shape(
        [c, half, r](glm::vec2 p) {
            // Position relative to the centre of the corner's arc, folded into one quadrant.
            // Outside, the positive part measures the distance; inside, the larger negative part
            // does. For halves 98 and 96 with radius 18, the centre gives -78 - 18 = -96, the way
            // to the nearest side.
            const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
                   r;
        },
        {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y});
}

Shape Shape::Polygon(std::vector<glm::vec2> v) {
    if (v.size() < 3) return Shape();
    // Starts inside out, so the first corner replaces all four values.
    glm::vec4 b{kFar, kFar, -kFar, -kFar};
    for (const auto& p : v) b = Union(b, {p.x, p.y, p.x, p.y});
    return Shape(
        [v = std::move(v)](glm::vec2 p) {
            // Distance to the nearest edge, sign from the crossing count (inside < 0).
            float d = glm::dot(p - v[0], p - v[0]);
            bool inside = false;
            // `j` trails `i` and starts at the last corner, so the closing edge is included.
            for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                const glm::vec2 e = v[j] - v[i];
                const glm::vec2 w = p - v[i];
                // A repeated corner makes an edge of length zero; the floor avoids 0 / 0.
                const float len2 = std::max(glm::dot(e, e), 1e-12f);
                // Clamping the projection to 0..1 measures to the end corner when the nearest
                // point of the line lies past the edge.
                const glm::vec2 q = w - e * std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f);
                d = std::min(d, glm::dot(q, q));
                // Counts an edge only when its ends lie on different sides of the row. The strict
                // comparison counts a corner shared by two edges once, and level edges drop out
                // before the division by their height.
                if ((v[i].y > p.y) != (v[j].y > p.y) &&
                    p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                    inside = !inside;
            }
            return inside ? -std::sqrt(d) : std::sqrt(d);
        },
        b);
}

Shape Shape::Capsule(glm::vec2 a, glm::vec2 b, float r) {
    return Shape(
        [a, b, r](glm::vec2 p) {
            const glm::vec2 e = b - a;
            // With a equal to b this is 0 and the capsule becomes a circle.
            const float t =
                std::clamp(glm::dot(p - a, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
            return glm::length(p - a - e * t) - r;
        },
        {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
         std::max(a.y, b.y) + r});
}

Shape Shape::Star(glm::vec2 c, int points, float outer, float inner) {
    points = std::max(points, 3);
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is up because y grows downwards. Five points give ten
        // corners 36 degrees apart, even ones on `outer`, odd ones on `inner`.
        const float angle = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + glm::vec2(std::cos(angle), std::sin(angle)) * r);
    }
    return Polygon(std::move(v));
}

Shape Shape::operator|(const Shape& o) const {
    // An empty shape reports distance 1e9 but a box at the origin, so merging it would stretch the
    // bounds for nothing.
    if (empty()) return o;
    if (o.empty()) return *this;
    return Shape([a = *this, b = o](glm::vec2 p) { return std::min(a.distance(p), b.distance(p)); },
                 Union(mBounds, o.mBounds));
}

// empty() means there is no distance function, not that no area is left: two shapes that do not
// touch give a result that is not empty() yet covers no pixels.
Shape Shape::operator&(const Shape& o) const {
    if (empty() || o.empty()) return Shape();
    return Shape([a = *this, b = o](glm::vec2 p) { return std::max(a.distance(p), b.distance(p)); },
                 Intersection(mBounds, o.mBounds));
}

// The box stays that of the left side, since cutting cannot enlarge it.
Shape Shape::operator-(const Shape& o) const {
    if (empty() || o.empty()) return *this;
    return Shape(
        [a = *this, b = o](glm::vec2 p) { return std::max(a.distance(p), -b.distance(p)); },
        mBounds);
}

// Moves the sample point the opposite way instead of touching the wrapped shape.
Shape Shape::Moved(glm::vec2 by) const {
    if (empty()) return *this;
    return Shape([a = *this, by](glm::vec2 p) { return a.distance(p - by); },
                 mBounds + glm::vec4(by, by));
}

Shape Shape::Grown(float by) const {
    if (empty()) return *this;
    return Shape([a = *this, by](glm::vec2 p) { return a.distance(p) - by; },
                 mBounds + glm::vec4(-by, -by, by, by));
}

// Taking the absolute distance folds the inside onto the outside, so the band reaches half the
// width to each side.
Shape Shape::Outline(float width) const {
    if (empty()) return *this;
    const float h = width * 0.5f;
    return Shape([a = *this, h](glm::vec2 p) { return std::abs(a.distance(p)) - h; },
                 mBounds + glm::vec4(-h, -h, h, h));
}

// ---- Paint ----

Paint Paint::Solid(glm::vec4 colour) { return {.kind = Kind::Solid, .from = colour, .to = colour}; }

Paint Paint::Linear(glm::vec2 a, glm::vec4 ca, glm::vec2 b, glm::vec4 cb) {
    return {.kind = Kind::Linear, .from = ca, .to = cb, .start = a, .end = b};
}

Paint Paint::Vertical(float top, glm::vec4 ct, float bottom, glm::vec4 cb) {
    return Linear({0.0f, top}, ct, {0.0f, bottom}, cb);
}

// The radius travels in end.x, where At reads it back.
Paint Paint::Radial(glm::vec2 c, float radius, glm::vec4 inner, glm::vec4 outer) {
    return {.kind = Kind::Radial, .from = inner, .to = outer, .start = c, .end = {radius, 0.0f}};
}

glm::vec4 Paint::At(glm::vec2 p) const {
    switch (kind) {
        case Kind::Solid:
            return from;
        case Kind::Linear: {
            const glm::vec2 e = end - start;
            const float len2 = glm::dot(e, e);
            // The projection on the line from start to end; movement across that line does not
            // change the colour. Equal ends give the first stop.
            return Mix(from, to, len2 > 1e-12f ? glm::dot(p - start, e) / len2 : 0.0f);
        }
        case Kind::Radial:
            // Without a usable radius the whole plane counts as beyond the rim and takes the outer
            // colour.
            return Mix(from, to, end.x > 1e-6f ? glm::length(p - start) / end.x : 1.0f);
    }
    return from;
}

// ---- Coverage ----

float Coverage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return value[static_cast<std::size_t>(y) * width + x];
}

Coverage Coverage::Blurred(int radius) const {
    Coverage out = *this;
    if (radius <= 0 || width <= 0 || height <= 0) return out;
    std::vector<float> tmp(value.size());
    // Divides by the full window even near the border, where part of it is missing, so ink there
    // fades as if zeros lay outside.
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    // Horizontal then vertical running sums; values past the edge count as zero.
    auto pass = [&](std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
        const int lines = horizontal ? height : width;
        const int len = horizontal ? width : height;
        for (int l = 0; l < lines; ++l) {
            auto idx = [&](int i) {
                return horizontal ? static_cast<std::size_t>(l) * width + i
                                  : static_cast<std::size_t>(i) * width + l;
            };
            float sum = 0.0f;
            // Fills the window for the first pixel; the positions left of it do not exist.
            for (int i = 0; i <= std::min(radius, len - 1); ++i) sum += src[idx(i)];
            for (int i = 0; i < len; ++i) {
                dst[idx(i)] = sum * scale;
                // Slides the window by one: with radius 2, going from i = 3 to 4 adds pixel 6 and
                // drops pixel 1. The cost per pixel is the same for any radius.
                if (i + radius + 1 < len) sum += src[idx(i + radius + 1)];
                if (i - radius >= 0) sum -= src[idx(i - radius)];
            }
        }
    };
    // Each round ends back in out.value. Source and target must differ, because the sum still
    // subtracts pixels already passed. Ink spreads up to 3 * radius pixels, so leave that much
    // margin to keep it from being cut.
    for (int k = 0; k < 3; ++k) {
        pass(out.value, tmp, true);
        pass(tmp, out.value, false);
    }
    return out;
}

namespace {

// Squared distance transform of one row or column (Felzenszwalb and Huttenlocher): `f` holds
// 0 at ink and kNoInk elsewhere; `d` gets the squared distance to the nearest ink. Doubles:
// the far value must stay exact next to squared pixel distances.
constexpr double kNoInk = 1e10;

// Each position q carries a parabola of height f[q]; the result is the lowest curve at each point.
// `v` keeps the positions of the curves that are lowest somewhere, and z[k] to z[k + 1] is where
// curve k wins. Needs n of at least 1, and room for n + 1 values in `z`.
void Transform1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                 std::vector<double>& z, int n) {
    // Where the curves of q and r cross; they must differ. Two ink pixels at 0 and 4 meet at 16 /
    // 8 = 2, halfway.
    auto meet = [&](int q, int r) {
        return ((f[q] + double(q) * q) - (f[r] + double(r) * r)) / (2.0 * (q - r));
    };
    int k = 0;
    v[0] = 0;
    // Lies below any crossing, so the popping loop stops at the first curve and `k` cannot go
    // negative.
    z[0] = -1e300;
    z[1] = 1e300;
    for (int q = 1; q < n; ++q) {
        // If the new curve crosses the last one before that one's range begins, the last one is
        // never lowest and is dropped.
        double s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e300;
    }
    // The ranges are in ascending order, so one forward walk serves all positions.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        const double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

}  // namespace

Coverage Coverage::Dilated(float radius) const {
    Coverage out = *this;
    // Written as a negation so that a NaN radius also returns the plain copy.
    if (!(radius > 0.0f) || width <= 0 || height <= 0) return out;
    // The scratch arrays serve both columns and rows, so they take the longer side.
    const int n = std::max(width, height);
    std::vector<double> f(n), d(n), z(n + 1), dist(value.size());
    std::vector<int> v(n);
    for (int x = 0; x < width; ++x) {
        // Pixels under half coverage do not count as ink for the distance.
        for (int y = 0; y < height; ++y) f[y] = at(x, y) >= 0.5f ? 0.0 : kNoInk;
        Transform1D(f, d, v, z, height);
        for (int y = 0; y < height; ++y) dist[static_cast<std::size_t>(y) * width + x] = d[y];
    }
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        // The column pass left squared vertical distances here; the row pass adds the squared
        // horizontal part, giving the true squared distance.
        for (int x = 0; x < width; ++x) f[x] = dist[row + x];
        Transform1D(f, d, v, z, width);
        for (int x = 0; x < width; ++x) {
            // Measured from the ink's edge rather than its pixel centres: half a pixel less.
            const float e = static_cast<float>(std::sqrt(d[x])) - 0.5f;
            // With radius 3, a pixel 3 away from ink is fully covered, one at 3.61 gets 0.39 and
            // one at 4 gets none.
            const float grown = std::clamp(radius + 0.5f - e, 0.0f, 1.0f);
            // Keeps the faint edge pixels that the half-coverage test ignored.
            out.value[row + x] = std::max(value[row + x], grown);
        }
    }
    return out;
}

// ---- PicturePainter ----

PicturePainter::PicturePainter(int width, int height) {
    const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
    if (w != width || h != height)
        eng::Log::Warning(eng::Cat("pictures: size ", width, "x", height, " clamped to ", w, "x", h,
                                   " (sides are 1..", kMaxSide, ")"));
    mWidth = w;
    mHeight = h;
    // Starts fully transparent.
    mPixels.assign(static_cast<std::size_t>(w) * h * 4, 0.0f);
}

// Source-over blending: `c` comes in straight and is multiplied by its alpha here. Two layers of
// 0.5 over nothing give alpha 0.75. The position is not checked, so callers must stay inside the
// picture.
void PicturePainter::Blend(int x, int y, const glm::vec4& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* d = &mPixels[(static_cast<std::size_t>(y) * mWidth + x) * 4];
    d[0] = c.r * a + d[0] * (1 - a);
    d[1] = c.g * a + d[1] * (1 - a);
    d[2] = c.b * a + d[2] * (1 - a);
    d[3] = a + d[3] * (1 - a);
}

void PicturePainter::Draw(const Shape& shape, const Paint& paint, float soft) {
    DrawClipped(shape, Shape(), paint, soft);
}

void PicturePainter::DrawClipped(const Shape& shape, const Shape& clip, const Paint& paint,
                                 float soft) {
    // An empty shape draws nothing, while an empty clip means no limit at all.
    if (shape.empty()) return;
    // The fade reaches soft / 2 past the edge, so the box has to be widened or shadows would end
    // in straight cuts.
    const float pad = std::max(soft, 1.0f);
    glm::vec4 b = shape.bounds() + glm::vec4(-pad, -pad, pad, pad);
    if (!clip.empty()) b = Intersection(b, clip.bounds() + glm::vec4(-1, -1, 1, 1));
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y)));
    // Exclusive end, held to the picture's size; together with the lower limits it keeps Blend's
    // index in range.
    const int x1 = std::min(mWidth, static_cast<int>(std::ceil(b.z)) + 1);
    const int y1 = std::min(mHeight, static_cast<int>(std::ceil(b.w)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            float c = Coverage01(shape.distance(p), soft);
            if (c <= 0.0f) continue;
            // The clip's edge is always one pixel wide, however soft the shape is.
            if (!clip.empty()) c *= Coverage01(clip.distance(p), 1.0f);
            Blend(x, y, paint.At(p), c);
        }
    }
}

// `at` may be negative or reach past the picture; those pixels are skipped. The paint is sampled
// in picture coordinates, so a gradient does not move along with the mask.
void PicturePainter::DrawMask(const Coverage& mask, glm::ivec2 at, const Paint& paint,
                              const Shape& clip) {
    for (int my = 0; my < mask.height; ++my) {
        const int y = at.y + my;
        if (y < 0 || y >= mHeight) continue;
        for (int mx = 0; mx < mask.width; ++mx) {
            const int x = at.x + mx;
            if (x < 0 || x >= mWidth) continue;
            float c = mask.value[static_cast<std::size_t>(my) * mask.width + mx];
            if (c <= 0.0f) continue;
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            if (!clip.empty()) c *= Coverage01(clip.distance(p), 1.0f);
            Blend(x, y, paint.At(p), c);
        }
    }
}

// Blends like the other calls, so a translucent paint lets earlier content show through.
void PicturePainter::Fill(const Paint& paint) {
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) Blend(x, y, paint.At({x + 0.5f, y + 0.5f}), 1.0f);
}

glm::vec4 PicturePainter::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return glm::vec4(0.0f);
    const float* p = &mPixels[(static_cast<std::size_t>(y) * mWidth + x) * 4];
    // Avoids dividing by zero where nothing was painted.
    if (p[3] <= 0.0f) return glm::vec4(0.0f);
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

eng::ImageRgba PicturePainter::ToImage() const {
    eng::ImageRgba image;
    image.width = mWidth;
    image.height = mHeight;
    image.rgba.resize(mPixels.size());
    for (std::size_t i = 0; i < mPixels.size(); i += 4) {
        const float a = std::clamp(mPixels[i + 3], 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication: a stored 0.25 at alpha 0.5 becomes 0.5, byte 128.
            // Fully transparent pixels come out black.
            const float straight = a > 0.0f ? mPixels[i + k] / a : 0.0f;
            image.rgba[i + k] =
                static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
        }
        image.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
    return image;
}

std::shared_ptr<eng::Texture> PicturePainter::ToTexture() const {
    auto texture = std::make_shared<eng::Texture>();
    eng::ImageRgba image = ToImage();
    texture->width = image.width;
    texture->height = image.height;
    // The bytes are moved, not copied; `image` is a local that is not read again.
    texture->rgba = std::move(image.rgba);
    return texture;
}

glm::vec4 TexturePixel(const eng::Texture& t, int x, int y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return glm::vec4(0.0f);
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    // Guards against a buffer shorter than the stated size, such as a texture without pixels.
    if (i + 3 >= t.rgba.size()) return glm::vec4(0.0f);
    return glm::vec4(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]) / 255.0f;
}

// Copies the pixels and leaves the texture as it was.
eng::ImageRgba TextureToImage(const eng::Texture& t) {
    eng::ImageRgba image;
    image.width = t.width;
    image.height = t.height;
    image.rgba = t.rgba;
    return image;
}
