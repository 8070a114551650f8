/*
 * Turns JSON node trees into scene nodes in two phases: build everything asleep, then resolve
 * references and wake the root. Build and BuildInstance call each other, one for plain nodes and
 * one for nodes that name another template, and each template instance collects its references in
 * its own TemplateContext. Reference fields are only noted while the tree grows, because their
 * targets may not exist yet. The root's active flag therefore travels back to the caller, which
 * applies it last. HeldTemplates takes the same path but first keeps shared ownership of the
 * parsed trees.
 */
#include "engine/scene/templates.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace eng {

namespace {

// Counts templates inside templates, not the depth of children: depths 0 to 16 are built and 17 is
// refused, which ends a template that contains itself.
constexpr int kMaxNesting = 16;

// False for a missing key as well as a malformed one, but only the latter is logged. The codec
// checks the whole array before writing, so `out` is untouched on false. The context only fills
// the signature, since a vector defers no reference.
bool ReadVec3(const Json& obj, const char* key, glm::vec3& out, std::string_view what) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    TemplateContext unused{std::string(what)};
    if (FieldCodec<glm::vec3>::Read(out, *it, unused)) return true;
    Log::Warning(Cat(what, ": \"", key, "\" must be an array of three numbers"));
    return false;
}

// Name, tag, layer and transform; used for plain nodes and as overrides of template instances.
void ApplyNodeKeys(Node& node, const Json& obj, std::string_view what) {
    // An absent key leaves the node as it is, which is what lets a second call with an instance's
    // own keys act as an override.
    if (auto it = obj.find("name"); it != obj.end() && it->is_string())
        node.SetName(it->get<std::string>());
    if (auto it = obj.find("tag"); it != obj.end() && it->is_string())
        node.SetTag(it->get<std::string>());
    if (auto it = obj.find("layer"); it != obj.end()) {
        // A value written as 5.0 is a float in JSON and is refused too; the node then keeps its
        // layer.
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32)
            node.SetLayer(it->get<int>());
        else
            Log::Warning(Cat(what, ": layer must be an integer 0..31"));
    }
    glm::vec3 v;
    if (ReadVec3(obj, "position", v, what)) node.SetLocalPosition(v);
    if (ReadVec3(obj, "rotation", v, what)) node.SetLocalEulerAngles(v);
    if (ReadVec3(obj, "scale", v, what)) node.SetLocalScale(v);
}

// A bad entry or field costs only itself: it is logged and the rest still apply. The node must be
// asleep here, so that the component does not wake with half its fields set.
void AddComponents(Node& node, const Json& list, TemplateContext& ctx) {
    if (!list.is_array()) {
        Log::Warning(Cat(ctx.what(), ": \"components\" of ", node.name(), " must be an array"));
        return;
    }
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Log::Warning(Cat(ctx.what(), ": a component of ", node.name(), " has no \"type\""));
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        const TypeRegistry::TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info) {
            Log::Warning(
                Cat(ctx.what(), ": unknown component type \"", type, "\" on ", node.name()));
            continue;
        }
        Component* c = node.AddComponent(TypeRegistry::Get().Create(type));
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (it->is_boolean()) c->SetEnabled(it->get<bool>());
                continue;
            }
            auto field = info->fields.find(it.key());
            if (field == info->fields.end()) {
                // For a reference field the setter only defers an assignment that points into the
                // component, so the component has to outlive the context's ResolveAll.
                Log::Warning(Cat(ctx.what(), ": ", type, " has no field \"", it.key(), "\""));
            } else if (!field->second(*c, *it, ctx)) {
                Log::Warning(
                    Cat(ctx.what(), ": ", type, ".", it.key(), " has a value of the wrong shape"));
            }
        }
    }
}

// Builds a node tree. A root (the template's or a nested instance's) is returned asleep and
// its wanted active flag in `wantActive`: the caller wakes it once references are resolved.
Node* Build(const Json& obj, Node* parent, TemplateContext& ctx, int depth, bool* wantActive);

// An instance of another template inside this one: built with its own references.
Node* BuildInstance(const Json& obj, Node* parent, TemplateContext& ctx, int depth,
                    bool* wantActive) {
    // Build has already checked that the key exists and holds a string.
    const std::string path = obj["template"].get<std::string>();
    Resources* res = svc().resources;
    auto tree = res ? res->LoadTemplate(path) : nullptr;
    if (!tree) {
        Log::Warning(Cat(ctx.what(), ": nested template \"", path, "\" not found"));
        return nullptr;
    }
    TemplateContext inner{path};
    bool active = true;
    // Passing a flag pointer keeps the instance root asleep even when this function's own caller
    // passed null.
    Node* node = Build(*tree, parent, inner, depth + 1, &active);
    if (!node) return nullptr;
    inner.SetRoot(node);
    // Runs before the outer children are attached, so the inner paths see only the nested
    // template's own nodes.
    inner.ResolveAll();
    ApplyNodeKeys(*node, obj, ctx.what());
    // Children written beside the instance join its root as nodes of the outer template (their
    // references resolve there): a button from a shared template can carry one screen's badge.
    if (auto it = obj.find("children"); it != obj.end()) {
        if (!it->is_array()) {
            Log::Warning(Cat(ctx.what(), ": \"children\" of ", node->name(), " must be an array"));
        } else {
            // Same depth and the outer context: these children belong to the outer template, so
            // they add no nesting level.
            for (const auto& child : *it) Build(child, node, ctx, depth, nullptr);
        }
    }
    // The instance's key wins over the template's own flag. A template with "active": false stays
    // inactive unless the instance says true.
    active = JsonBool(obj, "active", active);
    if (wantActive)
        *wantActive = active;
    else
        node->SetActive(active);
    return node;
}

