// The 2D part of a frame: root canvases by sorting order, each drawn in tree order as quads
// merged into as few draws as the textures allow.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer_impl.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/text/ui_text_fit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// Runs parsed with this base colour are the ones that take the graphic's colour when drawn, so
// a colour tween does not make the text lay out again.
constexpr glm::vec4 kBaseColor{-1.0f, -1.0f, -1.0f, -1.0f};

// The third component is 1 so that the matrix's translation column takes part; rotation about a
// pivot depends on it.
glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

}  // namespace

// Grows glyphPages until the index exists, so position n there matches atlas page n. Callers may
// ask for pages in any order.
GLuint GlRenderer::Impl::GlyphPage(int page) {
    while (static_cast<int>(glyphPages.size()) <= page) {
        const int n = static_cast<int>(glyphPages.size());
        const int size = glyphAtlas->pageSize();
        glyphPages.push_back(textures.Create(size, size, GL_R8, GL_RED,
                                             glyphAtlas->page(n).pixels.data(), false, false));
        // Create was handed the page's pixels as they are now, so SyncGlyphPages need not send
        // them again unless the page turns dirty later.
        glyphAtlas->MarkClean(n);
    }
    return glyphPages[page];
}

// Brings the GL copies level with the atlas. FlushUi calls it once the tree walk is over, when the
// frame's glyph lookups have been made, so a page is sent at most once per flush however many
// texts touched it.
void GlRenderer::Impl::SyncGlyphPages() {
    for (int p = 0; p < glyphAtlas->pageCount(); ++p) {
        // Skips a page only when it has a texture and is clean; one without a texture goes on to
        // GlyphPage whatever its flag.
        if (p < static_cast<int>(glyphPages.size()) && !glyphAtlas->page(p).dirty) continue;
        const GLuint id = GlyphPage(p);
        // A page whose texture was made just above was uploaded and marked clean there.
        if (!glyphAtlas->page(p).dirty) continue;
        const int size = glyphAtlas->pageSize();
        glBindTexture(GL_TEXTURE_2D, id);
        // Rows are one byte per texel and tightly packed. GL's default alignment of 4 would expect
        // padding whenever the page size is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE,
                        glyphAtlas->page(p).pixels.data());
        glyphAtlas->MarkClean(p);
    }
}

// Font indices to try for a font name, built once per name. An empty name gives an empty span. A
// name that fails to load keeps its empty chain in the map, so it is not loaded again for each
// text.
std::span<const int> GlRenderer::Impl::ChainFor(const std::string& font) {
    if (font.empty()) return {};
    auto [it, fresh] = fontChains.try_emplace(font);
    if (fresh) {
        const int index = fonts->Load(font);
        if (index < 0) {
            WarnOnce(Cat("render: font '", font, "' not found under ", fonts->fontDir().string(),
                         " — using the default fonts"));
        } else {
            // The named font goes first and the defaults follow in their own order, as fallbacks.
            it->second.push_back(index);
            for (int f : fonts->DefaultChain()) it->second.push_back(f);
        }
    }
    return it->second;
}

// Adds one quad to the scratch buffers of the graphic being drawn; EmitUi later copies them to the
// stream. Corners must run round the outline, as the two triangles share the edge from corner 0 to
// corner 2. The caller's clip is overwritten with the one in force in the tree walk.
void GlRenderer::Impl::ScratchQuad(const gl::DrawState& drawState, const glm::vec2 (&pos)[4],
                                   const glm::vec2 (&uv)[4], glm::vec4 color, gl::UiMode mode) {
    gl::DrawState state = drawState;
    state.clip = uiClip;
    // Only the last piece is tried for merging. Joining an earlier one would move this quad
    // beneath those added in between and change what covers what.
    if (scratchPieces.empty() || !scratchPieces.back().state.Absorb(state))
        scratchPieces.push_back({state, static_cast<std::uint32_t>(scratchIdx.size()), 0});
    const auto base = static_cast<std::uint32_t>(scratchUi.size());
    for (int k = 0; k < 4; ++k)
        scratchUi.push_back({pos[k], uv[k], color, static_cast<float>(mode)});
    // Indices count from the start of the scratch vertices: the second quad has base 4 and gives
    // 4, 5, 6, 4, 6, 7. EmitUi shifts them to their place in the stream.
    const std::uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    scratchIdx.insert(scratchIdx.end(), q, q + 6);
    scratchPieces.back().indexCount += 6;
}

