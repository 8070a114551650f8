/*
 * Builds the root nodes of a scene from a template: Load fetches the JSON tree, checks that it
 * holds a "roots" array and instantiates the entries in order, each without a parent.
 */
#include "game/gameplay/game_scene.h"

#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"

int GameScene::Load(std::string_view path) {
    eng::Resources* res = eng::svc().resources;
    eng::Scene* scene = eng::svc().scene;
    if (!res || !scene) {
        eng::Log::Error(eng::Cat("GameScene.Load ", path, ": no resources or no scene running"));
        return 0;
    }
    auto tree = res->LoadTemplate(path);
    if (!tree || !tree->is_object() || !tree->contains("roots") || !(*tree)["roots"].is_array()) {
        eng::Log::Error(
            eng::Cat("GameScene.Load: \"", path,
                     "\" is missing or has no \"roots\" list (did the build copy assets?)"));
        return 0;
    }
    int made = 0;
    const eng::Json& roots = (*tree)["roots"];
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const eng::Json& entry = roots[i];
        // The type tests come before the reads they guard. An entry marked persistent but lacking
        // a string name cannot be looked up, so it is made on each load.
        if (entry.is_object() && entry.value("persistent", false) && entry.contains("name") &&
            entry["name"].is_string() && scene->Find(entry["name"].get<std::string>()))
            continue;
        const std::string what = eng::Cat(path, " root ", i);
        if (eng::Templates::InstantiateJson(entry, nullptr, what))
            ++made;
        else
            eng::Log::Error(eng::Cat("GameScene.Load: ", what, " could not be made"));
    }
    // Skipped persistent roots are not counted, so 0 can also mean that nothing needed making.
    return made;
}
