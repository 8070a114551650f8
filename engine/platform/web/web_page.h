#pragma once
// What the browser build asks of its page (web/index.html): the saves folder, its flushes to
// IndexedDB, and the frame loop the browser paces.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Application;

namespace web {

// Module[key] when the page set it to a string, else "".
std::string ModuleText(const char* key);
// A malloc'd, NUL-ended copy of `text`, for a function the page calls and then frees.
char* MallocText(std::string_view text);
// The folder the page mounted on IndexedDB before main; empty when storage is unavailable
// (private mode, quota, no IndexedDB): the page has then said so once.
std::filesystem::path SaveFolder();
// Copies the saves folder to IndexedDB soon (now, or right after a copy in flight).
void RequestFlush();
// Around each frame: `before` runs first and may skip the frame (false: nothing steps, nothing
// draws), `after` once it has run. Both may be empty.
struct FrameHooks {
    std::function<bool()> before;
    std::function<void()> after;
};
// Runs app.Frame() at every animation frame, for good; the first frame is reported to the page.
// A quit from the game is ignored: a page is closed by the player, not by the game.
[[noreturn]] void RunMainLoop(Application& app, FrameHooks hooks = {});

}  // namespace web
}  // namespace eng
