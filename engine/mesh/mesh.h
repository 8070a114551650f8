#pragma once
// Triangle meshes as the renderer draws them. Positions in the node's local space; a
// left-handed scene (x right, y up, z forward), triangles wound clockwise seen from outside
// (front faces) — the renderer culls back faces.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // multiplies the material colour
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    // Call after editing vertices or indices: bumps version (the renderer re-uploads) and
    // recomputes bounds.
    void MarkChanged();
    std::uint32_t version() const { return mVersion; }
    const Bounds& bounds() const { return mBounds; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Editing helpers with the shapes phone engines use (Backdrop builds its quad with them).
    void SetPositions(const std::vector<glm::vec3>& positions);
    void SetUVs(const std::vector<glm::vec2>& uvs);
    void SetTriangles(const std::vector<std::uint32_t>& triangles);
    void RecalculateNormals();

    // Renderer-owned GPU handles; 0 until uploaded.
    std::uint32_t gpuVertexBuffer = 0;
    std::uint32_t gpuIndexBuffer = 0;
    std::uint32_t gpuVersion = 0;  // version last uploaded

private:
    std::uint32_t mVersion = 1;
    Bounds mBounds;
};

}  // namespace eng
