/*
 * Passes text and notices between the game and the page's Module, where a hook the page has not
 * set is skipped. RunMainLoop hands the browser a heap-held Loop, and each animation frame brings
 * it back to Frame, which runs the hooks around one game step.
 */
#include "engine/platform/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace eng::web {

namespace {

// Sized in UTF-8 bytes, not JS length: "é" has length 1 but takes 2 bytes plus the NUL, so 3.
EM_JS(char*, skyhop_module_text_js, (const char* key), {
    var text = Module[UTF8ToString(key)];
    text = typeof text == "string" ? text : "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, skyhop_request_flush_js, (), {
    if (Module["skyhopFlush"]) Module["skyhopFlush"]();
});
EM_JS(void, skyhop_first_frame_js, (), {
    if (Module["skyhopFirstFrame"]) Module["skyhopFirstFrame"]();
});

struct Loop {
    Application* app;
    FrameHooks hooks;
};

void Frame(void* arg) {
    static long frames = 0;
    static bool quitLogged = false;
    auto* loop = static_cast<Loop*>(arg);
    // A skipped frame returns before the count below, so the page hears of the first frame only
    // once one has run.
    if (loop->hooks.before && !loop->hooks.before()) return;
    const bool more = loop->app->Frame();
    if (loop->hooks.after) loop->hooks.after();
    if (!more && !quitLogged) {
        quitLogged = true;
        Log::Info("web: the game asked to quit; a page stays open until the player closes it");
    }
    if (++frames == 1) skyhop_first_frame_js();
}

}  // namespace

std::string ModuleText(const char* key) {
    char* raw = skyhop_module_text_js(key);
    std::string text = raw ? raw : "";
    // The script allocated this with _malloc, so it is freed here once copied.
    std::free(raw);
    return text;
}

char* MallocText(std::string_view text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out;
}

std::filesystem::path SaveFolder() { return ModuleText("skyhopSaveFolder"); }

void RequestFlush() { skyhop_request_flush_js(); }

// `app` is kept by address, so it must outlive every later frame.
void RunMainLoop(Application& app, FrameHooks hooks) {
    // Kept for the page's lifetime: the loop outlives this call.
    auto* loop = new Loop{&app, std::move(hooks)};
    // 0 fps: at the browser's animation frames, which also stop while the tab is hidden.
    emscripten_set_main_loop_arg(&Frame, loop, 0, 1);
    std::abort();  // not reached: the call above unwinds to the browser
}

}  // namespace eng::web
