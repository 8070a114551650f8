#pragma once
// The renderer's insides, shared by its source files (frame, scene pass, UI pass).
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/gl_textures.h"
#include "engine/text/font_library.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Camera;
class Node;
class Text;
class Image;
class Outline;
struct Material;
class Mesh;
class ParticleSystem;
class TextMesh;

namespace gl {

// Per-vertex shading switches of the scene shader (kept in Vertex3D::params.w).
enum VertexFlags : int {
    kLit = 1,
    kFogged = 2,
    kGlyph = 4,     // alpha × glyph coverage (uGlyph)
    kTextured = 8,  // colour × uTex; without it the vertex needs no texture at all
};

// World-space vertex of the scene stream: meshes are transformed on the CPU and merged.
struct Vertex3D {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;  // GL convention: t = 0 is the top row of the picture
    glm::vec4 color;
    glm::vec4 params;  // specular, shininess, rim, VertexFlags
    glm::vec3 emission;
};

// UI vertex in target pixels, origin bottom-left.
enum UiMode : int { kUiSprite = 0, kUiGlyph = 1, kUiColor = 2 };
struct VertexUi {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    float mode;
};

enum class Blend : std::uint8_t { Opaque, Alpha, Additive };

// What a draw binds. 0 = "any": an untextured piece joins whatever batch it follows.
struct DrawState {
    GLuint texture = 0;
    GLuint glyphs = 0;
    Blend blend = Blend::Opaque;
    int clip = -1;  // the UI's scissor rect (an index into the pass's clips), -1 for none
    // True when `o` can be appended to a batch in this state (and widens it to hold it).
    bool Absorb(const DrawState& o) {
        if (blend != o.blend || clip != o.clip) return false;
        if (texture && o.texture && texture != o.texture) return false;
        if (glyphs && o.glyphs && glyphs != o.glyphs) return false;
        if (!texture) texture = o.texture;
        if (!glyphs) glyphs = o.glyphs;
        return true;
    }
};

struct Batch {
    DrawState state;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Geometry of one frame's pass, uploaded once and drawn as a few batches.
template <class V>
struct Stream {
    std::vector<V> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Batch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Opens a batch for the geometry that follows unless the current one can take it.
    void Begin(const DrawState& s) {
        if (!batches.empty() && batches.back().state.Absorb(s)) return;
        batches.push_back({s, static_cast<std::uint32_t>(indices.size()), 0});
    }
    void Quad(std::uint32_t base) {
        const std::uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices.insert(indices.end(), q, q + 6);
    }
    void Close() {
        if (!batches.empty())
            batches.back().indexCount =
                static_cast<std::uint32_t>(indices.size()) - batches.back().firstIndex;
    }
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
};

// A colour renderbuffer (+ depth) framebuffer of one size, remade when the size changes.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool Ensure(int w, int h);
    void Release();
};

// A Text laid out once and reused while nothing that shapes it changes.
struct CachedText {
    std::string key;
    LaidOutText laid;
    float fontPixels = 0.0f;
    std::uint64_t frameUsed = 0;
};

}  // namespace gl

struct GlRenderer::Impl {
    explicit Impl(FontLibrary* fonts);
    ~Impl();

    // --- frame ---
    void Render(Scene& scene, const Screen& screen, int drawableWidth, int drawableHeight);
    void DrawScene(Scene& scene, const Screen& screen, int width, int height);
    void DrawCamera(Scene& scene, const Camera& camera);
    void DrawUi(Scene& scene, int width, int height);
    void Blit(GLuint from, int fw, int fh, GLuint to, int tw, int th);
    void Flush3D();
    void FlushUi(int width, int height);
    // Uploads one pass's geometry and draws its batches. The UI blends every batch and never
    // writes depth; the scene takes each batch's blend and writes depth for the opaque ones.
    template <class V>
    void DrawStream(const gl::Stream<V>& stream, GLuint vao, GLuint vbo, bool ui) {
        DrawBatches(vao, vbo, std::as_bytes(std::span(stream.vertices)), stream.indices,
                    stream.batches, ui);
    }
    void DrawBatches(GLuint vao, GLuint vbo, std::span<const std::byte> vertices,
                     const std::vector<std::uint32_t>& indices,
                     const std::vector<gl::Batch>& batches, bool ui);
    void SetBlend(gl::Blend b);
    void CountDraw(std::uint32_t indexCount);

