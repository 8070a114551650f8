#pragma once
// "All pictures of a resource": a picture resource may be cut into several sprites by a JSON
// file of the same path next to it ("Texture2D/UIMain/FrameNewrecord001.json"):
//
//   { "frames": [ [0, 0, 128, 128], [128, 0, 128, 128], "Texture2D/UIMain/Extra" ] }
//
// A rect [x, y, width, height] (pixels, y counted from the picture's top row, as the renderer
// reads Sprite rects) cuts the picture of the same path; a string names a whole other picture.
// Frames keep their listed order. Without that file the picture itself is the one sprite.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/resources/sprite.h"

// Empty (logged) when nothing loads. Entries that do not load or lie outside the picture are
// logged and left out; the others stay.
std::vector<std::shared_ptr<eng::Sprite>> LoadAllSprites(std::string_view path);
