#pragma once
// The mesh of a node. Templates set it with "shape": a primitive description (see
// primitives.h); code sets `mesh` directly.
#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"

namespace eng {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace eng
