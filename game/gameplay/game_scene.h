#pragma once
// The game scene's template, "Prefab/GameScene": an object whose "roots" list holds node trees
// (or {"template": ...} instances), each made as its own scene root, in order. The canvas must
// be a root (only root canvases take touches), and so must every node that survives a scene
// reload, so one tree cannot hold them all.
//
//   { "name": "GameScene", "roots": [ { "name": "UICanvas", ... }, { "name": "Game", ... } ] }
//
// A root marked "persistent": true is skipped when a root of that name already exists (it
// survived the previous load).
#include <string_view>

class GameScene {
public:
    static constexpr std::string_view kPath = "Prefab/GameScene";

    // Makes the roots; returns how many were made. A missing template or a root that cannot be
    // made is logged; the others are still made.
    static int Load(std::string_view path = kPath);
};
