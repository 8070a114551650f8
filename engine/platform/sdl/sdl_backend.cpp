/*
 * Runs the engine in an SDL window with an OpenGL ES 3 context: it opens both, turns SDL events
 * into Input and Screen changes, paces the frames and presents them. Create builds the object and
 * calls Open, and a failure at any step leaves the destructor to release what was already made. A
 * frame calls PollEvents first, because it stores the Screen that Draw later renders with and
 * refreshes the pointer mapping. The quit, full-screen and background flags carry state from one
 * frame's events to the next.
 */
#include "engine/platform/sdl/sdl_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/image/png_codec.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/gl_context_attributes.h"
#include "engine/render/gl/gl_renderer.h"

namespace eng {

namespace {

constexpr const char* kDisplayFix =
    "Run it where there is a display, or under xvfb-run "
    "(apt-get install xvfb xauth libgl1-mesa-dri)";
constexpr const char* kDriverFix =
    "Install the Mesa GL drivers (apt-get install libgl1-mesa-dri libegl-mesa0) or update the "
    "graphics driver";

using SteadyClock = std::chrono::steady_clock;

// Seconds since the clock's own epoch. The pacer's wake time is turned back into a time_point on
// the same clock, so both conversions must keep this epoch.
double Seconds(SteadyClock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// glGetString gives null when it fails, for example with no current context; the empty string
// returned then does not parse as a version, so Open reports an error instead of crashing.
std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// "OpenGL ES 3.2 Mesa 22.3.6" -> 3, 2. False when the string is not a GL ES version.
bool ParseEsVersion(const std::string& version, int& major, int& minor) {
    // Both numbers must convert for a 2. A desktop string such as "4.6.0" or an old "OpenGL ES-CM
    // 1.1" fails on the literal text before any number is read, gives 0 and is refused.
    return std::sscanf(version.c_str(), "OpenGL ES %d.%d", &major, &minor) == 2;
}

}  // namespace

// When Open fails, the half-opened backend is destroyed on return, and `error` holds the text for
// the player.
std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options,
                                               std::string& error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

// Queues a press and a release that PollEvents later handles like real mouse events. Coordinates
// are window points from the top-left, not screen pixels, and fractions are cut off: 10.9 becomes
// 10.
void SdlBackend::PushClick(float x, float y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        if (SDL_PushEvent(&e) < 0) Log::Warning(Cat("sdl: scripted click: ", SDL_GetError()));
    }
}

// Makes the object without a window, context or renderer. Calls that use those, such as
// renderStats, need a successful Open first.
std::unique_ptr<SdlBackend> SdlBackend::MakeClosed() {
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

bool SdlBackend::Open(const SdlBackendOptions& options, std::string& error) {
    if (mVideoInit) {
        error = "the window is already open";
        return false;
    }
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // A click that focuses the window is also a tap, as on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = Cat("cannot open a window: ", SDL_GetError(), ". ", kDisplayFix);
        return false;
    }
    // Set as soon as SDL is up, so the destructor quits the subsystems even when a later step here
    // returns false.
    mVideoInit = true;
    // With no display SDL falls back to drivers that draw nowhere; a player would see nothing
    // at all, so those are only taken when asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Null when the variable is unset. If SDL ends up on "offscreen", Open goes on only if the
    // variable is exactly "offscreen"; unset, or set to "dummy", it gives the error.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error =
            Cat("cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are not "
                "usable; SDL could only start its ",
                driver, " driver). ", kDisplayFix);
        return false;
    }

    const int width = options.width > 0 ? options.width : 450;
    const int height = options.height > 0 ? options.height : 800;
    // High-DPI lets the drawable have more pixels than the window has points, which is why
    // PollEvents asks for both sizes.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    std::string contextError;
    // Multisampling first; drivers without multisampled visuals get a plain one.
    std::vector<int> attempts{0};
    // With msaaSamples 4 the list is {4, 0}; with 0 or less it stays {0}.
    if (options.msaaSamples > 0) attempts.insert(attempts.begin(), options.msaaSamples);
    // The attributes take effect when a window is created, so each try needs a new window. A
    // window whose context fails is destroyed and nulled, so after the loop window and context are
    // either both set or both null, and contextError holds the last failure.
    for (int samples : attempts) {
        SetGlesContextAttributes(samples);
        mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!mWindow) {
            contextError = Cat("cannot open a window: ", SDL_GetError(), ". ", kDisplayFix);
            continue;
        }
        mContext = SDL_GL_CreateContext(mWindow);
        if (mContext) break;
        contextError =
            Cat("cannot make an OpenGL ES 3.0 context: ", SDL_GetError(), ". ", kDriverFix);
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    if (!mContext) {
        error = contextError;
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);