// Copies the scratch quads into the stream: four shifted copies in the outline's colour when it
// shows, then the graphic itself, last so that it lies on top. With an outline, one graphic costs
// five times its vertices.
void GlRenderer::Impl::EmitUi(const Outline* outline, glm::vec2 outlineOffset, float graphicAlpha,
                              const glm::mat3& xf, bool identity) {
    auto copy = [&](glm::vec2 offset, const glm::vec4* color) {
        const auto base = static_cast<std::uint32_t>(streamUi.vertices.size());
        for (gl::VertexUi v : scratchUi) {
            v.position += offset;
            // The offset is added before the rotation, so the outline turns together with its
            // graphic.
            if (!identity) v.position = Apply(xf, v.position);
            if (color) {
                // The vertex's own alpha is saved before the colour is replaced. With
                // useGraphicAlpha, an effect alpha of 0.5 over a vertex alpha of 0.5 gives 0.25,
                // so faded glyphs get faded outlines.
                const float a = v.color.a;
                v.color = *color;
                if (outline->useGraphicAlpha) v.color.a *= a;
            }
            streamUi.vertices.push_back(v);
        }
        for (const ScratchPiece& p : scratchPieces) {
            streamUi.Begin(p.state);
            for (std::uint32_t i = 0; i < p.indexCount; ++i)
                streamUi.indices.push_back(base + scratchIdx[p.firstIndex + i]);
            streamUi.Close();
        }
    };
    if (outline && (outline->effectColor.a > 0.0f) &&
        (graphicAlpha > 0.0f || !outline->useGraphicAlpha)) {
        const glm::vec2 d = outlineOffset;
        const glm::vec4 c = outline->effectColor;
        // The four diagonals: an offset of (2, -2) gives (2, -2), (2, 2), (-2, -2) and (-2, 2).
        const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        for (const glm::vec2& o : offsets) copy(o, &c);
    }
    copy({0.0f, 0.0f}, nullptr);
}

