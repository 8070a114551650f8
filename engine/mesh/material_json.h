#pragma once
// Materials described in JSON, as model files write them:
//
//   {"shader": "lit", "color": "#FFD23F", "pattern": {"kind": "face", "color": "#FFD23F"}}
//
// shader       "lit" | "unlit" | "transparent" | "additive"          (default lit)
// color        "#RRGGBB[AA]" or [r, g, b, a]; multiplies the texture  (default white)
// pattern      a Pattern description (pattern.h), painted as the main texture
// texture      a texture resource path ("Texture2D/Skin/Ball3"); pattern wins if both are given
// specular, shininess, rim   Lit highlight strength, tightness, rim light (0.35, 24, 0.25)
// emission     "#RRGGBB" added after lighting                        (default black)
// fog          scene fog applies                                     (default true)
// renderQueue  lower draws first within a pass                       (default 0)
// name         for logs and debugging
#include <memory>
#include <string_view>

#include "engine/core/json.h"
#include "engine/mesh/material.h"

namespace eng {

// The material a description names; equal descriptions share one Material, so change a
// renderer's own copy (MeshRenderer::material()), never the shared one. Bad values are
// logged naming `what` and keep their defaults; null (logged) when not an object.
std::shared_ptr<Material> MaterialFromJson(const Json& desc, std::string_view what);
// Drops the shared ones; ForgetSharedMaterials (mesh_registration.h) is the call to make.
void ForgetMaterialsFromJson();

}  // namespace eng
