// skyhop-bare-window: the floor the window program's start-up is judged against. It does what
// every SDL + GLES 3 program must before its first picture, and nothing more: a window of the
// game's size, a GLES 3.0 context with the game's attributes, one clear and one swap. It prints
// the same figure lines as `skyhop --frames` so scripts/start_figures.sh reads both alike.
// With --shaders it also builds the game's two programs and draws one triangle with each, with
// textures of the kinds the game binds: what a software driver charges any program that draws
// like the game, before the game's own work.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/process_figures.h"
#include "engine/platform/sdl/gl_context_attributes.h"
#include "engine/render/gl/gl_shaders.h"

namespace {

// Level 0 and every smaller level filled with one grey, as the game uploads its own levels.
GLuint MakeTexture(int size, GLenum format, bool mipmaps, bool repeat) {
    const GLenum pixels = format == GL_R8 ? GL_RED : GL_RGBA;
    const int texel = format == GL_R8 ? 1 : 4;
    std::vector<unsigned char> grey(static_cast<std::size_t>(size) * size * texel, 200);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0, side = size; side >= 1; ++level, side /= 2) {
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), side, side, 0, pixels,
                     GL_UNSIGNED_BYTE, grey.data());
        if (!mipmaps) break;
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return id;
}

// One triangle of interleaved floats through attributes 0.. of the given sizes.
void DrawTriangle(const float* vertices, const int* sizes, int attributes) {
    int stride = 0;
    for (int i = 0; i < attributes; ++i) stride += sizes[i];
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(3 * stride * sizeof(float)), vertices,
                 GL_STREAM_DRAW);
    std::size_t offset = 0;
    for (int i = 0; i < attributes; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride * sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// The lit lane's state (depth, culling, a mipmapped repeating pattern), then the UI's (blended,
// an RGBA atlas page and a glyph page).
bool DrawLikeTheGame() {
    const GLuint scene =
        eng::gl::BuildProgram(eng::gl::kSceneVertex, eng::gl::kSceneFragment, "scene");
    const GLuint ui = eng::gl::BuildProgram(eng::gl::kUiVertex, eng::gl::kUiFragment, "ui");
    if (!scene || !ui) return false;
    const GLuint pattern = MakeTexture(128, GL_RGBA8, true, true);
    const GLuint atlas = MakeTexture(1024, GL_RGBA8, false, false);
    const GLuint glyphs = MakeTexture(1024, GL_R8, false, false);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glUseProgram(scene);
    glUniform1i(glGetUniformLocation(scene, "uTex"), 0);
    glUniform1i(glGetUniformLocation(scene, "uGlyph"), 1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(scene, "uViewProj"), 1, GL_FALSE, identity);
    glUniform4f(glGetUniformLocation(scene, "uFog"), 1.0f, 10.0f, 40.0f, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pattern);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // params: gloss, power, rim and the flags textured | fogged | lit
    struct LaneVertex {
        float position[3], normal[3], uv[2], colour[4], params[4], emission[3];
    };
    static_assert(sizeof(LaneVertex) == 19 * sizeof(float), "drawn as tightly packed floats");
    const int sceneSizes[6] = {3, 3, 2, 4, 4, 3};
    const LaneVertex lane[3] = {
        {{-1, -1, 0}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}, {0.5f, 8, 0.3f, 11}, {0, 0, 0}},
        {{1, -1, 0}, {0, 0, 1}, {1, 0}, {1, 1, 1, 1}, {0.5f, 8, 0.3f, 11}, {0, 0, 0}},
        {{0, 1, 0}, {0, 0, 1}, {0.5f, 1}, {1, 1, 1, 1}, {0.5f, 8, 0.3f, 11}, {0, 0, 0}}};
    DrawTriangle(&lane[0].position[0], sceneSizes, 6);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui);
    glUniform1i(glGetUniformLocation(ui, "uTex"), 0);
    glUniform1i(glGetUniformLocation(ui, "uGlyph"), 1);
    glUniform2f(glGetUniformLocation(ui, "uTargetSize"), 450.0f, 800.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    struct UiVertex {
        float position[2], uv[2], colour[4], mode;  // mode 0: a sprite
    };
    static_assert(sizeof(UiVertex) == 9 * sizeof(float), "drawn as tightly packed floats");
    const int uiSizes[4] = {2, 2, 4, 1};
    const UiVertex panel[3] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}, 0},
                               {{400, 0}, {1, 0}, {1, 1, 1, 1}, 0},
                               {{0, 400}, {0, 1}, {1, 1, 1, 1}, 0}};
    DrawTriangle(&panel[0].position[0], uiSizes, 4);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = eng::ProcessStart();
    bool shaders = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shaders") == 0) {
            shaders = true;
        } else {
            std::fprintf(stderr, "usage: skyhop-bare-window [--shaders]\n");
            return 2;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyhop-bare-window: no display: %s\n", SDL_GetError());
        return 1;
    }
    eng::SetGlesContextAttributes(0);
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
    if (shaders && !DrawLikeTheGame()) {
        std::fprintf(stderr, "skyhop-bare-window: the game's programs do not draw here\n");
        return 1;
    }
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