// Turns an image into scratch quads: finds the picture, narrows the rect if the aspect is kept,
// then branches on the type. Positions come out in screen pixels but unrotated; EmitUi applies the
// rotation.
void GlRenderer::Impl::AppendImage(const Image& image, const RectTransform::Frame& frame) {
    const glm::vec4 color = image.drawColor();
    Rect local = frame.local;
    glm::vec2 size = local.size();
    // Written as negated comparisons so that NaN sizes are turned away too. The divisions by size
    // further down rely on both being positive.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;

    // The picture, or none (a plain colour rect, unless the slot waits for a picture).
    gl::TextureRef ref;
    glm::vec4 spriteRect{0.0f};
    const Sprite* sprite = image.sprite.get();
    if (!sprite && !image.colourWhenEmpty) return;
    if (sprite) {
        if (!sprite->texture) {
            WarnOnce(Cat("render: sprite '", sprite->name, "' on ", image.node().Path(),
                         " has no texture — not drawn"));
            return;
        }
        ref = textures.ForUi(sprite->texture);
        // A picture that cannot be drawn is left out, not shown as a blank rect.
        if (!ref.id) return;
        spriteRect = sprite->rect;
        // A sprite rect without a positive width and height stands for the whole picture, which
        // also keeps the later divisions by spriteRect.z and .w away from zero.
        if (!(spriteRect.z > 0.0f) || !(spriteRect.w > 0.0f))
            spriteRect = {0.0f, 0.0f, float(ref.width), float(ref.height)};
    }
    const bool textured = ref.id != 0;
    gl::DrawState state{.texture = ref.id, .glyphs = 0, .blend = gl::Blend::Alpha};
    const gl::UiMode mode = textured ? gl::kUiSprite : gl::kUiColor;
    // (u, v) over the sprite, v = 0 at its bottom, into the GL texture. Sprite rects count y
    // from the picture's top row, as its pixels are stored.
    auto uvAt = [&](glm::vec2 s) -> glm::vec2 {
        if (!textured) return {0.0f, 0.0f};
        // First to a fraction of the picture, then into its corner of the GL texture. For a sprite
        // rect (32, 0, 64, 64) in a 256 × 256 picture, s = (0, 0) gives tx = 0.125 and ty = 0.25.
        // If the picture spans u 0.5 to 0.75 of an atlas page, u becomes 0.5 + 0.125 × 0.25 =
        // 0.53125.
        const float tx = (spriteRect.x + s.x * spriteRect.z) / ref.width;
        const float ty = (spriteRect.y + (1.0f - s.y) * spriteRect.w) / ref.height;
        return {ref.uv.x + tx * (ref.uv.z - ref.uv.x), ref.uv.y + ty * (ref.uv.w - ref.uv.y)};
    };
    auto toScreen = [&](glm::vec2 l) { return frame.pivot + frame.scale * l; };
    // A rect of the sprite (s0..s1 in 0..1) drawn over local l0..l1.
    auto quad = [&](glm::vec2 l0, glm::vec2 l1, glm::vec2 s0, glm::vec2 s1) {
        const glm::vec2 pos[4] = {toScreen(l0), toScreen({l0.x, l1.y}), toScreen(l1),
                                  toScreen({l1.x, l0.y})};
        const glm::vec2 uv[4] = {uvAt(s0), uvAt({s0.x, s1.y}), uvAt(s1), uvAt({s1.x, s0.y})};
        ScratchQuad(state, pos, uv, color, mode);
    };

    Image::Type type = image.type;
    // Without a border there is nothing to slice. Changing the type before the aspect test below
    // means such an image can still honour preserveAspect.
    if (type == Image::Type::Sliced && (!textured || sprite->border == glm::vec4(0.0f)))
        type = Image::Type::Simple;
    if (type != Image::Type::Sliced && image.preserveAspect && textured) {
        const float spriteAspect = spriteRect.z / spriteRect.w;
        const auto* rt = image.node().GetComponent<RectTransform>();
        const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
        // The rect is wider than the sprite, so the width shrinks and the pivot shares out the
        // slack. A square sprite in a 200 × 100 rect gets w = 100; pivot 0.5 moves the left edge
        // by 50, pivot 0 leaves it in place.
        if (size.x / size.y > spriteAspect) {
            const float w = size.y * spriteAspect;
            local.min.x += (size.x - w) * pivot.x;
            local.max.x = local.min.x + w;
        } else {
            const float h = size.x / spriteAspect;
            local.min.y += (size.y - h) * pivot.y;
            local.max.y = local.min.y + h;
        }
        size = local.size();
    }
    const glm::vec2 l0 = local.min, l1 = local.max;

    if (type == Image::Type::Simple) {
        quad(l0, l1, {0, 0}, {1, 1});
    } else if (type == Image::Type::Sliced) {
        const Canvas* canvas = image.node().GetComponentInParent<Canvas>();
        const float refPpu = canvas ? canvas->referencePixelsPerUnit : 100.0f;
        const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
        // Borders are in sprite pixels and become local units here: 20 pixels at 200 pixels per
        // unit on a canvas with reference 100 give 10.
        glm::vec4 b = glm::max(sprite->border, glm::vec4(0.0f)) * (refPpu / ppu);
        // Borders wider than the rect shrink together, as the corners would overlap.
        if (b.x + b.z > size.x) b.x *= size.x / (b.x + b.z), b.z = size.x - b.x;
        // The second border is whatever the first leaves, so the two meet: 30 and 30 in a height
        // of 40 become 20 and 20.
        if (b.y + b.w > size.y) b.y *= size.y / (b.y + b.w), b.w = size.y - b.y;
        const float xs[4] = {l0.x, l0.x + b.x, l1.x - b.z, l1.x};
        const float ys[4] = {l0.y, l0.y + b.y, l1.y - b.w, l1.y};
        // Texture cuts use the unshrunk border, so a corner squeezed by a small rect still shows
        // its whole artwork. Components run left, bottom, right, top.
        const glm::vec4 sb = sprite->border;
        const float us[4] = {0.0f, sb.x / spriteRect.z, 1.0f - sb.z / spriteRect.z, 1.0f};
        const float vs[4] = {0.0f, sb.y / spriteRect.w, 1.0f - sb.w / spriteRect.w, 1.0f};
        // Up to nine cells; those without width or height, from a missing border or a squeezed-out
        // middle, are skipped.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                         {us[i + 1], vs[j + 1]});
    } else {
        const float fill = image.fillAmount();
        if (fill <= 0.0f) return;
        const int origin = image.fillOrigin;
        // Straight fills crop the sprite along with the rect, so the picture is uncovered rather
        // than squashed. At fill 0.25 on a width of 80, origin 1 draws the right-hand 20 units
        // with u from 0.75 to 1; other origins draw the left-hand 20 with u from 0 to 0.25.
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            if (origin == 1)
                quad({l1.x - fill * size.x, l0.y}, l1, {1.0f - fill, 0.0f}, {1.0f, 1.0f});
            else
                quad(l0, {l0.x + fill * size.x, l1.y}, {0.0f, 0.0f}, {fill, 1.0f});
        } else if (image.fillMethod == Image::FillMethod::Vertical) {
            if (origin == 1)
                quad({l0.x, l1.y - fill * size.y}, l1, {0.0f, 1.0f - fill}, {1.0f, 1.0f});
            else
                quad(l0, {l1.x, l0.y + fill * size.y}, {0.0f, 0.0f}, {1.0f, fill});
        } else if (fill >= 1.0f) {
            // A complete circle covers the rect, so one quad replaces the fan.
            quad(l0, l1, {0, 0}, {1, 1});
        } else {
            // A fan from the centre over the rect's outline, from the origin edge's middle
            // round by fill × 360°; angles are measured with the rect squashed to a square.
            static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            // Origins 0 to 3 start at the bottom, right, top and left; values outside are clamped,
            // so 7 acts as 3.
            const float start = kStart[std::clamp(origin, 0, 3)];
            const float dir = image.fillClockwise ? -1.0f : 1.0f;
            const float sweep = fill * 360.0f;
            // Sorting the four corners before filtering keeps the stop count visibly bounded.
            float corners[4] = {45.0f, 135.0f, 225.0f, 315.0f};
            // Turns each corner's angle into the distance travelled from the start in the fill
            // direction; 720 keeps fmod's argument positive. Clockwise from the bottom, the corner
            // at 45° becomes (45 + 90) × -1 + 720 = 585, then 225.
            for (float& t : corners) t = std::fmod((t - start) * dir + 720.0f, 360.0f);
            std::sort(corners, corners + 4);
            // Room for the start, four corners and the end.
            float stops[6];
            int n = 0;
            stops[n++] = 0.0f;
            // A stop at each corner passed keeps the fan's edge on the rect instead of cutting
            // across it. Clockwise from the bottom at fill 0.5, the stops are 0, 45, 135 and 180,
            // which makes three triangles. The strict comparisons keep out corners that coincide
            // with either end.
            for (float t : corners)
                if (t > 0.0f && t < sweep) stops[n++] = t;
            stops[n++] = sweep;
            auto at = [&](float t) -> glm::vec2 {
                const float a = glm::radians(start + dir * t);
                glm::vec2 d{std::cos(a), std::sin(a)};
                // Dividing by the larger component pushes the direction from the circle out to the
                // square's edge: 45° gives (1, 1), the top-right corner.
                d /= std::max(std::fabs(d.x), std::fabs(d.y));
                return (d + 1.0f) * 0.5f;  // 0..1 over the rect
            };
            const glm::vec2 centre{0.5f, 0.5f};
            auto point = [&](glm::vec2 s) { return toScreen(l0 + s * size); };
            for (int i = 0; i + 1 < n; ++i) {
                const glm::vec2 a = at(stops[i]), b = at(stops[i + 1]);
                // A triangle as a quad whose last corner repeats the first.
                const glm::vec2 pos[4] = {point(centre), point(a), point(b), point(centre)};
                const glm::vec2 uv[4] = {uvAt(centre), uvAt(a), uvAt(b), uvAt(centre)};
                ScratchQuad(state, pos, uv, color, mode);
            }
        }
    }
}

