/*
 * Connects the game to the page through optional hooks on Module and lets the browser drive the
 * frames. RunMainLoop hands the Application to emscripten, which calls Frame with it again and
 * again. A hook the page did not define counts as an empty folder or as nothing to do.
 */
#include "engine/platform/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace eng::web {

namespace {

EM_JS(char*, skyhop_save_folder_js, (), {
    var folder = Module["skyhopSaveFolder"] || "";
    var size = lengthBytesUTF8(folder) + 1;
    var out = _malloc(size);
    stringToUTF8(folder, out, size);
    return out;
});
EM_JS(void, skyhop_request_flush_js, (), {
    if (Module["skyhopFlush"]) Module["skyhopFlush"]();
});
EM_JS(void, skyhop_first_frame_js, (), {
    if (Module["skyhopFirstFrame"]) Module["skyhopFirstFrame"]();
});

void Frame(void* arg) {
    static long frames = 0;
    static bool quitLogged = false;
    auto* app = static_cast<Application*>(arg);
    // A false result does not cancel the loop, so it can come again on later frames; the flag
    // keeps it to one log line.
    if (!app->Frame() && !quitLogged) {
        quitLogged = true;
        Log::Info("web: the game asked to quit; a page stays open until the player closes it");
    }
    // Counted after app->Frame() has returned, so the page hears of a finished frame.
    if (++frames == 1) skyhop_first_frame_js();
}

}  // namespace

std::filesystem::path SaveFolder() {
    char* folder = skyhop_save_folder_js();
    std::string text = folder ? folder : "";
    std::free(folder);
    return text;
}

void RequestFlush() { skyhop_request_flush_js(); }

void RunMainLoop(Application& app) {
    // 0 fps: at the browser's animation frames, which also stop while the tab is hidden.
    emscripten_set_main_loop_arg(&Frame, &app, 0, 1);
    std::abort();  // not reached: the call above unwinds to the browser
}

}  // namespace eng::web
