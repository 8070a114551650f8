#pragma once
// Template fields holding a whole texture (Backdrop's image, the frames of Gif_Android), written
// as a resource path: "image": "Texture2D/Bg/Sky". A path that loads nothing is logged and the
// field reads null; null in the template means no texture.
#include <memory>
#include <string_view>

#include "engine/resources/sprite.h"
#include "engine/scene/type_registry.h"

std::shared_ptr<eng::Texture> LoadTextureForField(std::string_view path);

namespace eng {
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static bool Read(std::shared_ptr<Texture>& out, const Json& v, TemplateContext&) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return false;
        out = LoadTextureForField(v.get<std::string>());
        return true;
    }
};
}  // namespace eng