// Returns the text's layout, redone only when its key changes. Colour is not part of the key,
// because untagged runs are laid out with kBaseColor and coloured in AppendText.
const gl::CachedText& GlRenderer::Impl::LayoutText(const Text& text,
                                                   const RectTransform::Frame& frame,
                                                   float canvasScale) {
    const glm::vec2 box = frame.local.size() * canvasScale;
    gl::CachedText& cached = textCache[&text];
    // Must hold every input the layout depends on, or a change to it would leave the old glyphs
    // showing. The box counts in quarter pixels: widths of 100.1 and 100.2 give 400 and 401, while
    // smaller drifts often keep the same key.
    std::string key =
        Cat(text.text, '\x1f', text.font, '\x1f', text.fontSize, ',',
            static_cast<int>(text.alignment), ',', text.lineSpacing, ',', text.richText,
            text.bestFit, ',', text.bestFitMinSize, ',', text.bestFitMaxSize, ',',
            std::lround(box.x * 4), ',', std::lround(box.y * 4), ',', canvasScale);
    // Stamped before the early return, since a cache hit must also count as use for the sweep in
    // DrawUi.
    cached.frameUsed = frameCount;
    if (cached.key == key) return cached;
    cached.key = std::move(key);

    FittedText fitted = FitUiText(*layout, text, ChainFor(text.font), box, canvasScale, kBaseColor);
    cached.laid = std::move(fitted.laid);
    cached.fontPixels = fitted.fontPixels;
    return cached;
}

