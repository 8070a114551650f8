/*
 * Converts a template's JSON value into a shared sound clip by loading the path through the
 * resources service.
 */
#pragma once
// A sound clip field in a template: the resource path ("Sounds/BGM_Inside"), or null.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/type_registry.h"

namespace eng {

template <>
struct FieldCodec<std::shared_ptr<const SoundClip>> {
    // False means only a wrong JSON type. A path that fails to load is logged and still returns
    // true, with out set to null, so the field counts as read.
    static bool Read(std::shared_ptr<const SoundClip>& out, const Json& v, TemplateContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return false;
        const std::string path = v.get<std::string>();
        Resources* res = svc().resources;
        out = res ? res->LoadSound(path) : nullptr;
        if (!out)
            Log::Error(Cat(
                ctx.what(), ": sound \"", path,
                "\" not found or unreadable under assets/ (did the build run the sounds target?)"));
        return true;
    }
};

}  // namespace eng
