#pragma once
// How a mesh is shaded. Shared by every renderer that holds it; MeshRenderer::material()
// gives a renderer its own copy first, so tweening one platform's colour leaves the others.
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/resources/sprite.h"

namespace eng {

enum class ShaderKind {
    Lit,          // diffuse + ambient + soft specular and rim light, fogged
    Unlit,        // colour × texture, fogged
    Transparent,  // unlit, alpha blended, drawn after opaque things back to front
    Additive,     // unlit, added to what is below (glows, sparks); not fogged
};

struct Material {
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    glm::vec4 color{1.0f};                 // RGBA 0..1; alpha < 1 on Lit/Unlit draws blended
    std::shared_ptr<Texture> mainTexture;  // null = white
    float specular = 0.35f;                // Lit: strength of the highlight
    float shininess = 24.0f;               // Lit: highlight tightness
    float rim = 0.25f;                     // Lit: strength of the soft rim light
    glm::vec4 emission{0.0f};              // added after lighting (rgb)
    bool fog = true;                       // affected by scene fog (Additive never is)
    int renderQueue = 0;                   // within a pass, lower draws first

    bool transparent() const {
        return shader == ShaderKind::Transparent || shader == ShaderKind::Additive ||
               color.a < 0.999f;
    }
};

}  // namespace eng
