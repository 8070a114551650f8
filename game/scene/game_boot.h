#pragma once
// What the game needs before its scene loads, the same in the window and without one: every
// component type registered, the picture generators installed (they draw text, so they hold the
// fonts), and the game scene made. Create it after the Application and keep it until the
// Application is gone: the generators reach the fonts here.
#include <memory>
#include <string>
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

    // --- the programs' one door to the game ---
    // What a start may set in the store before the scene loads; 0 and -1 leave it as stored.
    struct StartOptions {
        int level = 0;      // the stored level, 1 and up
        int language = -1;  // 0 English, 1 French, 2 Arabic, 3 Urdu, 4 Hindi
    };
    void ApplyStart(const StartOptions& start);
    // Makes the game scene; false (logged) when nothing of it could be made.
    bool LoadGameScene();
    // Once the lobby shows: opens "NAME[:ID][:open]", or "start[:ACTION]" presses start and
    // holds the run at a moment (game/scene/screen_opener.h). After LoadGameScene.
    void OpenScreen(std::string_view request);
    // A test key of the window: "D" +100 diamonds, "P" pass the run, "F" fail it by a fall.
    // False for any other key, and for P and F outside a run.
    static bool DebugAction(std::string_view key);
    // The screen on top of the stack, else "UIMain" while the run's HUD shows (it is on no
    // stack), else "none": what a screenshot check holds the picture to.
    static std::string TopScreen();

    eng::FontLibrary& fonts() { return *mFonts; }

    // Sets every mutable static of the game back to what a fresh process starts with (the one
    // list, in process_state.cpp). A relaunch in the same process (the session tool, test
    // fixtures, fuzz targets) calls it when no scene is left, before the next Application.
    static void ResetProcessState();

private:
    eng::Application& mApp;
    std::unique_ptr<eng::FontLibrary> mFonts;
};