// Places the cached glyphs on screen, one quad each. The layout is in canvas pixels with y growing
// downwards from the box's top, while the screen positions here have y growing upwards.
void GlRenderer::Impl::AppendText(const Text& text, const RectTransform::Frame& frame,
                                  float canvasScale) {
    if (text.text.empty() || text.fontSize <= 0 || !(canvasScale > 0.0f)) return;
    const gl::CachedText& cached = LayoutText(text, frame, canvasScale);
    const glm::vec4 base = text.drawColor();
    // The scale that nodes add on top of the canvas. With a canvas scale of 2 and a frame scale of
    // 3 it is 1.5, and the glyphs laid out at 2 are stretched by that much, so scaling a node
    // alone does not force a new layout.
    const glm::vec2 rel = frame.scale / canvasScale;
    const bool unscaled = std::fabs(rel.x - 1.0f) < 1e-4f && std::fabs(rel.y - 1.0f) < 1e-4f;
    // The box's top-left, relative to the pivot, in canvas pixels.
    const glm::vec2 topLeft = glm::vec2(frame.local.min.x, frame.local.max.y) * canvasScale;
    glm::vec2 origin = frame.pivot + rel * topLeft;
    if (unscaled) origin = glm::round(origin);  // whole pixels keep glyphs crisp

    for (const PositionedGlyph& g : cached.laid.glyphs) {
        const AtlasGlyph a = glyphAtlas->Lookup(g.font, g.glyph, g.pixelSize);
        if (a.page < 0) continue;
        glm::vec4 c;
        // An exact comparison, which works as long as the layout passes the marker colour through
        // unchanged.
        if (g.color == kBaseColor) {
            c = base;
        } else {
            c = g.color * text.tint;
            c.a *= text.color.a;  // tagged runs still fade with the graphic
        }
        const float left = std::round(g.x) + a.bearing.x;
        const float top = std::round(g.y) - a.bearing.y;
        // Signs flip from y down to y up. With g.y = 20, a bearing of 15 and a height of 18, top
        // is 5, so the quad runs from -23 to -5 below the origin.
        const glm::vec2 p0 = origin + rel * glm::vec2(left, -(top + a.size.y));
        const glm::vec2 p1 = origin + rel * glm::vec2(left + a.size.x, -top);
        const glm::vec2 pos[4] = {p0, {p0.x, p1.y}, p1, {p1.x, p0.y}};
        // uv.w is the glyph's bottom row, so it goes with the two lower corners.
        const glm::vec2 uv[4] = {
            {a.uv.x, a.uv.w}, {a.uv.x, a.uv.y}, {a.uv.z, a.uv.y}, {a.uv.z, a.uv.w}};
        const gl::DrawState state{
            .texture = 0, .glyphs = GlyphPage(a.page), .blend = gl::Blend::Alpha};
        ScratchQuad(state, pos, uv, c, gl::kUiGlyph);
    }
}

