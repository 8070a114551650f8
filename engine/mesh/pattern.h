#pragma once
// Procedural textures that give models their looks (ball skins, platform tops), drawn on the
// CPU with anti-aliased edges. They carry their own colours: the material colour multiplies
// them, so leave it white. Rows run top to bottom and v = 1 is the top row, as primitives'
// UVs expect (v grows upwards on the model).
//
//   {"kind": "stripes", "color": "#FFFFFF", "color2": "#E83F6F", "count": 6, "axis": "v", "size":
//   0.5}
//   {"kind": "face", "color": "#FFD23F"}
//
// kind     solid | stripes | dots | checker | gradient | face            (default solid)
// color    background, "#RRGGBB[AA]"                                    (default #FFFFFF)
// color2   stripes, dots, checker squares, gradient end, face features  (default #2B2B2B)
// count    stripes / dots / squares along u, 1..64                      (default 6)
// rows     dots / squares along v                                       (default count / aspect)
// axis     "u" stripes run round the model, varying along u; "v" bands stack up it
//          (default "v"); the gradient runs from color at 0 to color2 at 1 along it
// size     stripes: share of each period in color2 (0..1, default 0.5); dots: diameter as a
//          share of a cell (default 0.6); face: scale of the face (default 1)
// aspect   width of the surface in u over its height in v: 2 on a sphere (u goes all round,
//          v only pole to pole), 1 on a box face. Keeps dots and faces round. (default 2)
// blush    face cheeks, "#RRGGBB[AA]" (default #FF7F9A99, soft)
//
// The face sits at u = 0.5, v = 0.55: on a sphere it looks at the camera (-z).
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "engine/core/json.h"
#include "engine/resources/sprite.h"

namespace eng {

struct Pattern {
    enum class Kind { Solid, Stripes, Dots, Checker, Gradient, Face };
    Kind kind = Kind::Solid;
    glm::vec4 color{1.0f};
    glm::vec4 color2{0.169f, 0.169f, 0.169f, 1.0f};
    glm::vec4 blush{1.0f, 0.498f, 0.604f, 0.6f};
    int count = 6;
    int rows = 0;  // 0: count / aspect
    bool alongU = false;
    float size = -1.0f;  // < 0: the kind's default
    float aspect = 2.0f;

    // Models show their patterns at a few dozen pixels on a phone; mipmapped, 128 keeps edges
    // clean at a quarter of the painting and memory.
    static constexpr int kTextureSize = 128;

    // Bad values are logged naming `what` and keep their defaults.
    static Pattern FromJson(const Json& desc, std::string_view what);
    // A new kTextureSize² RGBA texture.
    std::shared_ptr<Texture> Paint(int size = kTextureSize) const;
};

// The texture a description names, painted when its pixels are first wanted: equal descriptions
// share one texture. Null (logged) when the description is not an object.
std::shared_ptr<Texture> PatternTexture(const Json& desc, std::string_view what);

}  // namespace eng