Node* Build(const Json& obj, Node* parent, TemplateContext& ctx, int depth, bool* wantActive) {
    if (depth > kMaxNesting) {
        Log::Error(Cat(ctx.what(), ": templates nest deeper than ", kMaxNesting, " (a cycle?)"));
        return nullptr;
    }
    if (!obj.is_object()) {
        Log::Warning(Cat(ctx.what(), ": a node must be a JSON object"));
        return nullptr;
    }
    if (auto it = obj.find("template"); it != obj.end() && it->is_string())
        return BuildInstance(obj, parent, ctx, depth, wantActive);

    Scene& scene = *svc().scene;
    Node* node = scene.CreateNode(JsonString(obj, "name", "Node"), parent);
    // Built asleep: nothing wakes before every field and reference is in place.
    const bool active = JsonBool(obj, "active", true);
    node->SetActive(false);
    ApplyNodeKeys(*node, obj, ctx.what());
    if (auto it = obj.find("components"); it != obj.end()) AddComponents(*node, *it, ctx);
    if (auto it = obj.find("children"); it != obj.end()) {
        if (!it->is_array()) {
            Log::Warning(Cat(ctx.what(), ": \"children\" of ", node->name(), " must be an array"));
        } else {
            for (const auto& child : *it) Build(child, node, ctx, depth, nullptr);
        }
    }
    // Null means a child: its flag can be set at once, because the root above it is still asleep
    // and holds the whole subtree back.
    if (wantActive)
        *wantActive = active;
    else
        node->SetActive(active);
    return node;
}

}  // namespace

Node* Templates::InstantiateJson(const Json& tree, Node* parent, std::string_view what) {
    if (!SKY_CHECK(svc().scene, Cat("Instantiate ", what, ": no scene in svc()"),
                   "the Application sets svc().scene; a test installs its Scene"))
        return nullptr;
    TemplateContext ctx{std::string(what)};
    bool active = true;
    Node* root = Build(tree, parent, ctx, 0, &active);
    if (!root) return nullptr;
    ctx.SetRoot(root);
    ctx.ResolveAll();
    // Must stay last: waking the root earlier would start components whose references are still
    // unset.
    root->SetActive(active);
    return root;
}

Node* Templates::Instantiate(std::string_view path, Node* parent) {
    Resources* res = svc().resources;
    if (!res) {
        Log::Error(Cat("Instantiate ", path, ": no resources"));
        return nullptr;
    }
    auto tree = res->LoadTemplate(path);
    if (!tree) {
        Log::Warning(Cat("Instantiate: template \"", path, "\" not found"));
        return nullptr;
    }
    return InstantiateJson(*tree, parent, path);
}

namespace {
// Follows the same two keys as the builders, so it finds the templates a build would ask for,
// including children written beside an instance.
template <class Fn>
void ForEachNested(const Json& obj, Fn&& fn) {
    if (obj.is_array()) {
        for (const Json& e : obj) ForEachNested(e, fn);
    } else if (obj.is_object()) {
        if (auto it = obj.find("template"); it != obj.end() && it->is_string())
            fn(it->get_ref<const std::string&>());
        if (auto it = obj.find("children"); it != obj.end()) ForEachNested(*it, fn);
    }
}
}  // namespace

// Returns the held tree, valid until Clear: growing the vector moves the shared pointers, not the
// trees. A failed load is not remembered, so the next call tries again.
const Json* HeldTemplates::Hold(std::string_view path, int depth) {
    for (const auto& [held, tree] : mHeld)
        if (held == path) return tree.get();
    Resources* res = svc().resources;
    std::shared_ptr<const Json> tree = res ? res->LoadTemplate(path) : nullptr;
    if (!tree) return nullptr;  // Instantiate logs it
    // Added before descending, so a cycle ends: with A containing B and B containing A, the second
    // Hold of A finds it in the list and returns.
    mHeld.emplace_back(std::string(path), tree);
    if (depth < kMaxNesting)
        ForEachNested(*tree, [&](const std::string& nested) { Hold(nested, depth + 1); });
    return tree.get();
}

Node* HeldTemplates::Instantiate(std::string_view path, Node* parent) {
    const Json* tree = Hold(path, 0);
    if (!tree) return Templates::Instantiate(path, parent);  // says what is missing
    return Templates::InstantiateJson(*tree, parent, path);
}

}  // namespace eng
