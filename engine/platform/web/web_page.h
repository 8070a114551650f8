#pragma once
// What the browser build asks of its page (web/index.html): the saves folder, its flushes to
// IndexedDB, and the frame loop the browser paces.
#include <filesystem>

namespace eng {

class Application;

namespace web {

// The folder the page mounted on IndexedDB before main; empty when storage is unavailable
// (private mode, quota, no IndexedDB): the page has then said so once.
std::filesystem::path SaveFolder();
// Copies the saves folder to IndexedDB soon (now, or right after a copy in flight).
void RequestFlush();
// Runs app.Frame() at every animation frame, for good; the first frame is reported to the page.
// A quit from the game is ignored: a page is closed by the player, not by the game.
[[noreturn]] void RunMainLoop(Application& app);

}  // namespace web
}  // namespace eng
