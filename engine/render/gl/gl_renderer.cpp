/*
 * Draws a scene and its UI with OpenGL ES 3.0, by way of up to two offscreen targets, into
 * whatever framebuffer the caller has bound. Init must succeed once with a context current before
 * Render draws or ReadPixels returns pixels. Each Render picks the targets from the screen,
 * render-scale and drawable sizes, draws the 3D part, stretches it if needed, lays the UI on top
 * and puts the result into the output. Both passes share the cached blend state and the texture
 * store, and leave their counts in the stats.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/gl/gl_renderer_impl.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/scene/scene.h"

namespace eng {

namespace gl {

// A name the program lacks gives -1, which is cached like a real location; GL silently ignores
// writes to location -1. The cache holds for the current id only.
GLint Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

// Cheap to call each frame, since a matching size returns at once and touches no GL state. A
// rebuild leaves the framebuffer binding changed, so the caller must bind what it wants to draw
// into afterwards.
bool Target::Ensure(int w, int h) {
    if (fbo && w == width && h == height) return true;
    Release();
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    width = w;
    height = h;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error(Cat("render: offscreen framebuffer ", w, "x", h,
                       " is incomplete — drawing straight to the window instead"));
        // Release also zeroes the names and size, so a failed target can't pass the size test
        // above and the next call tries afresh.
        Release();
        return false;
    }
    return true;
}

void Target::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

}  // namespace gl

// A null `f` makes the renderer build and own a library. One passed in is kept as a bare pointer,
// so it must outlive this object.
GlRenderer::Impl::Impl(FontLibrary* f) : fonts(f) {
    if (!fonts) {
        ownFonts = std::make_unique<FontLibrary>();
        fonts = ownFonts.get();
    }
    layout = std::make_unique<TextLayout>(*fonts);
    glyphAtlas = std::make_unique<GlyphAtlas>(*fonts);
    // The callback captures `this`, so Impl must stay at one address; GlRenderer holds it by
    // unique_ptr.
    textures.warn = [this](const std::string& m) { WarnOnce(m); };
}

GlRenderer::Impl::~Impl() {
    if (!ready) return;
    // The context may already be gone when the window closes first; GL ignores stale names.
    textures.Release();
    sceneTarget.Release();
    uiTarget.Release();
    const GLuint buffers[] = {vbo3d, ibo3d, vboUi, iboUi};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {vao3d, vaoUi};
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(scene3d.id);
    glDeleteProgram(ui.id);
}

// The whole text is the key, so a message containing a changing number is logged once for each
// value.
void GlRenderer::Impl::WarnOnce(const std::string& message) {
    if (warned.insert(message).second) Log::Warning(message);
}

GlRenderer::GlRenderer(FontLibrary* fonts) : mImpl(std::make_unique<Impl>(fonts)) {}
GlRenderer::~GlRenderer() = default;

const RenderStats& GlRenderer::stats() const { return mImpl->stats; }

bool GlRenderer::Init() {
    Impl& m = *mImpl;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error(
            "render: no current GL context — make the window's context current before Init()");
        return false;
    }
    int major = 0;
    // The prefix is 10 characters long, so "OpenGL ES 3.2" yields 3. A desktop version string such
    // as "4.6.0" has no prefix, leaves 0 and is refused below.
    if (const char* es = std::strstr(version, "OpenGL ES ")) major = std::atoi(es + 10);
    if (major < 3) {
        Log::Error(Cat("render: the context is '", version, "'; Skyhop needs OpenGL ES 3.0"));
        return false;
    }
    m.scene3d.id = gl::BuildProgram(gl::kSceneVertex, gl::kSceneFragment, "scene");
    m.ui.id = gl::BuildProgram(gl::kUiVertex, gl::kUiFragment, "ui");
    if (!m.scene3d.id || !m.ui.id) return false;

    glGenVertexArrays(1, &m.vao3d);
    glGenBuffers(1, &m.vbo3d);
    glGenBuffers(1, &m.ibo3d);
    // The vertex array must be bound first: it records the index buffer binding and, through each
    // attribute pointer, the vertex buffer bound at that moment. DrawBatches relies on this when
    // it uploads indices without binding an index buffer.
    glBindVertexArray(m.vao3d);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo3d);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo3d);
    using V = gl::Vertex3D;
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into
    // it. The index numbers must match the input locations of the shaders.
    auto attr = [](GLuint index, GLint size, std::size_t offset, GLsizei stride) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attr(0, 3, offsetof(V, position), sizeof(V));
    attr(1, 3, offsetof(V, normal), sizeof(V));
    attr(2, 2, offsetof(V, uv), sizeof(V));
    attr(3, 4, offsetof(V, color), sizeof(V));
    attr(4, 4, offsetof(V, params), sizeof(V));
    attr(5, 3, offsetof(V, emission), sizeof(V));

    glGenVertexArrays(1, &m.vaoUi);
    glGenBuffers(1, &m.vboUi);
    glGenBuffers(1, &m.iboUi);
    glBindVertexArray(m.vaoUi);
    glBindBuffer(GL_ARRAY_BUFFER, m.vboUi);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.iboUi);
    using U = gl::VertexUi;
    attr(0, 2, offsetof(U, position), sizeof(U));
    attr(1, 2, offsetof(U, uv), sizeof(U));
    attr(2, 4, offsetof(U, color), sizeof(U));
    attr(3, 1, offsetof(U, mode), sizeof(U));
    glBindVertexArray(0);

    // A soft round dot for particles: white, alpha falling off smoothly to the rim.
    constexpr int kDot = 64;
    std::vector<std::uint8_t> dot(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            // Samples at texel centres, mapping the square to -1..1, so the dot is symmetric.
            // Corners lie beyond radius 1 and are clamped to it, which gives alpha 0. Halfway out,
            // at r = 0.5, alpha is 0.75 * 0.75 = 0.5625, stored as 143.
            const float dx = (x + 0.5f) / kDot * 2.0f - 1.0f, dy = (y + 0.5f) / kDot * 2.0f - 1.0f;
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            const float a = (1.0f - r * r) * (1.0f - r * r);
            std::uint8_t* p = &dot[(y * kDot + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    m.softDot = m.textures.Create(kDot, kDot, GL_RGBA8, GL_RGBA, dot.data(), true, false);

    // Sampler uniforms belong to the program and keep their value, so setting them once is enough.
    // Units 0 and 1 must agree with the ones DrawBatches activates.
    glUseProgram(m.scene3d.id);
    glUniform1i(m.scene3d.U("uTex"), 0);
    glUniform1i(m.scene3d.U("uGlyph"), 1);
    glUseProgram(m.ui.id);
    glUniform1i(m.ui.U("uTex"), 0);
    glUniform1i(m.ui.U("uGlyph"), 1);
    glUseProgram(0);
    m.ready = true;
    return true;
}

void GlRenderer::Render(Scene& scene, const Screen& screen, int drawableWidth, int drawableHeight) {
    mImpl->Render(scene, screen, drawableWidth, drawableHeight);
}

void GlRenderer::Impl::CountDraw(std::uint32_t indexCount) {
    ++stats.drawCalls;
    stats.triangles += indexCount / 3;
}

// Replaces the contents of both buffers, then issues one draw per non-empty batch in the given
// order. On return scissor and blending are off and depth writes are on.
void GlRenderer::Impl::DrawBatches(GLuint vao, GLuint vbo, std::span<const std::byte> vertices,
                                   const std::vector<std::uint32_t>& indices,
                                   const std::vector<gl::Batch>& batches, bool ui) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    // -1 means unclipped and assumes the scissor test is off on entry. Tracking the last index
    // avoids resetting the scissor between batches that share a clip.
    int clip = -1;
    for (const gl::Batch& b : batches) {
        if (!b.indexCount) continue;
        if (ui) {
            SetBlend(gl::Blend::Alpha);
            if (b.state.clip != clip) {
                clip = b.state.clip;
                if (clip < 0) {
                    glDisable(GL_SCISSOR_TEST);
                } else {
                    const glm::ivec4 r = uiClips[static_cast<std::size_t>(clip)];
                    glScissor(r.x, r.y, r.z, r.w);
                    glEnable(GL_SCISSOR_TEST);
                }
            }
        } else {
            SetBlend(b.state.blend);
            // Blended surfaces leave the depth buffer alone, so they don't hide what is drawn
            // behind them later.
            glDepthMask(b.state.blend == gl::Blend::Opaque ? GL_TRUE : GL_FALSE);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.state.texture ? b.state.texture : softDot);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, b.state.glyphs);
        // The last argument is a byte offset into the index buffer: firstIndex 300 starts at byte
        // 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.firstIndex * sizeof(std::uint32_t)));
        CountDraw(b.indexCount);
    }
    if (clip >= 0) glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask, so leaving it off would stop a later depth clear from working.
    glDepthMask(GL_TRUE);
    SetBlend(gl::Blend::Opaque);
    glBindVertexArray(0);
}

// Skips the GL calls when the mode is unchanged. Blending changed elsewhere without going through
// here would leave blendState stale.
void GlRenderer::Impl::SetBlend(gl::Blend b) {
    if (b == blendState) return;
    blendState = b;
    switch (b) {
        case gl::Blend::Opaque:
            glDisable(GL_BLEND);
            break;
        case gl::Blend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case gl::Blend::Additive:
            glEnable(GL_BLEND);
            // Adds colour weighted by source alpha and keeps the destination's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void GlRenderer::Impl::Blit(GLuint from, int fw, int fh, GLuint to, int tw, int th) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The scissor test clips blits too, so a leftover rectangle would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, fw, fh, 0, 0, tw, th, GL_COLOR_BUFFER_BIT,
                      fw == tw && fh == th ? GL_NEAREST : GL_LINEAR);
}

void GlRenderer::Impl::Render(Scene& scene, const Screen& screen, int drawableWidth,
                              int drawableHeight) {
    stats.Reset();
    if (!ready) {
        WarnOnce("render: Render() before a successful Init() — nothing drawn");
        return;
    }
    ++frameCount;
    GLint bound = 0;
    // The caller's framebuffer is the output; it is bound again at the end, and ReadPixels reads
    // from it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    output = static_cast<GLuint>(bound);
    outputWidth = std::max(drawableWidth, 1);
    outputHeight = std::max(drawableHeight, 1);

    const int uiW = std::max(screen.width(), 1), uiH = std::max(screen.height(), 1);
    float scale = screen.renderScale;
    // NaN, zero, negative and above-1 scales all fall back to full size. A 1280x720 screen at 0.5
    // gives a 640x360 scene.
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 1.0f) scale = 1.0f;
    const int sceneW = std::max(1, static_cast<int>(std::lround(uiW * scale)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(uiH * scale)));

    // The UI (and the 3D part, when it is not lowered) goes where the screen's size lives:
    // the window itself when the sizes agree, else an offscreen picture stretched at the end.
    GLuint uiFbo = output;
    // A 1280x720 screen in a 2560x1440 drawable gets a 1280x720 target. If that can't be made,
    // drawing goes straight to the output.
    if ((uiW != outputWidth || uiH != outputHeight) && uiTarget.Ensure(uiW, uiH))
        uiFbo = uiTarget.fbo;
    GLuint sceneFbo = uiFbo;
    bool sceneOffscreen = sceneW != uiW || sceneH != uiH;
    // Only the output needs this test, as uiTarget brings its own depth buffer. Binding comes
    // first because GL_DEPTH_BITS describes the bound framebuffer, which Ensure may have changed.
    if (!sceneOffscreen && uiFbo == output) {
        // The window may have been made without a depth buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        sceneOffscreen = depthBits == 0;
    }
    if (sceneOffscreen && sceneTarget.Ensure(sceneW, sceneH))
        sceneFbo = sceneTarget.fbo;
    else
        sceneOffscreen = false;

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    // The size must follow the framebuffer really chosen, including after a failed Ensure, when
    // the scene may land in the output at the output's size.
    const int drawW = sceneOffscreen ? sceneW : (uiFbo == output ? outputWidth : uiW);
    const int drawH = sceneOffscreen ? sceneH : (uiFbo == output ? outputHeight : uiH);
    DrawScene(scene, screen, drawW, drawH);
    // Stretching before the UI is drawn keeps the UI at full resolution over a lowered scene.
    if (sceneOffscreen) Blit(sceneFbo, sceneW, sceneH, uiFbo, uiW, uiH);

    glBindFramebuffer(GL_FRAMEBUFFER, uiFbo);
    DrawUi(scene, uiW, uiH);
    if (uiFbo != output) Blit(uiFbo, uiW, uiH, output, outputWidth, outputHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, output);

    if (frameCount % 300 == 0) textures.ForgetUnused();
    stats.textureBytes = textures.residentBytes();
}

// Returns an empty image for a non-positive size or before Init. For a window, call it after
// Render and before the buffers are swapped, since a swap may leave the back buffer undefined.
ImageRgba GlRenderer::ReadPixels(int width, int height) const {
    ImageRgba image;
    if (width <= 0 || height <= 0 || !mImpl->ready) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mImpl->output);
    // Rows must be packed without padding to fit the vector sized above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends inwards so the first row is the top one. With height 5, rows 0 and
    // 4 then 1 and 3 trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &image.rgba[y * row];
        std::uint8_t* b = &image.rgba[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return image;
}

}  // namespace eng
