/*
 * Edits a mesh's vertex and index arrays, keeping its version and bounds in step with them.
 * Positions come first, since UVs and triangles are checked against the vertex count, and normals
 * last, since they are worked out from both positions and triangles. A rejected edit returns
 * before MarkChanged, so neither the data nor the version moves.
 */
#include "engine/mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace eng {

void Mesh::MarkChanged() {
    ++mVersion;
    if (vertices.empty()) {
        mBounds = {};
        return;
    }
    // Starts from a real vertex, not the origin: x values 2 and 5 must give 2..5, not 0..5.
    mBounds.min = mBounds.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        mBounds.min = glm::min(mBounds.min, v.position);
        mBounds.max = glm::max(mBounds.max, v.position);
    }
}

void Mesh::SetPositions(const std::vector<glm::vec3>& positions) {
    // Keeps the other attributes of vertices that stay, as a quad edited in place expects.
    vertices.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) vertices[i].position = positions[i];
    MarkChanged();
}

void Mesh::SetUVs(const std::vector<glm::vec2>& uvs) {
    if (uvs.size() != vertices.size()) {
        Log::Warning(Cat("Mesh '", name, "': ", uvs.size(), " UVs for ", vertices.size(),
                         " vertices — set the positions first; UVs left as they were"));
        return;
    }
    for (std::size_t i = 0; i < uvs.size(); ++i) vertices[i].uv = uvs[i];
    MarkChanged();
}

void Mesh::SetTriangles(const std::vector<std::uint32_t>& triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Warning(Cat("Mesh '", name, "': ", triangles.size(),
                         " triangle indices is not a multiple of 3; triangles left as they were"));
        return;
    }
    // The whole list is checked before any of it is stored, so one bad index leaves the old
    // triangles complete.
    for (std::uint32_t i : triangles)
        if (i >= vertices.size()) {
            Log::Warning(Cat("Mesh '", name, "': triangle index ", i, " past the ", vertices.size(),
                             " vertices — set the positions first; triangles left as they were"));
            return;
        }
    indices = triangles;
    MarkChanged();
}

// Sums are kept per index, so faces sharing a vertex are smoothed together; a hard edge needs
// separate vertices at the same position. Triangles with an index past the vertices are skipped.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0.0f));
    // Unnormalised cross products weight each face by its area, so slivers barely count.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
        // Clockwise from outside in a left-handed frame: (b-a) x (c-a) points outwards.
        glm::vec3 n = glm::cross(pb - pa, pc - pa);
        sum[a] += n;
        sum[b] += n;
        sum[c] += n;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        float len = glm::length(sum[i]);
        // Unused vertices, or ones whose faces cancel out, have no direction to normalise and get
        // straight up.
        vertices[i].normal = len > 1e-12f ? sum[i] / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

}  // namespace eng
