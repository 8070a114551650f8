#pragma once
// An offscreen GLES 3 context (EGL, surfaceless Mesa or a pbuffer) with a framebuffer object
// the renderer draws into, plus a scene, a screen and the services the renderer reads.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/image/png_codec.h"
#include "engine/platform/process_state.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/gl_renderer_impl.h"
#include "engine/render/render_settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/text/font_library.h"

namespace eng::test {

// One context for the whole test program; empty `error` when it is current.
struct GlContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    std::string error;

    static GlContext& Get() {
        static GlContext c = Make();
        made() = true;
        return c;
    }

    // Threads of this process; the driver's are the ones beyond those counted before it started.
    static int ThreadCount() {
        std::error_code ec;
        int n = 0;
        for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
             it.increment(ec))
            ++n;
        return n;
    }

    // The driver's rasteriser threads live as long as its display. Left running at exit, they are
    // there when the leak checker stops the world, and under load that can crash the checker
    // after every test passed; so the display goes, and its threads with it, once the last test
    // has run. True when the process is back to the threads it had before the context.
    static bool Release() {
        if (!made()) return true;
        GlContext& c = Get();
        PinLoadedLibraries();
        if (c.display != EGL_NO_DISPLAY) {
            eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (c.surface != EGL_NO_SURFACE) eglDestroySurface(c.display, c.surface);
            if (c.context != EGL_NO_CONTEXT) eglDestroyContext(c.display, c.context);
            eglTerminate(c.display);
            eglReleaseThread();
        }
        c = {};
        c.error = "released";
        // Joined threads can take a moment to leave the task list.
        for (int tries = 0; tries < 200 && ThreadCount() > threadsBefore(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ThreadCount() <= threadsBefore();
    }

private:
    // Terminating unloads the driver, and what its globals pointed to would then read as our
    // leaks; kept mapped, they stay reachable, as they were before.
    static void PinLoadedLibraries() {
        std::ifstream maps("/proc/self/maps");
        std::set<std::string> seen;
        for (std::string line; std::getline(maps, line);) {
            const std::size_t slash = line.find('/');
            if (slash == std::string::npos || line.find(".so", slash) == std::string::npos)
                continue;
            const std::string file = line.substr(slash);
            if (seen.insert(file).second)
                dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
    static bool& made() {
        static bool m = false;
        return m;
    }
    static int& threadsBefore() {
        static int n = 0;
        return n;
    }

    static GlContext Make() {
        threadsBefore() = ThreadCount();
        GlContext c;
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        bool surfaceless = false;
        if (getPlatformDisplay) {
            c.display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            surfaceless = c.display != EGL_NO_DISPLAY && eglInitialize(c.display, nullptr, nullptr);
        }
        if (!surfaceless) {
            c.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr)) {
                c.error = "no EGL display (neither surfaceless Mesa nor the default one)";
                return c;
            }
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(c.display, configAttribs, &config, 1, &count) || count == 0) {
            c.error = "no EGL config for OpenGL ES 3 with pbuffers";
            return c;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttribs);
        if (c.context == EGL_NO_CONTEXT) {
            c.error = "eglCreateContext for OpenGL ES 3 failed";
            return c;
        }
        if (!surfaceless) {
            const EGLint pb[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            c.surface = eglCreatePbufferSurface(c.display, config, pb);
        }
        if (!eglMakeCurrent(c.display, c.surface, c.surface, c.context)) {
            c.error = "eglMakeCurrent failed";
            return c;
        }
        return c;
    }
};

class GlContextRelease final : public ::testing::Environment {
    void TearDown() override {
        const bool gone = GlContext::Release();
        EXPECT_TRUE(gone) << "the GL driver's threads outlived its display ("
                          << GlContext::ThreadCount() << " threads left)";
    }
};
inline const bool kGlContextRelease =
    (::testing::AddGlobalTestEnvironment(new GlContextRelease), true);

inline FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

// Plain ints let Near subtract channels without wrapping, and make them print as numbers, not
// characters.
struct Rgba {
    int r, g, b, a;
};

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const GlContext& ctx = GlContext::Get();
        if (!ctx.error.empty()) GTEST_SKIP() << "no GL context: " << ctx.error;
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
        svc() = {};
        svc().scene = &scene;
        svc().screen = &screen;
        ResetProcessState();
        renderer = std::make_unique<GlRenderer>(&Fonts());
        ASSERT_TRUE(renderer->Init());
        Resize(180, 320);
    }
    void TearDown() override {
        renderer.reset();
        target.Release();
        svc() = {};
        ResetProcessState();
    }

    // The window (drawable) size; the screen follows unless a test lowers it afterwards.
    void Resize(int w, int h) {
        target.Ensure(w, h);
        screen.SetSize(w, h);
    }
    // Must run before At, AtScreen or Save, which read the picture it stores. A failed ASSERT ends
    // this method only, and the calling test goes on.
    void Render() {
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        renderer->Render(scene, screen, target.width, target.height);
        image = renderer->ReadPixels(target.width, target.height);
        ASSERT_TRUE(image.valid());
        // GL keeps an error flag until it is read, so a mistake made during set-up can also
        // surface here.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Pixel at (x, y) counted from the picture's top-left corner.
    Rgba At(int x, int y) const {
        // Four bytes per pixel, rows from the top: in a picture 180 wide, (2, 1) starts at byte
        // (180 + 2) * 4 = 728. The point must lie inside the picture.
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixel at a point given in screen coordinates (origin bottom-left, as the UI counts).
    Rgba AtScreen(float x, float y) const {
        // Flips y: in a picture 320 high, screen y 0 is row 319. This holds while screen and
        // target have the same size, as Resize leaves them.
        return At(static_cast<int>(x), image.height - 1 - static_cast<int>(y));
    }
    void Save(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::path(SKYHOP_BINARY_DIR) / "gl-test-out";
        std::filesystem::create_directories(dir);
        PngCodec::WritePngFile(dir / (name + ".png"), image);
    }

    Scene scene;
    Screen screen;
    gl::Target target;  // the renderer's own offscreen target
    std::unique_ptr<GlRenderer> renderer;
    ImageRgba image;
};

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace eng::test

#include <functional>
#include <memory>

#include "engine/resources/sprite.h"

namespace eng::test {

// A picture made in code; `pixel(x, y)` with y from the top row.
inline std::shared_ptr<Texture> MakeTexture(int w, int h,
                                            const std::function<Rgba(int, int)>& pixel) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The callback should return channels from 0 to 255; the cast keeps the low eight
            // bits, so 256 would turn into 0.
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = static_cast<std::uint8_t>(c.a);
        }
    t->version = 1;
    return t;
}

inline std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> t, glm::vec4 border = {}) {
    auto s = std::make_shared<Sprite>();
    s->name = "test";
    // The size is read before the texture pointer is moved away below; after the move `t` is null.
    s->rect = {0.0f, 0.0f, static_cast<float>(t->width), static_cast<float>(t->height)};
    s->border = border;
    s->texture = std::move(t);
    return s;
}

// Alpha is not compared. Each colour channel has its own allowance: with 6, 100 and 106 are near,
// 100 and 107 are not.
inline bool Near(const Rgba& a, const Rgba& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace eng::test
