#pragma once
// Draws a Scene with OpenGL ES 3.0 into the current context: every enabled camera by depth
// (meshes, particles, world text; opaque first, then transparent back to front; linear fog;
// per-layer cull distances), then every root Canvas by sorting order. Needs a current GL
// context for Init() and Render(); the owner (window backend, tests) makes it.
#include <cstdint>
#include <memory>

#include "engine/image/image_rgba.h"
#include "engine/render/gl/render_stats.h"

namespace eng {

class Scene;
class Screen;
class FontLibrary;

class GlRenderer {
public:
    // `fonts` may be null: the renderer then makes its own with the default font folder.
    explicit GlRenderer(FontLibrary* fonts = nullptr);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles shaders and makes the shared buffers. False (logged) when the context cannot
    // do GLES 3.0.
    bool Init();

    // One frame into the framebuffer bound when it is called (the window's default one; tests
    // bind an offscreen one) of drawableWidth x drawableHeight pixels. The
    // scene is drawn at screen.width() x screen.height() (lowered resolution) scaled by
    // screen.renderScale for the 3D part, and stretched to the drawable when they differ.
    void Render(Scene& scene, const Screen& screen, int drawableWidth, int drawableHeight);

    // Counters of the last Render().
    const RenderStats& stats() const;

    // That framebuffer as last rendered, rows top to bottom.
    ImageRgba ReadPixels(int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
