#pragma once
// Software pictures of models (shop icons): draws every MeshFilter + MeshRenderer under a node
// with a fixed three-quarter light, fitted into a square, on a transparent background.
// No GL needed, so tools and headless runs make the same icons.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/resources/sprite.h"

namespace eng {

class Node;

struct IconOptions {
    int size = 256;                              // pixels, square
    glm::vec3 viewDirection{0.5f, -0.6f, 1.0f};  // the camera looks along this (world)
    glm::vec4 background{0.0f};                  // straight RGBA 0..1
    float margin = 0.08f;                        // share of the side left free around the model
    int supersample = 3;                         // per side, for smooth edges
};

// Null (logged) when the node holds nothing drawable or the size is outside 8..2048.
std::shared_ptr<Texture> PaintIcon(const Node& root, const IconOptions& options = {});

}  // namespace eng
