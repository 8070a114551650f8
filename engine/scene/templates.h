#pragma once
// Object templates: JSON node trees under the asset root, instantiated by resource path.
//
//   { "name": "UIStart", "tag": "Untagged", "layer": 5, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "UIStart", "mPlayButton": { "ref": "Panel/Play" } } ],
//     "children": [ { "name": "Panel", ... }, { "template": "Prefab/Star", "name": "Star" } ] }
//
// A child with "template" is an instance of another template, its own keys overriding the
// instance root's name, tag, layer, active flag and transform. References are paths from the
// root of the template being instantiated ("" is the root itself).
// Fields are set before any component of the tree wakes up.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.h"

namespace eng {

class Node;

class Templates {
public:
    // Null (logged) when the template is missing or not a node tree.
    static Node* Instantiate(std::string_view path, Node* parent = nullptr);
    static Node* InstantiateJson(const Json& tree, Node* parent, std::string_view what);
};

// Templates an owner keeps loaded, nested ones included, so that making objects in play
// never reads and parses their files again after a sweep of unused resources.
class HeldTemplates {
public:
    // As Templates::Instantiate; the first call for a path loads and holds its tree.
    Node* Instantiate(std::string_view path, Node* parent = nullptr);
    void Clear() { mHeld.clear(); }
    std::size_t size() const { return mHeld.size(); }

private:
    const Json* Hold(std::string_view path, int depth);
    std::vector<std::pair<std::string, std::shared_ptr<const Json>>> mHeld;
};

}  // namespace eng
