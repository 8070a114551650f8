// skyhop-bare-window: the floor the window program's start-up is judged against. It does what
// every SDL + GLES 3 program must before its first picture, and nothing more: a window of the
// game's size, a GLES 3.0 context with the game's attributes, one clear and one swap. It prints
// the same figure lines as `skyhop --frames` so scripts/start_figures.sh reads both alike.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/process_figures.h"

int main(int, char**) {
    const auto started = eng::ProcessStart();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyhop-bare-window: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "skyhop-bare-window: no GLES 3.0 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const auto presented = std::chrono::steady_clock::now();
    std::printf(
        "skyhop-bare-window: process start to first presented frame: %.0f ms (at %lld us on the "
        "steady clock)\n",
        std::chrono::duration<double, std::milli>(presented - started).count(),
        static_cast<long long>(std::llround(eng::SteadySeconds(presented) * 1e6)));
    std::printf("skyhop-bare-window: peak RSS %.1f MB\n",
                static_cast<double>(eng::PeakRssKb()) / 1024.0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