// Draws a node's graphic and then its children, so children cover their parent and later siblings
// cover earlier ones. An inactive node takes its whole subtree with it. The rotation matrix
// travels apart from the frame, which holds only the unrotated position and scale.
void GlRenderer::Impl::DrawCanvasNode(Node& node, const glm::mat3& parentXf, bool parentIdentity,
                                      const RectTransform::Frame& parentFrame, float canvasScale) {
    if (!node.activeSelf() || node.destroyPending()) return;
    const Canvas* ownCanvas = node.GetComponent<Canvas>();
    const RectTransform::Frame f = ownCanvas ? RectTransform::CanvasFrame(*ownCanvas)
                                             : RectTransform::ChildFrame(node, parentFrame);
    if (ownCanvas && ownCanvas->enabled()) canvasScale = ownCanvas->scaleFactor();

    // Rotation is the drawing's business: about the pivot, and it carries the children along.
    glm::mat3 xf = parentXf;
    bool identity = parentIdentity;
    const float angle = glm::roll(node.localRotation());
    // A canvas's own rotation is not applied. Skipping tiny angles keeps identity true, which
    // spares EmitUi a matrix product per vertex.
    if (!ownCanvas && std::fabs(angle) > 1e-5f) {
        const float c = std::cos(angle), s = std::sin(angle);
        const glm::mat3 rot{c, s, 0, -s, c, 0, 0, 0, 1};
        const glm::mat3 to{1, 0, 0, 0, 1, 0, f.pivot.x, f.pivot.y, 1};
        const glm::mat3 back{1, 0, 0, 0, 1, 0, -f.pivot.x, -f.pivot.y, 1};
        // Read from the right: pivot to the origin, turn, move back, then the parent's rotation.
        // The parent's comes last because f.pivot is in the space before any rotation.
        xf = parentXf * to * rot * back;
        identity = false;
    }

    const Graphic* graphic = nullptr;
    const Outline* outline = nullptr;
    // The first enabled Graphic and the first enabled Outline win; further ones on the node are
    // ignored.
    for (const auto& comp : node.components()) {
        if (!comp->enabled()) continue;
        if (!graphic) graphic = ComponentCast<Graphic>(comp.get());
        if (!outline) outline = ComponentCast<Outline>(comp.get());
    }
    if (graphic) {
        const float alpha = graphic->drawColor().a;
        // A fully transparent graphic still has to be built when its outline ignores the graphic's
        // alpha. The test mirrors the one in EmitUi.
        const bool outlineShows =
            outline && outline->effectColor.a > 0.0f && (!outline->useGraphicAlpha || alpha > 0.0f);
        if (alpha > 0.0f || outlineShows) {
            scratchUi.clear();
            scratchIdx.clear();
            scratchPieces.clear();
            if (const auto* image = ComponentCast<Image>(graphic))
                AppendImage(*image, f);
            else if (const auto* text = ComponentCast<Text>(graphic))
                AppendText(*text, f, canvasScale);
            if (!scratchUi.empty()) {
                // The outline distance is in local units: 2 at a scale of 1.5 shifts the copies by
                // 3 pixels.
                const glm::vec2 offset =
                    outline ? outline->effectDistance * f.scale : glm::vec2(0.0f);
                EmitUi(outline, offset, alpha, xf, identity);
            }
        }
    }
    // The mask takes effect after the node's own graphic is emitted, so it clips only the
    // descendants. The outer clip is put back at the end for the siblings that follow.
    const int outerClip = uiClip;
    if (const RectMask* mask = node.GetComponent<RectMask>(); mask && mask->enabled()) {
        const Rect r = f.screen();
        // Rounded outwards, so partly covered edge pixels stay visible. Here z and w are the far
        // corner, whereas entries in uiClips hold width and height.
        glm::ivec4 box{static_cast<int>(std::floor(r.min.x)), static_cast<int>(std::floor(r.min.y)),
                       static_cast<int>(std::ceil(r.max.x)), static_cast<int>(std::ceil(r.max.y))};
        if (outerClip >= 0) {
            const glm::ivec4 o = uiClips[static_cast<std::size_t>(outerClip)];
            // Nested masks intersect: an outer clip from 0 to 100 and a box from 80 to 150 leave
            // 80 to 100, stored as x = 80, width 20.
            box = {std::max(box.x, o.x), std::max(box.y, o.y), std::min(box.z, o.x + o.z),
                   std::min(box.w, o.y + o.w)};
        }
        // Masks that do not overlap would give a negative size; 0 hides everything inside instead.
        // Entries stay in the list until the next DrawUi, because draw states refer to them by
        // index.
        uiClips.push_back({box.x, box.y, std::max(0, box.z - box.x), std::max(0, box.w - box.y)});
        uiClip = static_cast<int>(uiClips.size()) - 1;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i)
        DrawCanvasNode(*node.child(i), xf, identity, f, canvasScale);
    uiClip = outerClip;
}

