#pragma once
// What one frame cost the GPU side: counted exactly, so budgets can be asserted.
#include <cstddef>

namespace eng {

struct RenderStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t textureBytes = 0;  // resident texture memory
    void Reset() { *this = RenderStats{}; }
};

}  // namespace eng
