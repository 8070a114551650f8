#pragma once
// What the game needs before its scene loads, the same in the window and without one: every
// component type registered, the picture generators installed (they draw text, so they hold the
// fonts), and the game scene made. Create it after the Application and keep it until the
// Application is gone: the generators reach the fonts here.
#include <memory>
#include <string_view>

namespace eng {
class Application;
class FontLibrary;
}  // namespace eng

class GameBoot {
public:
    explicit GameBoot(eng::Application& app);
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    // Makes the game scene; false (logged) when nothing of it could be made.
    bool LoadGameScene();
    eng::FontLibrary& fonts() { return *mFonts; }

    // Sets every mutable static of the game back to what a fresh process starts with (the one
    // list, in process_state.cpp). A relaunch in the same process (the session tool, test
    // fixtures, fuzz targets) calls it when no scene is left, before the next Application.
    static void ResetProcessState();

private:
    std::unique_ptr<eng::FontLibrary> mFonts;
};
