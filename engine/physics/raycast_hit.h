#pragma once
// What a ray cast reports about the nearest collider it met.
#include <glm/vec3.hpp>

namespace eng {

class Node;
class BoxCollider;

struct RaycastHit {
    glm::vec3 point{0.0f};   // world point where the ray enters the box
    glm::vec3 normal{0.0f};  // world normal of the face entered, unit length
    float distance = 0.0f;   // world units from the ray origin
    Node* node = nullptr;    // the collider's node
    BoxCollider* collider = nullptr;
};

}  // namespace eng
