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
#include <string_view>

#include "engine/core/json.h"

namespace eng {

class Node;

class Templates {
public:
    // Null (logged) when the template is missing or not a node tree.
    static Node* Instantiate(std::string_view path, Node* parent = nullptr);
    static Node* InstantiateJson(const Json& tree, Node* parent, std::string_view what);
};

}  // namespace eng
