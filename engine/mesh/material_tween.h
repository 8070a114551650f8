#pragma once
// Tweens of a renderer's own material (MeshRenderer::material()), so only that renderer
// changes. They target the renderer's node: Tween::Kill(node) stops them, and they stop
// once the node is destroyed; a renderer removed on its own leaves them doing nothing.
//
//   MaterialTween::Color(*renderer, {1, 0.3f, 0.3f, 1}, 0.2f).SetLoops(2, LoopType::Yoyo);
#include <glm/vec4.hpp>

#include "engine/tween/tween_ref.h"

namespace eng {

class MeshRenderer;

class MaterialTween {
public:
    // Colour, alpha included (straight RGBA 0..1).
    static TweenRef Color(MeshRenderer& renderer, glm::vec4 to, float seconds);
    // Alpha only; the rgb keep whatever else drives them.
    static TweenRef Fade(MeshRenderer& renderer, float alpha, float seconds);
    // The emission added after lighting (rgb), for flashes and glows.
    static TweenRef Emission(MeshRenderer& renderer, glm::vec4 to, float seconds);
};

}  // namespace eng