    const std::string version = GlString(GL_VERSION);
    const std::string renderer = GlString(GL_RENDERER);
    mGlDescription = Cat(renderer, " (", version, ")");
    // The driver's own version string decides, not the version asked for: 3.2 passes, 2.0 is
    // refused.
    int major = 0, minor = 0;
    if (!ParseEsVersion(version, major, minor) || major < 3) {
        error = Cat("the graphics driver gives \"", version, "\" on ", renderer,
                    ", not OpenGL ES 3.0 or later. ", kDriverFix);
        return false;
    }
    mRenderer = std::make_unique<GlRenderer>();
    if (!mRenderer->Init()) {
        error = Cat("the renderer cannot start on ", mGlDescription, " (see the log above). ",
                    kDriverFix);
        return false;
    }
    // Asks GL what was really granted, since the plain fallback or the driver may give a different
    // count than the options asked for.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    Log::Info(Cat("SdlBackend: ", width, "x", height, " window on ", driver, ", ", mGlDescription,
                  ", ", samples, "x multisampling"));
    return true;
}

// Releases in reverse order of creation, each step guarded because Open may have stopped anywhere.
SdlBackend::~SdlBackend() {
    // The renderer frees its GL objects, so the context must still be current.
    if (mContext && mWindow) SDL_GL_MakeCurrent(mWindow, mContext);
    // Reset by hand: left to member destruction it would run after this body, when the context is
    // already deleted.
    mRenderer.reset();
    if (mContext) SDL_GL_DeleteContext(mContext);
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (mVideoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The audio backend may still hold SDL; the last one out shuts it down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlBackend::PollEvents(Input& input, Screen& screen) {
    // Kept as a bare pointer for Draw, so the Screen must outlive the draws that follow.
    mScreen = &screen;
    input.BeginFrame();

    int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
    SDL_GL_GetDrawableSize(mWindow, &drawableW, &drawableH);
    SDL_GetWindowSize(mWindow, &windowW, &windowH);
    // A lowered resolution stays put; the renderer stretches it over the drawable.
    if (!screen.resolutionSet()) screen.SetSize(drawableW, drawableH);
    // The DPI is looked up again only when a width changes. At 96 DPI, a 450-point window with a
    // 900-pixel drawable gives 96 * 900 / 450 = 192. A failed lookup leaves the screen's earlier
    // value.
    if (drawableW != mDrawableW || windowW != mWindowW) {
        mDrawableW = drawableW;
        mWindowW = windowW;
        float ddpi = 0.0f;
        const int display = SDL_GetWindowDisplayIndex(mWindow);
        // SDL's DPI is per window point; the screen counts drawable pixels.
        if (windowW > 0 && display >= 0 &&
            SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            screen.SetDpi(ddpi * static_cast<float>(drawableW) / static_cast<float>(windowW));
    }
    // Refreshed before any event is handled, so this frame's pointers use the current sizes. With
    // a 450x800 window and a 720x1280 screen, a click at (225, 200) is the fraction (0.5, 0.25)
    // and lands at (360, 960), counted from the bottom.
    mPointers.mapping.windowSize = {static_cast<float>(windowW), static_cast<float>(windowH)};
    mPointers.mapping.screenSize = {static_cast<float>(screen.width()),
                                    static_cast<float>(screen.height())};

    // The game switches modes by setting the Screen's flag; mFullScreen is the mode last asked of
    // SDL, so a difference means a new request.
    if (screen.fullScreen() != mFullScreen) ApplyFullScreen(screen.fullScreen());

    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, input, screen);
    return !mQuitSeen;
}

void SdlBackend::HandleEvent(const SDL_Event& e, Input& input, Screen& screen) {
    // Pointer events go to the tracker first; what it takes does not reach the switch.
    if (mPointers.Feed(e, input)) return;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            mQuitSeen = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            EnterBackground(input);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            EnterForeground();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                mQuitSeen = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release may go to another window, so held pointers are cancelled here. The
                // sound plays on, unlike when the window is hidden.
                mPointers.CancelAll(input);
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // A hidden browser tab (or window) is the phone's background: the sound stops.
                EnterBackground(input);
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
                EnterForeground();
            }
            break;
        case SDL_KEYDOWN:
            // Holding F11 toggles once, and F11 is not passed to onKey. The new mode is written
            // back to the Screen, or the next PollEvents would see a difference and undo it.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                ApplyFullScreen(!mFullScreen);
                screen.SetFullScreen(mFullScreen);
            } else if (!e.key.repeat && onKey) {
                onKey(SDL_GetKeyName(e.key.keysym.sym));
            }
            break;
        default:
            break;
    }
}

