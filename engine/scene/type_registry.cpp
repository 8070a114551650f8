#include "engine/scene/type_registry.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

namespace eng {

void TemplateContext::ResolveAll() {
    for (auto& p : mPending) {
        Node* target = nullptr;
        if (mRoot) target = p.path.empty() || p.path == "." ? mRoot : mRoot->Find(p.path);
        if (!target) {
            Log::Warning(Cat(mWhat, ": reference \"", p.path, "\" names no node of the template"));
            continue;
        }
        p.assign(target);
    }
    mPending.clear();
}

std::shared_ptr<Sprite> LoadSpriteForField(std::string_view path) {
    Resources* res = svc().resources;
    if (!res) return nullptr;
    auto sprite = res->LoadSprite(path);
    if (!sprite) Log::Warning(Cat("Template sprite \"", path, "\" not found"));
    return sprite;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeRegistry::TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = mTypes.find(name);
    return it == mTypes.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (!info) return nullptr;
    auto c = info->make();
    c->mTypeName = info->name;
    return c;
}

}  // namespace eng
