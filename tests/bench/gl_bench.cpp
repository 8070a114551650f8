// CPU time of one rendered 720x1280 frame of the lane scene (twenty platforms, ball, trail,
// floating score, HUD) on whatever GLES 3 the machine offers (Mesa llvmpipe here), and the
// same frame with the 3D part at a lowered render scale. glFinish is inside the timing, so
// the figure includes the (software) GPU's work.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/text/font_library.h"
#include "tests/bench/alloc_counter.h"
#include "tests/unit/engine/gl/lane_scene.h"

// Mesa's shader compiler (LLVM) frees with plain delete what it got from an operator new
// variant the allocation counter does not replace; under ASan that reads as a mismatch.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

bool MakeContext() {
    static int state = 0;  // 0 untried, 1 ok, -1 failed
    if (state) return state > 0;
    state = -1;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                           EGL_DEFAULT_DISPLAY, nullptr)
                                      : EGL_NO_DISPLAY;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint cfg[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                          EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint n = 0;
    if (!eglChooseConfig(d, cfg, &config, 1, &n) || n == 0) return false;
    const EGLint ctx[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, ctx);
    if (c == EGL_NO_CONTEXT || !eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) return false;
    state = 1;
    return true;
}

void LaneFrame(benchmark::State& state, float renderScale) {
    if (!MakeContext()) {
        state.SkipWithError("no EGL/GLES 3 context");
        return;
    }
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    constexpr int kW = 720, kH = 1280;
    GLuint fbo = 0, rb[2] = {};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    {
        static eng::FontLibrary fonts;
        eng::Scene scene;
        eng::Screen screen;
        screen.SetSize(kW, kH);
        screen.renderScale = renderScale;
        eng::svc() = {};
        eng::svc().scene = &scene;
        eng::svc().screen = &screen;
        eng::lane::LaneScene lane = eng::lane::BuildLane(scene);
        eng::GlRenderer renderer(&fonts);
        if (!renderer.Init()) {
            state.SkipWithError("renderer Init failed");
            return;
        }
        renderer.Render(scene, screen, kW, kH);  // uploads and glyphs happen once
        glFinish();
        const std::uint64_t before = bench::AllocationCount();
        for (auto _ : state) {
            lane.trail->Simulate(1.0f / 60.0f);
            renderer.Render(scene, screen, kW, kH);
            glFinish();
        }
        state.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(bench::AllocationCount() - before),
                               benchmark::Counter::kAvgIterations);
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
        eng::svc() = {};
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
}

void BM_LaneFrame720x1280(benchmark::State& state) { LaneFrame(state, 1.0f); }
void BM_LaneFrameHalfScale(benchmark::State& state) { LaneFrame(state, 0.5f); }

}  // namespace

BENCHMARK(BM_LaneFrame720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaneFrameHalfScale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
