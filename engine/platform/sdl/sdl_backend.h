#pragma once
// The window backend: an SDL window with an OpenGL ES 3.0 context, drawn by GlRenderer.
// Mouse is the first touch, real touches are fingers; the screen follows the drawable size
// until the game lowers its resolution; frames are paced by Screen::targetFrameRate or vsync.
// F11 toggles full screen. Make one with Create(): without a display or a GLES 3 driver it
// gives null and a message that says how to fix it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/backend.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_pointer_input.h"
#include "engine/render/gl/render_stats.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class GlRenderer;

struct SdlBackendOptions {
    int width = 450;  // window size in points; portrait like a phone
    int height = 800;
    std::string title = "Skyhop";
    // 0 = off; falls back to off when the driver refuses. Off by default: Mesa's llvmpipe
    // (Xvfb, the screenshot checks) leaves holes along triangle edges with a multisampled
    // GLX window.
    int msaaSamples = 0;
};

class SdlBackend final : public Backend {
public:
    // Null when SDL video, the window, the GL ES 3.0 context or the renderer cannot be made;
    // `error` then holds one line naming the cause and the fix.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string& error);
    // Made closed, to be opened once (Open): a program can hand it to the game being built on
    // another thread while this one opens the window. Nothing else may be called before Open
    // has succeeded, and nothing at all while it runs.
    static std::unique_ptr<SdlBackend> MakeClosed();
    // False, with `error` as for Create, when the window cannot be made.
    bool Open(const SdlBackendOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override { return "sdl"; }
    bool PollEvents(Input& input, Screen& screen) override;
    double NextFrameSeconds(const Screen& screen) override;
    void Draw(Scene& scene) override;

    // Writes a PNG of drawn frame `frame` (1 = the first), or with frame < 0 of the frame drawn
    // when the quit arrives. The picture is the window's drawable, rows top to bottom.
    void RequestScreenshot(std::filesystem::path file, long frame = -1);
    bool screenshotWritten() const { return mShotWritten; }

    long framesDrawn() const { return mFramesDrawn; }
    // When the first frame reached the window (after its swap); empty before that.
    std::optional<std::chrono::steady_clock::time_point> firstPresent() const {
        return mFirstPresent;
    }
    const RenderStats& renderStats() const;
    // Called with the key's name ("D", "Escape", ...) for each key pressed (not repeats), so the
    // program can add its own test keys. F11 is the backend's own (full screen).
    std::function<void(std::string_view key)> onKey;

    // Queues a left click (press and release) at a window point, as a mouse would: for scripted
    // runs. The input keeps the two halves a frame apart.
    static void PushClick(float x, float y);

    // GL_RENDERER and GL_VERSION of the context, for logs and reports.
    const std::string& glDescription() const { return mGlDescription; }

private:
    SdlBackend() = default;
    void HandleEvent(const SDL_Event& e, Input& input, Screen& screen);
    void ApplyFullScreen(bool on);
    void EnterBackground(Input& input);
    void EnterForeground();
    void WriteScreenshot(int width, int height);

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;  // SDL_GLContext
    std::unique_ptr<GlRenderer> mRenderer;
    Screen* mScreen = nullptr;  // the Application's, seen in PollEvents
    SdlPointerInput mPointers;
    FramePacer mPacer;
    std::string mGlDescription;
    int mDrawableW = -1;  // sizes the DPI was last worked out for
    int mWindowW = -1;
#ifndef __EMSCRIPTEN__
    int mSwapInterval = -2;  // applied value; -2 = not yet set (the browser paces frames itself)
#endif
    bool mFullScreen = false;
    bool mQuitSeen = false;
    bool mInBackground = false;
    long mFramesDrawn = 0;
    std::filesystem::path mShotFile;
    long mShotFrame = -1;
    bool mShotPending = false;
    bool mShotWritten = false;
    std::optional<std::chrono::steady_clock::time_point> mFirstPresent;
    bool mVideoInit = false;
};

}  // namespace eng
