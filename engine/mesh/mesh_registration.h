#pragma once
// Registers MeshFilter and MeshRenderer with the template type registry, so a model file is
// a plain template:
//   {"type": "MeshFilter", "shape": {"primitive": "sphere", "radius": 0.5}}
//   {"type": "MeshRenderer", "material": {"shader": "lit", "color": "#FFD23F"}}
// "shape" is a primitives::FromJson description, "material" a MaterialFromJson one (shared).
// Safe to call more than once.
namespace eng {

void RegisterMeshTypes();

// Forgets the materials templates and descriptions share, so the next lookup makes fresh ones:
// gameplay tweens the colours of shared materials, which would otherwise outlive a relaunch.
// Renderers keep the ones they hold. Meshes are kept: nothing changes them after they are made.
void ForgetSharedMaterials();

}  // namespace eng