// Collects the enabled root canvases, walks each tree into streamUi, then draws it all in one
// flush. Canvases deeper in a tree are met by DrawCanvasNode and do not take part in the sorting.
void GlRenderer::Impl::DrawUi(Scene& scene, int width, int height) {
    // Kept between calls for its capacity only; the pointers are cleared before each use.
    static thread_local std::vector<std::pair<const Canvas*, Node*>> canvases;
    canvases.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        Node* root = scene.root(i);
        if (!root->activeSelf() || root->destroyPending()) continue;
        const Canvas* c = root->GetComponent<Canvas>();
        if (c && c->enabled()) canvases.emplace_back(c, root);
    }
    // Stable, so canvases with equal sortingOrder keep the scene's root order instead of swapping
    // from frame to frame.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    streamUi.Clear();
    uiClips.clear();
    uiClip = -1;
    for (const auto& [canvas, root] : canvases) {
        const RectTransform::Frame f = RectTransform::CanvasFrame(*canvas);
        DrawCanvasNode(*root, glm::mat3(1.0f), true, f, canvas->scaleFactor());
    }
    FlushUi(width, height);

    // Texts not drawn for a while are laid out again when they come back.
    for (auto it = textCache.begin(); it != textCache.end();) {
        // A text last used in frame 10 survives the sweep of frame 12 and is erased in frame 13.
        if (it->second.frameUsed + 2 < frameCount)
            it = textCache.erase(it);
        else
            ++it;
    }
}

// Draws the collected stream. An empty one returns before any GL state is touched.
void GlRenderer::Impl::FlushUi(int width, int height) {
    if (streamUi.batches.empty()) return;
    // Must precede the draws: a page may have gained glyphs after its texture was made.
    SyncGlyphPages();
    glViewport(0, 0, width, height);
    // Painting order alone decides what covers what, so depth is neither tested nor written.
    glDisable(GL_DEPTH_TEST);
    // Mirrored nodes with a negative scale wind their triangles the other way and would vanish
    // with culling on.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(ui.id);
    // Vertices are in target pixels, so the shader needs the size to place them.
    glUniform2f(ui.U("uTargetSize"), static_cast<float>(width), static_cast<float>(height));
    DrawStream(streamUi, vaoUi, vboUi, true);
}

}  // namespace eng
