#include "engine/platform/process_state.h"

#include "engine/mesh/mesh_registration.h"
#include "engine/render/render_settings.h"

// The roll of the engine's statics (process_state_test holds every mutable static of engine/
// to it). Reset here:
//   engine/render/render_settings.cpp:settings   RenderSettings::current()
//   engine/mesh/material_json.cpp:shared         ForgetSharedMaterials
//   engine/mesh/mesh_registration.cpp:memo       ForgetSharedMaterials (the materials' memo;
//                                                the meshes' one is kept, see below)
// Kept on purpose, each the same for any Application:
//   engine/core/services.cpp:services            the Application sets and clears it
//   engine/core/log.cpp:state                    the program's log and its sinks
//   engine/core/check.cpp:handler                the failure handler a program installs
//   engine/core/random.cpp:spare                 a fallback after a failed check
//   engine/scene/type_registry.cpp:registry      filled once per process
//   engine/platform/engine_registration.cpp:done its "filled once" flag
//   engine/render/camera.cpp:cameras             the live cameras, each removes itself
//   engine/routine/routine_scheduler.cpp:pool    recycled routine frames, memory only
//   engine/mesh/pattern.cpp:mutex, engine/mesh/pattern.cpp:cache   painted patterns: fixed content
//   engine/mesh/primitives.cpp:cache             primitive meshes: fixed content
//   engine/mesh/mesh_registration.cpp:memo       (the meshes' memo, fixed content)
//   engine/text/ui_text_fit.cpp:runs             scratch of one call
//   engine/render/gl/gl_scene_pass.cpp:order, engine/render/gl/gl_scene_pass.cpp:opaque,
//   engine/render/gl/gl_scene_pass.cpp:transparent   scratch of one pass
//   engine/render/gl/gl_ui_pass.cpp:canvases     scratch of one pass
//   engine/platform/web/web_page.cpp:frames, engine/platform/web/web_page.cpp:quitLogged
//                                                the page's own, one per page
namespace eng {

void ResetProcessState() {
    RenderSettings::current().Reset();
    ForgetSharedMaterials();
}

}  // namespace eng
