#pragma once
// Procedural primitives, all centred on the origin with y up. A shape description (JSON) names
// one of them with its sizes, so model files under assets/Mesh describe whole models:
//   {"primitive": "roundedBox", "size": [1, 0.2, 1], "radius": 0.08, "segments": 4}
//   {"primitive": "sphere", "radius": 0.5, "segments": 24, "rings": 16}
//   {"primitive": "cylinder" | "cone", "radius": 0.5, "height": 1, "segments": 24}
//   {"primitive": "torus", "radius": 0.5, "tube": 0.15, "segments": 32, "sides": 12}
//   {"primitive": "capsule", "radius": 0.25, "height": 1, "segments": 16}
//   {"primitive": "box" | "quad", "size": [w, h, d] | [w, h]}
// UVs: box faces 0..1 each; sphere/capsule/cylinder/torus wrap u around y (u = 0.5 faces -z,
// towards the camera) and v from bottom to top; quad spans 0..1 in the XY plane facing -z.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/json.h"
#include "engine/mesh/mesh.h"

namespace eng {

namespace primitives {
std::shared_ptr<Mesh> Box(glm::vec3 size);
std::shared_ptr<Mesh> RoundedBox(glm::vec3 size, float radius, int segments = 4);
std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 24);
std::shared_ptr<Mesh> Torus(float radius, float tube, int segments = 32, int sides = 12);
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16);
std::shared_ptr<Mesh> Quad(glm::vec2 size);

// The mesh a shape description names; the same description gives the same shared mesh.
// A bad description is logged naming `what` and gives null.
std::shared_ptr<Mesh> FromJson(const Json& shape, std::string_view what);
}  // namespace primitives

}  // namespace eng
