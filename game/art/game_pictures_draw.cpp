// The fixed pictures of game_pictures.h. Sizes are powers of two where the GPU may mip them.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/art/game_pictures.h"
#include "game/art/picture_painter.h"
#include "game/art/text_picture.h"

namespace {

const glm::vec4 kWhite{1.0f};
// A translucent blue-black; as the first layer in DrawToy it darkens whatever the finished picture
// is later shown over.
const glm::vec4 kShadow{0.08f, 0.06f, 0.25f, 0.3f};

// Replaces the alpha instead of scaling it, so passing kShadow with 0.5 gives 0.5, not 0.15.
glm::vec4 Alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, a}; }

// The cartoon look every toy-like picture shares: a soft drop shadow, a dark outline, the body
// with a top-to-bottom gradient, and a pale sheen on its upper part.
struct Toy {
    // Must not be empty: its bounds set where the gradient starts and ends.
    Shape body;
    glm::vec4 top;
    glm::vec4 bottom;
    glm::vec4 outline;
    // Lies wholly outside the body, so the picture needs this much free room around the shape,
    // plus the shadow.
    float outlineWidth = 8.0f;
    float shadowDrop = 8.0f;
};

// Paints back to front, since each layer hides the middle of the one before it. With the default
// sizes the shadow is grown by 4, dropped by 8 and faded 5 pixels past its edge, so it ends 17
// pixels below the body, while above the body the 8 pixel outline covers it.
void DrawToy(PicturePainter& p, const Toy& t) {
    const glm::vec4 b = t.body.bounds();
    p.Draw(t.body.Grown(t.outlineWidth * 0.5f).Moved({0, t.shadowDrop}), Paint::Solid(kShadow),
           10.0f);
    p.Draw(t.body.Grown(t.outlineWidth), Paint::Solid(t.outline));
    p.Draw(t.body, Paint::Vertical(b.y, t.top, b.w, t.bottom));
}

// A sheen: the body's upper part, under an ellipse, fading downwards.
void DrawSheen(PicturePainter& p, const Shape& body, float strength = 0.55f) {
    // Bounds are min x, min y, max x, max y, so z and w are the right and bottom edges, not a
    // size.
    const glm::vec4 b = body.bounds();
    const float w = b.z - b.x, h = b.w - b.y;
    // The ellipse runs from 10% left of the body to its right edge and down to 47% of its height.
    // The gradient reaches its faint end at 45%, so the curved lower rim hardly shows.
    const Shape cap = Shape::Ellipse({b.x + w * 0.45f, b.y + h * 0.05f}, {w * 0.55f, h * 0.42f});
    // Shrinking by 6% of the shorter side leaves a rim of plain body colour around the sheen. For
    // the 228 by 72 lid that is about 4.3 pixels.
    p.DrawClipped(
        body.Grown(-std::min(w, h) * 0.06f), cap,
        Paint::Vertical(b.y, Alpha(kWhite, strength), b.y + h * 0.45f, Alpha(kWhite, 0.05f)));
}

}  // namespace

