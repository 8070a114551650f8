#pragma once
// Registers MeshFilter and MeshRenderer with the template type registry, so a model file is
// a plain template:
//   {"type": "MeshFilter", "shape": {"primitive": "sphere", "radius": 0.5}}
//   {"type": "MeshRenderer", "material": {"shader": "lit", "color": "#FFD23F"}}
// "shape" is a primitives::FromJson description, "material" a MaterialFromJson one (shared).
// Safe to call more than once.
namespace eng {

void RegisterMeshTypes();

}  // namespace eng
