#pragma once
// The renderer's two programs: one for everything in the 3D scene (lit, unlit, particles,
// world text — switched per vertex so they share batches) and one for the UI.
#include <GLES3/gl3.h>

namespace eng::gl {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// 0 (logged with the compiler's message) when a stage fails to compile or link.
GLuint BuildProgram(const char* vertex, const char* fragment, const char* name);

}  // namespace eng::gl
