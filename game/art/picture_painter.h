#pragma once
// A small 2D painter for the game's generated pictures: shapes as signed distance functions
// (negative inside, in pixels), filled with solid colours or gradients. Edges are covered by
// distance, so every edge is anti-aliased; a wider `soft` band gives blurred shadows and glows.
// Pixel centres sit at (x + 0.5, y + 0.5); y grows downwards.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/image/image_rgba.h"
#include "engine/resources/sprite.h"

// 0xRRGGBB with an alpha, straight, 0..1.
glm::vec4 Rgb(std::uint32_t rgb, float alpha = 1.0f);
// Mixes two straight colours; t clamped to 0..1.
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t);

// A region of the picture. Build with the factories and combine; copying is cheap.
class Shape {
public:
    using Distance = std::function<float(glm::vec2)>;

    Shape() = default;
    // `bounds` (min x, min y, max x, max y) encloses every point with distance <= 0.
    Shape(Distance distance, glm::vec4 bounds);

    static Shape Circle(glm::vec2 centre, float radius);
    static Shape Ellipse(glm::vec2 centre, glm::vec2 radii);
    static Shape RoundedRect(glm::vec2 min, glm::vec2 max, float radius);
    // Any simple polygon, either winding; fewer than three points give an empty shape.
    static Shape Polygon(std::vector<glm::vec2> points);
    // A thick line from a to b with round ends.
    static Shape Capsule(glm::vec2 a, glm::vec2 b, float radius);
    // A regular star: `points` tips on `outer`, the notches on `inner`, first tip straight up.
    static Shape Star(glm::vec2 centre, int points, float outer, float inner);

    Shape operator|(const Shape& other) const;  // union
    Shape operator&(const Shape& other) const;  // intersection
    Shape operator-(const Shape& other) const;  // this without other
    Shape Moved(glm::vec2 by) const;
    // Grown outwards by `by` pixels (negative shrinks); corners round off.
    Shape Grown(float by) const;
    // A band `width` pixels wide centred on the outline.
    Shape Outline(float width) const;

    float distance(glm::vec2 p) const { return mDistance ? mDistance(p) : 1e9f; }
    const glm::vec4& bounds() const { return mBounds; }
    bool empty() const { return !mDistance; }

private:
    Distance mDistance;
    glm::vec4 mBounds{0.0f};
};

// The colour a shape is filled with at a point: one colour or a two-stop gradient.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    glm::vec4 from{1.0f};   // straight RGBA: the colour, or the gradient's first stop
    glm::vec4 to{1.0f};     // the gradient's last stop
    glm::vec2 start{0.0f};  // Linear: where `from` is; Radial: the centre
    glm::vec2 end{0.0f};    // Linear: where `to` is; Radial: x is the radius

    static Paint Solid(glm::vec4 colour);
    static Paint Linear(glm::vec2 a, glm::vec4 colourA, glm::vec2 b, glm::vec4 colourB);
    static Paint Vertical(float top, glm::vec4 colourTop, float bottom, glm::vec4 colourBottom);
    static Paint Radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
    glm::vec4 At(glm::vec2 p) const;
};

// Per-pixel coverage 0..1 (a text's ink, a blurred silhouette).
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<float> value;  // width * height, rows top to bottom

    float at(int x, int y) const;  // 0 outside
    // Box blur run three times (close to a gaussian of sigma ~ radius / 1.7).
    Coverage Blurred(int radius) const;
    // Grown by `radius` pixels all round (round corners, anti-aliased edge), through a
    // distance transform: the cost does not grow with the radius. Keep `radius` pixels of room
    // at the mask's edges.
    Coverage Dilated(float radius) const;
};

class PicturePainter {
public:
    // Sides outside 1..4096 are clamped (logged).
    PicturePainter(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Paints `paint` over the picture where `shape` is, its edge faded over `soft` pixels.
    void Draw(const Shape& shape, const Paint& paint, float soft = 1.0f);
    // As Draw, limited to where `clip` is (its edge anti-aliased too).
    void DrawClipped(const Shape& shape, const Shape& clip, const Paint& paint, float soft = 1.0f);
    // Paints `paint` through a coverage mask whose top-left lands on `at`; `clip` may be empty.
    void DrawMask(const Coverage& mask, glm::ivec2 at, const Paint& paint,
                  const Shape& clip = Shape());
    void Fill(const Paint& paint);

    // Straight alpha, 8 bits per channel.
    eng::ImageRgba ToImage() const;
    std::shared_ptr<eng::Texture> ToTexture() const;
    // Straight alpha of one pixel, 0..1 (tests and checks).
    glm::vec4 Pixel(int x, int y) const;

private:
    void Blend(int x, int y, const glm::vec4& straight, float coverage);

    int mWidth;
    int mHeight;
    std::vector<float> mPixels;  // premultiplied RGBA
};

// Straight-alpha pixel of a texture, 0..1; zero outside.
glm::vec4 TexturePixel(const eng::Texture& texture, int x, int y);
eng::ImageRgba TextureToImage(const eng::Texture& texture);
