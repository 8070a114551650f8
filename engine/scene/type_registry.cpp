/*
 * Creates components by registered name, parses sprite and colour values, and binds references
 * late. Field setters queue references in a TemplateContext while the tree is being built;
 * ResolveAll then looks them up from the root given to SetRoot.
 */
#include "engine/scene/type_registry.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

namespace eng {

// Each queued assign writes through a captured reference to its field, so the objects holding
// those fields must not have moved since Defer. A path that finds nothing is skipped, because the
// component setters call through the node without a null check.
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

// The sprite codec stores this result even when it is null, so a missing sprite clears the field
// instead of keeping its default.
std::shared_ptr<Sprite> LoadSpriteForField(std::string_view path) {
    Resources* res = svc().resources;
    if (!res) return nullptr;
    auto sprite = res->LoadSprite(path);
    if (!sprite) Log::Warning(Cat("Template sprite \"", path, "\" not found"));
    return sprite;
}

bool ParseHexColor(std::string_view text, glm::vec4& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1 and six digits leave it there: "#FF8000" gives about (1, 0.502, 0, 1).
    glm::vec4 c{1.0f};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int value = 0;
        for (char ch : text.substr(i * 2, 2)) {
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return false;
            value = value * 16 + digit;
        }
        c[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
    }
    out = c;
    return true;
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
