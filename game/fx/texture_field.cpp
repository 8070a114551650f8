/*
 * Loads a texture by path for a template field. It returns null without a resource service or when
 * nothing loads; the field codec stores that null and still reports the field as read.
 */
#include "game/fx/texture_field.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

std::shared_ptr<eng::Texture> LoadTextureForField(std::string_view path) {
    eng::Resources* res = eng::svc().resources;
    if (!SKY_CHECK(
            res, eng::Cat("Template texture \"", path, "\": no resources in svc()"),
            "the Application sets svc().resources; a test installs Resources on its asset root"))
        return nullptr;
    auto texture = res->LoadTexture(path);
    if (!texture) eng::Log::Warning(eng::Cat("Template texture \"", path, "\" not found"));
    return texture;
}