std::shared_ptr<eng::Texture> DrawStar() {
    PicturePainter p(256, 256);
    // Rounded tips: a smaller star grown outwards.
    const Shape star = Shape::Star({128, 136}, 5, 104, 46).Grown(10);
    // Designated initialisers must keep the order of Toy's fields; shadowDrop is left out and
    // stays 8. The shadow then fades out near y = 248, inside the 256 pixel picture.
    DrawToy(p, {.body = star,
                .top = Rgb(0xFFEA61),
                .bottom = Rgb(0xFFA81C),
                .outline = Rgb(0xC2560A),
                .outlineWidth = 9});
    // A brighter inner star for depth, then the sheen and a sparkle.
    p.Draw(Shape::Star({128, 140}, 5, 66, 30).Grown(6),
           Paint::Vertical(80, Alpha(Rgb(0xFFF6B0), 0.55f), 190, Alpha(Rgb(0xFFD23F), 0.0f)), 3);
    // Painted after the inner star so that the gloss lies over both layers.
    DrawSheen(p, star, 0.5f);
    p.Draw(Shape::Ellipse({96, 96}, {12, 8}), Paint::Solid(Alpha(kWhite, 0.9f)), 2);
    p.Draw(Shape::Circle({118, 86}, 4), Paint::Solid(Alpha(kWhite, 0.85f)), 1.5f);
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawDiamond() {
    PicturePainter p(256, 256);
    // The pickup's gem seen from the side: a table, three crown facets, three pavilion facets,
    // in the pickup's cyan, so the counter shows what the ball collects.
    const glm::vec2 tableL{82, 48}, tableR{174, 48}, girdleL{22, 104}, girdleR{234, 104};
    // The feet sit on the girdle's row, y = 104, so the crown facets above and the pavilion facets
    // below meet without a gap.
    const glm::vec2 footL{100, 104}, footR{156, 104}, tip{128, 226};
    // Corners follow the outline in order; a crossing order would break the inside test of
    // Polygon.
    const Shape body = Shape::Polygon({tableL, tableR, girdleR, tip, girdleL});
    p.Draw(body.Grown(9), Paint::Solid(Rgb(0x0E5A73)));
    struct Facet {
        std::vector<glm::vec2> corners;
        std::uint32_t light, dark;
    };
    // Neighbours share the same named corners, so together they tile the body. Moving one corner
    // moves each facet that touches it.
    const Facet facets[] = {
        {{tableL, tableR, footR, footL}, 0xE4FCFF, 0x9AF0FF},
        {{girdleL, tableL, footL}, 0xA6F2FF, 0x6FDDF2},
        {{tableR, girdleR, footR}, 0x6FDDF2, 0x35B9D6},
        {{girdleL, footL, tip}, 0x4CCBE6, 0x1F94B5},
        {{footL, footR, tip}, 0x7FE8FA, 0x2FB0D0},
        {{footR, girdleR, tip}, 0x2AA3C4, 0x11708F},
    };
    for (const Facet& f : facets) {
        const Shape facet = Shape::Polygon(f.corners) & body;
        // The gradient spans the whole gem, not the single facet. A crown facet ends at y = 104,
        // only (104 - 48) / 178 = 31% of the way to its dark colour, and the pavilion facets carry
        // on from there.
        p.Draw(facet, Paint::Vertical(48, Rgb(f.light), 226, Rgb(f.dark)));
    }
    // Bright edges between the facets.
    const glm::vec4 edge = Alpha(kWhite, 0.55f);
    for (const auto& [a, b] :
         {std::pair{girdleL, girdleR}, std::pair{tableL, footL}, std::pair{tableR, footR},
          std::pair{footL, tip}, std::pair{footR, tip}})
        p.DrawClipped(Shape::Capsule(a, b, 1.5f), body, Paint::Solid(edge));
    p.Draw(Shape::Ellipse({110, 70}, {16, 8}), Paint::Solid(Alpha(kWhite, 0.85f)), 3);
    // Drawn without a clip on purpose of shape: its right tip reaches x = 208, while the body's
    // edge on that row is near x = 189, so the glint crosses the rim.
    p.Draw(Shape::Star({186, 62}, 4, 22, 5), Paint::Solid(Alpha(kWhite, 0.95f)), 1.5f);
    return p.ToTexture();
}

// The flag picks colours only; both variants share the same geometry and can replace each other in
// a layout.
std::shared_ptr<eng::Texture> DrawGiftBox(bool green) {
    PicturePainter p(256, 256);
    const Shape body = Shape::RoundedRect({30, 44}, {226, 236}, 18);
    DrawToy(p, {.body = body,
                .top = Rgb(green ? 0x6FD98A : 0xFF6B8B),
                .bottom = Rgb(green ? 0x2FAE55 : 0xE02F5E),
                .outline = Rgb(green ? 0x1B6E35 : 0x8E1238),
                .outlineWidth = 8});
    // Shadow under the lid's rim, then a lighter left face for a little volume.
    const auto shade = Rgb(green ? 0x145A2B : 0x7A0F30);
    // The strip starts above the box and the clip trims it to the rounded corners. Its gradient
    // reaches zero at y = 70, where the strip ends, so no lower edge shows.
    p.DrawClipped(Shape::RoundedRect({20, 30}, {236, 70}, 4), body,
                  Paint::Vertical(44, Alpha(shade, 0.45f), 70, Alpha(shade, 0.0f)));
    p.DrawClipped(Shape::RoundedRect({30, 44}, {70, 236}, 0), body,
                  Paint::Linear({30, 0}, Alpha(kWhite, 0.22f), {70, 0}, Alpha(kWhite, 0.0f)));
    // The ribbon.
    const Shape ribbon = Shape::RoundedRect({106, 40}, {150, 240}, 2) & body;
    // The ribbon was cut to the body first and is grown afterwards, so its dark rim runs 3 pixels
    // onto the box's 8 pixel outline at top and bottom.
    p.Draw(ribbon.Grown(3), Paint::Solid(Rgb(0xB8860B)));
    p.Draw(ribbon, Paint::Linear({106, 0}, Rgb(0xFFF07A), {150, 0}, Rgb(0xFFC21F)));
    p.Draw(Shape::RoundedRect({114, 52}, {122, 228}, 4), Paint::Solid(Alpha(kWhite, 0.45f)), 2);
    // Polka dots on the paper.
    for (const glm::vec2 c : {glm::vec2{62, 110}, glm::vec2{194, 110}, glm::vec2{78, 190},
                              glm::vec2{182, 196}, glm::vec2{58, 214}, glm::vec2{202, 160}})
        p.DrawClipped(Shape::Circle(c, 11), body,
                      Paint::Solid(Alpha(Rgb(green ? 0xCFF5D8 : 0xFFD0DC), 0.9f)));
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawGiftBoxLid(bool green) {
    PicturePainter p(256, 192);
    // Wider than the box body, 14 to 242 against 30 to 226, so the lid overhangs by 16 pixels a
    // side when both are shown at one scale.
    const Shape lid = Shape::RoundedRect({14, 104}, {242, 176}, 16);
    // The bow sits behind the lid's top edge: loops, their inner shade, then the knot.
    const Shape loopL = Shape::Ellipse({86, 76}, {46, 32});
    const Shape loopR = Shape::Ellipse({170, 76}, {46, 32});
    // The loops overlap between x = 124 and 132. As one union they get a single outline and
    // shadow; drawn one by one, the second outline would cut across the first loop.
    const Shape bow = loopL | loopR;
    DrawToy(p, {.body = bow,
                .top = Rgb(0xFFF07A),
                .bottom = Rgb(0xFFB81F),
                .outline = Rgb(0xB8760B),
                .outlineWidth = 7,
                .shadowDrop = 4});
    p.Draw(Shape::Ellipse({96, 80}, {24, 14}), Paint::Solid(Rgb(0xE09A12)), 2);
    p.Draw(Shape::Ellipse({160, 80}, {24, 14}), Paint::Solid(Rgb(0xE09A12)), 2);
    // Has to follow the bow: the loops reach y = 108, below the lid's top at 104, and the lid
    // hides that part.
    DrawToy(p, {.body = lid,
                .top = Rgb(green ? 0x8BE6A0 : 0xFF86A1),
                .bottom = Rgb(green ? 0x38B85E : 0xE8386A),
                .outline = Rgb(green ? 0x1B6E35 : 0x8E1238),
                .outlineWidth = 8});
    DrawSheen(p, lid, 0.45f);
    // Uses the same x range, 106 to 150, as the ribbon in DrawGiftBox so the two line up; change
    // them together.
    const Shape band = Shape::RoundedRect({106, 100}, {150, 180}, 2) & lid;
    p.Draw(band.Grown(3), Paint::Solid(Rgb(0xB8860B)));
    p.Draw(band, Paint::Linear({106, 0}, Rgb(0xFFF07A), {150, 0}, Rgb(0xFFC21F)));
    // Painted last to cover the place where the loops meet and the upper end of the band.
    const Shape knot = Shape::RoundedRect({110, 64}, {146, 104}, 14);
    p.Draw(knot.Grown(4), Paint::Solid(Rgb(0xB8760B)));
    p.Draw(knot, Paint::Vertical(64, Rgb(0xFFF59A), 104, Rgb(0xFFC21F)));
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawSkyBackdrop() {
    PicturePainter p(256, 512);
    // Opaque colours first: blending over alpha 1 leaves alpha 1, so the backdrop has no
    // see-through pixels whatever is painted later.
    p.Fill(Paint::Vertical(0, Rgb(0x4DB8FF), 512, Rgb(0xDDF5FF)));
    // A warm haze near the horizon.
    p.Draw(Shape::RoundedRect({-40, 380}, {296, 560}, 0),
           Paint::Vertical(380, Alpha(Rgb(0xFFF1D6), 0.0f), 512, Alpha(Rgb(0xFFF1D6), 0.55f)), 1);
    // Offsets and radii are multiplied by `scale` around `at`, which lies on the top line of the
    // flat base.
    struct Cloud {
        glm::vec2 at;
        float scale;
        float alpha;
    };
    for (const Cloud c :
         {Cloud{{52, 92}, 1.0f, 0.8f}, Cloud{{196, 168}, 0.8f, 0.7f}, Cloud{{90, 280}, 1.2f, 0.65f},
          Cloud{{218, 360}, 0.9f, 0.55f}, Cloud{{30, 430}, 0.7f, 0.5f}}) {
        const float s = c.scale;
        // One union, so overlaps are painted once. Separate circles at alpha 0.8 would add up to
        // 0.96 where they cross and show as darker or lighter seams.
        const Shape cloud =
            Shape::Circle(c.at + glm::vec2(-20, 2) * s, 20 * s) |
            Shape::Circle(c.at + glm::vec2(6, -10) * s, 26 * s) |
            Shape::Circle(c.at + glm::vec2(32, 2) * s, 18 * s) |
            Shape::RoundedRect(c.at + glm::vec2(-40, 0) * s, c.at + glm::vec2(52, 20) * s, 10 * s);
        p.Draw(cloud,
               Paint::Vertical(c.at.y - 36 * s, Alpha(kWhite, c.alpha), c.at.y + 20 * s,
                               Alpha(Rgb(0xE4F2FF), c.alpha)),
               3.0f);
    }
    return p.ToTexture();
}

// Both slice pictures are white and light grey so an Image's colour tints them.
std::shared_ptr<eng::Texture> DrawPanel() {
    PicturePainter p(96, 96);
    const Shape body = Shape::RoundedRect({4, 4}, {92, 88}, 24);
    p.Draw(Shape::RoundedRect({4, 10}, {92, 93}, 24), Paint::Solid(Alpha(Rgb(0x1A2340), 0.22f)), 3);
    // White down to y = 56, shading only below it. Rows from about 34 to 56 are therefore alike
    // and can be stretched without a visible change.
    p.Draw(body, Paint::Vertical(56, kWhite, 88, Rgb(0xE3E8EF)));
    // Shrinking by 2 and then taking a band of 2 pixels each side puts the border from 0 to 4
    // pixels inside the body, so the silhouette does not grow.
    p.Draw(body.Grown(-2).Outline(4), Paint::Solid(Rgb(0xCBD3DE)));
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawButton() {
    PicturePainter p(128, 128);
    const Shape lip = Shape::RoundedRect({4, 14}, {124, 122}, 30);
    // Ends 10 pixels above the lip's bottom, which leaves the grey lip visible as the button's
    // thickness. The face must be painted after the lip.
    const Shape face = Shape::RoundedRect({4, 4}, {124, 112}, 30);
    p.Draw(lip.Moved({0, 3}), Paint::Solid(Alpha(Rgb(0x1A2340), 0.25f)), 4);
    p.Draw(lip, Paint::Solid(Rgb(0xAEB8C6)));
    p.Draw(face, Paint::Vertical(4, kWhite, 112, Rgb(0xE6EBF2)));
    p.Draw(face.Grown(-2).Outline(4), Paint::Solid(Rgb(0xC6CFDB)));
    // A gloss band near the top reads as a pressable, candy-like face.
    p.Draw(Shape::RoundedRect({18, 12}, {110, 40}, 14),
           Paint::Vertical(12, Alpha(kWhite, 0.9f), 40, Alpha(kWhite, 0.0f)), 2);
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawVideoBadge() {
    PicturePainter p(128, 128);
    // The usual "plays a video" sign, worn on the corner of a button whose reward needs one.
    const Shape disc = Shape::Circle({64, 62}, 50);
    DrawToy(p, {.body = disc,
                .top = Rgb(0xFF7A6B),
                .bottom = Rgb(0xE0413A),
                .outline = kWhite,
                .outlineWidth = 9,
                .shadowDrop = 5});
    DrawSheen(p, disc, 0.35f);
    p.Draw(Shape::Polygon({{50, 38}, {50, 86}, {90, 62}}).Grown(3), Paint::Solid(kWhite), 1.5f);
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawDisc() {
    // The large round shapes (the reward dial): a dot magnified eight times shows its stair steps.
    PicturePainter p(512, 512);
    p.Draw(Shape::Circle({256, 256}, 254), Paint::Solid(kWhite), 1.5f);
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawDot() {
    PicturePainter p(64, 64);
    // The radius leaves 2 clear pixels on each side, enough for the anti-aliased edge.
    p.Draw(Shape::Circle({32, 32}, 30), Paint::Solid(kWhite));
    return p.ToTexture();
}

std::shared_ptr<eng::Texture> DrawParticle() {
    PicturePainter p(64, 64);
    // Bright core, long falloff: additive sparks look round at any size.
    p.Draw(Shape::Circle({32, 32}, 32),
           Paint::Radial({32, 32}, 32, Alpha(kWhite, 0.55f), Alpha(kWhite, 0.0f)), 1);
    // Blended over the wide glow, not added to it: 7 pixels from the centre the core gives 0.5
    // over the glow's 0.43, about 0.71 in all.
    p.Draw(Shape::Circle({32, 32}, 14),
           Paint::Radial({32, 32}, 14, Alpha(kWhite, 1.0f), Alpha(kWhite, 0.0f)), 1);
    return p.ToTexture();
}

// May return null when the text cannot be made, so callers must check the result.
std::shared_ptr<eng::Texture> DrawCountdown(eng::FontLibrary& fonts, std::string_view label) {
    TextPictureStyle style{.size = 230,
                           .outlineWidth = 14,
                           .shadowBlur = 8,
                           .shadowOffset = 10,
                           .shadowAlpha = 0.45f,
                           .width = 256,
                           .height = 256};
    if (label == "3") {
        style.color = Rgb(0xFF8A7A), style.colorBottom = Rgb(0xE8283C);
        style.outline = Rgb(0x6E0A1E);
    } else if (label == "2") {
        style.color = Rgb(0xFFE970), style.colorBottom = Rgb(0xFF9A1F);
        style.outline = Rgb(0x7A3A00);
    } else if (label == "1") {
        style.color = Rgb(0x8CF0FF), style.colorBottom = Rgb(0x1E9BFF);
        style.outline = Rgb(0x0B3C7A);
    } else {
        // Any label other than the three digits lands here, and gets a picture half as wide again
        // to hold a longer word.
        style.color = Rgb(0xC8FF6A), style.colorBottom = Rgb(0x2EC23E);
        style.outline = Rgb(0x0D5A1E);
        style.width = 384;
    }
    auto texture = MakeTextPicture(fonts, label, style);
    if (!texture) eng::Log::Warning(eng::Cat("pictures: countdown \"", label, "\" not drawn"));
    return texture;
}