// A background event and a hidden window can both arrive for one switch; the flag makes the second
// leave the audio alone.
void SdlBackend::EnterBackground(Input& input) {
    mPointers.CancelAll(input);
    if (svc().audio && !mInBackground) svc().audio->SetPausedAll(true);
    mInBackground = true;
}

// Resumes only after a matching EnterBackground, so a "shown" event for a window that was not
// hidden does not unpause the audio.
void SdlBackend::EnterForeground() {
    if (svc().audio && mInBackground) svc().audio->SetPausedAll(false);
    mInBackground = false;
}

void SdlBackend::ApplyFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(mWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(
            Cat("SdlBackend: cannot ", on ? "enter" : "leave", " full screen: ", SDL_GetError()));
    }
    // Remembered either way, so a refusing window manager is not asked again every frame.
    mFullScreen = on;
}

double SdlBackend::NextFrameSeconds(const Screen& screen) {
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at its own pace; sleeping would only stall the page.
    return mPacer.Begin(Seconds(SteadyClock::now()));
#else
    // Any positive vSyncCount means interval 1, so 2 does not halve the rate. The value is
    // remembered even if the driver refuses it, which keeps the call and its warning to once per
    // change.
    const int interval = screen.vSyncCount > 0 ? 1 : 0;
    if (interval != mSwapInterval) {
        if (SDL_GL_SetSwapInterval(interval) != 0)
            Log::Warning(Cat("SdlBackend: the driver refuses swap interval ", interval, ": ",
                             SDL_GetError(), "; frames are paced by targetFrameRate"));
        mSwapInterval = interval;
    }
    // Asks the driver what is in force instead of trusting the request. After a refusal this is
    // false and the pacer sleeps by targetFrameRate; otherwise nothing would hold the frames back.
    const bool vsync = interval > 0 && SDL_GL_GetSwapInterval() > 0;
    const double wake = mPacer.WakeTime(Seconds(SteadyClock::now()), screen.targetFrameRate, vsync);
    const auto wakeAt = SteadyClock::time_point(
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(wake)));
    // A wake time already past returns at once.
    std::this_thread::sleep_until(wakeAt);
    // The clock is read again so that the frame's seconds run to the real wake-up, including the
    // sleep and any oversleep.
    return mPacer.Begin(Seconds(SteadyClock::now()));
#endif
}

void SdlBackend::Draw(Scene& scene) {
    if (!mScreen) return;  // no PollEvents yet: nothing knows the screen
    int w = 0, h = 0;
    // Asked again because an event handled since the sizes were last read, such as F11, may have
    // resized the drawable.
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    mRenderer->Render(scene, *mScreen, w, h);
    // Counted before the screenshot check, so the first drawn frame is number 1. A quit takes a
    // pending shot early if a draw still follows it.
    ++mFramesDrawn;
    // Read before the swap: the back buffer holds this frame only until then.
    if (mShotPending && (mFramesDrawn == mShotFrame || mQuitSeen)) WriteScreenshot(w, h);
    SDL_GL_SwapWindow(mWindow);
    if (!mFirstPresent) mFirstPresent = SteadyClock::now();
}

// A new request replaces one still waiting. `frame` is compared for equality with the count of
// drawn frames, so a number already passed can be met only through a quit.
void SdlBackend::RequestScreenshot(std::filesystem::path file, long frame) {
    mShotFile = std::move(file);
    mShotFrame = frame;
    mShotPending = true;
    mShotWritten = false;
}

void SdlBackend::WriteScreenshot(int width, int height) {
    // Cleared first, so a failed write is logged once and not tried again on the next frame.
    mShotPending = false;
    const ImageRgba image = mRenderer->ReadPixels(width, height);
    std::error_code ec;
    // A bare file name has no folder to make. An error in making one is not checked here; the
    // write then fails and is logged below.
    if (mShotFile.has_parent_path())
        std::filesystem::create_directories(mShotFile.parent_path(), ec);
    mShotWritten = PngCodec::WritePngFile(mShotFile, image);
    if (mShotWritten)
        Log::Info(Cat("SdlBackend: frame ", mFramesDrawn, " written to ", mShotFile.string()));
    else
        Log::Error(Cat("SdlBackend: cannot write the screenshot ", mShotFile.string(),
                       " (is the folder writable?)"));
}

const RenderStats& SdlBackend::renderStats() const { return mRenderer->stats(); }

}  // namespace eng
