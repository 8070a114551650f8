#include "engine/mesh/material_tween.h"

#include "engine/mesh/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"

namespace eng {
namespace {

// Reads and writes one value of the renderer's own material through a handle, so a tween
// outliving its renderer finds null and does nothing.
template <class T, class Get, class Set>
TweenRef Drive(MeshRenderer& renderer, T to, float seconds, Get get, Set set) {
    Ref<MeshRenderer> ref(&renderer);
    const T start = get(renderer.material());  // make the own copy now, not mid-tween
    return Tween::To(
               [ref, get, start]() {
                   MeshRenderer* r = ref.get();
                   return r ? get(r->material()) : start;
               },
               [ref, set](T v) {
                   if (MeshRenderer* r = ref.get()) set(r->material(), v);
               },
               to, seconds)
        .SetTarget(&renderer.node());
}

}  // namespace

TweenRef MaterialTween::Color(MeshRenderer& renderer, glm::vec4 to, float seconds) {
    return Drive(
        renderer, to, seconds, [](const Material& m) { return m.color; },
        [](Material& m, glm::vec4 v) { m.color = v; });
}

TweenRef MaterialTween::Fade(MeshRenderer& renderer, float alpha, float seconds) {
    return Drive(
        renderer, alpha, seconds, [](const Material& m) { return m.color.a; },
        [](Material& m, float a) { m.color.a = a; });
}

TweenRef MaterialTween::Emission(MeshRenderer& renderer, glm::vec4 to, float seconds) {
    return Drive(
        renderer, to, seconds, [](const Material& m) { return m.emission; },
        [](Material& m, glm::vec4 v) { m.emission = v; });
}

}  // namespace eng