    // --- scene geometry ---
    struct Item {
        enum class Kind : std::uint8_t { Mesh, Particles, Text } kind = Kind::Mesh;
        const Node* node = nullptr;
        const Material* material = nullptr;
        const Mesh* mesh = nullptr;
        const ParticleSystem* particles = nullptr;
        const TextMesh* text = nullptr;
        glm::mat4 world{1.0f};
        float distance = 0.0f;  // along the camera's forward
        int queue = 0;
        gl::DrawState state;
    };
    void CollectItems(Node& node, const Camera& camera, std::vector<Item>& opaque,
                      std::vector<Item>& transparent);
    void AppendMesh(const Item& item);
    void AppendParticles(const Item& item, const Camera& camera);
    void AppendTextMesh(const Item& item);

    // --- UI geometry ---
    // Scissor rects of this frame's RectMasks (x, y, width, height in target pixels) and the
    // one the node being drawn is inside.
    std::vector<glm::ivec4> uiClips;
    int uiClip = -1;
    void DrawCanvasNode(Node& node, const glm::mat3& parentXf, bool parentIdentity,
                        const RectTransform::Frame& parentFrame, float canvasScale);
    void AppendImage(const Image& image, const RectTransform::Frame& frame);
    void AppendText(const Text& text, const RectTransform::Frame& frame, float canvasScale);
    const gl::CachedText& LayoutText(const Text& text, const RectTransform::Frame& frame,
                                     float canvasScale);
    // Moves the graphic in `scratch` into the UI stream: outline copies first, then itself.
    void EmitUi(const Outline* outline, glm::vec2 outlineOffset, float graphicAlpha,
                const glm::mat3& xf, bool identity);
    void ScratchQuad(const gl::DrawState& state, const glm::vec2 (&pos)[4],
                     const glm::vec2 (&uv)[4], glm::vec4 color, gl::UiMode mode);
    GLuint GlyphPage(int page);
    void SyncGlyphPages();
    std::span<const int> ChainFor(const std::string& font);

    void WarnOnce(const std::string& message);

    FontLibrary* fonts = nullptr;
    std::unique_ptr<FontLibrary> ownFonts;
    std::unique_ptr<TextLayout> layout;
    std::unique_ptr<GlyphAtlas> glyphAtlas;
    std::vector<GLuint> glyphPages;
    std::unordered_map<std::string, FontChain> fontChains;

    bool ready = false;
    gl::Program scene3d, ui;
    GLuint vao3d = 0, vbo3d = 0, ibo3d = 0;
    GLuint vaoUi = 0, vboUi = 0, iboUi = 0;
    gl::Stream<gl::Vertex3D> stream3d;
    gl::Stream<gl::VertexUi> streamUi;
    // One graphic's geometry before its outline copies: vertices, local indices, and the
    // state each run of indices needs.
    struct ScratchPiece {
        gl::DrawState state;
        std::uint32_t firstIndex = 0, indexCount = 0;
    };
    std::vector<gl::VertexUi> scratchUi;
    std::vector<std::uint32_t> scratchIdx;
    std::vector<ScratchPiece> scratchPieces;
    gl::TextureCache textures;
    GLuint softDot = 0;  // particle sprite made in code

    gl::Target sceneTarget, uiTarget;
    GLuint output = 0;  // framebuffer bound when Render was called
    int outputWidth = 0, outputHeight = 0;

    std::unordered_map<const void*, gl::CachedText> textCache;  // Text and TextMesh
    std::uint64_t frameCount = 0;
    std::unordered_set<std::string> warned;
    RenderStats stats;
    gl::Blend blendState = gl::Blend::Opaque;
};

}  // namespace eng
