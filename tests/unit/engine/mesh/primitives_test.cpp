/*
 * Checks the geometry of meshes built in code and the JSON route that leads to them. A table of
 * cases pairs a builder with the bounds it must produce; the winding test walks the whole table,
 * and the crease test picks smooth shapes from it by name. The other tests build their own meshes
 * to look at rounded corners, texture coordinates and JSON parsing. The JSON tests read the shared
 * recent log, so they clear it before they rely on what it holds.
 */
#include "engine/mesh/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

// `make` is a function rather than a finished mesh, so a builder runs inside the test, under that
// case's trace.
struct Case {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 min, max;  // expected bounds
    // Judged against the origin, as the dot product of normal and position. The torus must say
    // false: on the inner side of its tube the normals point back towards the axis.
    bool convex;         // every normal points away from the centre
};

// Bounds follow from the arguments. The torus reaches 0.5 + 0.15 = 0.65 on x and z but only the
// tube's 0.15 on y. A capsule's height includes its caps, so height 1 ends at y = ±0.5; the short
// one asks for 0.1, less than two radii, and is expected to end at ±0.25 like a sphere.
std::vector<Case> Cases() {
    return {
        {"box",
         [] {
             return primitives::Box({1, 2, 3});
         },
         {-0.5f, -1, -1.5f},
         {0.5f, 1, 1.5f},
         true},
        {"roundedBox",
         [] {
             // Half the height is 0.1, so a radius of 0.08 just fits and leaves 0.02 of flat side
             // above and below the middle.
             return primitives::RoundedBox({1, 0.2f, 1}, 0.08f, 4);
         },
         {-0.5f, -0.1f, -0.5f},
         {0.5f, 0.1f, 0.5f},
         true},
        {"roundedBoxFull",
         [] {
             // The radius is half of each side, so no flat part is left and the box becomes a
             // sphere. That is why the crease test can treat it as a smooth shape.
             return primitives::RoundedBox({1, 1, 1}, 0.5f, 6);
         },
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         true},
        {"sphere",
         [] { return primitives::Sphere(0.5f, 24, 16); },
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         true},
        {"cylinder",
         [] { return primitives::Cylinder(0.5f, 2, 24); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         true},
        {"cone",
         [] { return primitives::Cone(0.5f, 1, 24); },
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         true},
        {"torus",
         [] { return primitives::Torus(0.5f, 0.15f, 32, 12); },
         {-0.65f, -0.15f, -0.65f},
         {0.65f, 0.15f, 0.65f},
         false},
        {"capsule",
         [] { return primitives::Capsule(0.25f, 1, 16); },
         {-0.25f, -0.5f, -0.25f},
         {0.25f, 0.5f, 0.25f},
         true},
        {"capsuleShort",
         [] { return primitives::Capsule(0.25f, 0.1f, 16); },
         {-0.25f, -0.25f, -0.25f},
         {0.25f, 0.25f, 0.25f},
         true},
        {"quad",
         [] {
             return primitives::Quad({2, 1});
         },
         {-1, -0.5f, 0},
         {1, 0.5f, 0},
         false},
    };
}

// The tolerance is absolute, which suits shapes of about unit size. A failure names the axis by
// index, 0 for x up to 2 for z.
void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 2e-3f) << what << " axis " << i;
}

// Front faces are clockwise seen from outside in our left-handed frame, so (b-a) x (c-a)
// must point the way the vertex normals do; and the normals must point outwards.
TEST(Primitives, WindingNormalsAndBoundsAgree) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_TRUE(m);
        ASSERT_GT(m->triangleCount(), 0u);
        ASSERT_EQ(m->indices.size() % 3, 0u);
        ExpectNear(m->bounds().min, c.min, "min");
        ExpectNear(m->bounds().max, c.max, "max");
        // Counted rather than expected one by one, so a mesh wound the wrong way gives one failure
        // instead of one for each corner.
        int bad = 0, inward = 0;
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            // `at` throws on an index past the vertices, so a broken index buffer fails the test
            // instead of reading stray memory.
            const Vertex& a = m->vertices.at(m->indices[t]);
            const Vertex& b = m->vertices.at(m->indices[t + 1]);
            const Vertex& d = m->vertices.at(m->indices[t + 2]);
            glm::vec3 g = glm::cross(b.position - a.position, d.position - a.position);
            // The cross product's length is twice the triangle's area. Normalising a zero vector
            // would give NaN, and since comparisons with NaN are false, the counters below would
            // miss the triangle.
            ASSERT_GT(glm::length(g), 0.0f) << "degenerate triangle " << t / 3;
            g = glm::normalize(g);
            for (const Vertex* v : {&a, &b, &d}) {
                EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
                // 0.2 is the cosine of about 78 degrees: a smooth vertex normal may lean well away
                // from its flat triangle, but not lie along it or behind it.
                if (glm::dot(g, v->normal) <= 0.2f) ++bad;
                if (c.convex && glm::dot(v->normal, v->position) < -1e-4f) ++inward;
            }
        }
        EXPECT_EQ(bad, 0) << "vertex normals disagreeing with their triangle's winding";
        EXPECT_EQ(inward, 0) << "normals pointing inwards";
    }
}

// Shared vertex positions on curved shapes must carry one normal, or seams show as creases.
TEST(Primitives, SmoothShapesHaveNoCreases) {
    // Boxes, cylinders and cones stay out because their real edges need several normals at one
    // position.
    for (const char* name : {"roundedBoxFull", "sphere", "torus", "capsule"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<Mesh> mesh;
        for (const Case& c : Cases())
            if (c.name == name) mesh = c.make();
        // A name that matches no case leaves the pointer null and stops here.
        ASSERT_TRUE(mesh);
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i)
            for (std::size_t j = i + 1; j < mesh->vertices.size(); ++j) {
                const Vertex &a = mesh->vertices[i], &b = mesh->vertices[j];
                // Sphere poles are allowed: every column has its own pole vertex.
                bool pole = std::abs(std::abs(a.normal.y) - 1.0f) < 1e-6f;
                // Compares each pair once. Vertices are repeated at one position where texture
                // coordinates wrap round, and those copies have to agree.
                if (glm::length(a.position - b.position) < 1e-5f && !pole) {
                    ASSERT_GT(glm::dot(a.normal, b.normal), 0.999f) << i << " / " << j;
                }
            }
    }
}

TEST(Primitives, RoundedBoxIsRoundAtEdgesAndCorners) {
    const float r = 0.2f;
    auto m = primitives::RoundedBox({2, 1, 1}, r, 8);
    // Half the size less the radius: (1, 0.5, 0.5) - 0.2 = (0.8, 0.3, 0.3). A vertex in the middle
    // of a corner lies near (0.915, 0.415, 0.415), clamps to that point, and is 0.115 away on each
    // axis, which makes a length of 0.2.
    const glm::vec3 inner = glm::vec3(1, 0.5f, 0.5f) - r;
    for (const Vertex& v : m->vertices) {
        // Every point lies at `r` from the inner box, along its normal.
        glm::vec3 core = glm::clamp(v.position, -inner, inner);
        EXPECT_NEAR(glm::length(v.position - core), r, 1e-4f);
        // The expectation above does not stop the test, so a point on the core itself must be kept
        // from the normalise.
        if (glm::length(v.position - core) > 1e-6f) {
            glm::vec3 n = glm::normalize(v.position - core);
            EXPECT_GT(glm::dot(n, v.normal), 0.9999f);
        }
    }
    // A true corner: a vertex whose normal leans evenly to three faces.
    bool corner = false;
    for (const Vertex& v : m->vertices)
        corner |= glm::length(v.normal - glm::normalize(glm::vec3(1, 1, 1))) < 1e-3f;
    EXPECT_TRUE(corner);
}

TEST(Primitives, UVsFollowTheHeader) {
    // Sphere: u = 0.5 faces -z, u grows to the right seen from the camera, v bottom to top.
    auto s = primitives::Sphere(1, 16, 8);
    // With even spacing, 16 columns put u = 0.5 on column 8 and u = 0.75 on column 12, and 8 rings
    // put v = 0.5 on ring 4, so the vertices looked for exist.
    for (const Vertex& v : s->vertices) {
        const bool equator = std::abs(v.uv.y - 0.5f) < 1e-6f;
        if (equator && std::abs(v.uv.x - 0.5f) < 1e-6f) ExpectNear(v.position, {0, 0, -1}, "front");
        if (equator && std::abs(v.uv.x - 0.75f) < 1e-6f) ExpectNear(v.position, {1, 0, 0}, "right");
        if (v.uv.y == 1.0f || v.uv.y == 0.0f) {
            EXPECT_NEAR(v.position.y, v.uv.y * 2 - 1, 1e-6f);
        }
    }
    // Quad: 0..1 over the XY plane, facing -z.
    auto q = primitives::Quad({2, 2});
    for (const Vertex& v : q->vertices) {
        EXPECT_EQ(v.uv, glm::vec2(v.position.x > 0 ? 1 : 0, v.position.y > 0 ? 1 : 0));
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    }
    // Box: every face spans 0..1 and reads upright from outside: u to the right, v up, so
    // up x right is the outward normal in our left-handed frame.
    auto b = primitives::Box({1, 1, 1});
    // Six faces of four vertices: corners are not shared, because each face needs its own normal
    // and coordinates. The assertion also guards the indexing below.
    ASSERT_EQ(b->vertices.size(), 24u);
    for (std::size_t f = 0; f < 6; ++f) {
        // Relies on a face's four vertices being consecutive, with the (0, 0) corner first.
        const Vertex* v = &b->vertices[f * 4];
        // Left at zero when no vertex has the wanted coordinates; the cross product is then zero
        // and the check below fails.
        glm::vec3 du(0.0f), dv(0.0f);
        for (int k = 1; k < 4; ++k) {
            glm::vec2 d = v[k].uv - v[0].uv;
            EXPECT_TRUE(v[k].uv.x == 0 || v[k].uv.x == 1) << "face " << f;
            if (d == glm::vec2(1, 0)) du = v[k].position - v[0].position;
            if (d == glm::vec2(0, 1)) dv = v[k].position - v[0].position;
        }
        EXPECT_EQ(v[0].uv, glm::vec2(0, 0));
        // For a face towards -z with u along +x and v along +y, (0,1,0) x (1,0,0) = (0,0,-1), the
        // outward normal. A mirrored face would give +z and a negative dot product.
        EXPECT_GT(glm::dot(glm::cross(dv, du), v[0].normal), 0.0f) << "face " << f;
    }
}

TEST(Primitives, FromJsonBuildsAndSharesEqualDescriptions) {
    Log::ClearRecent();
    auto a = primitives::FromJson(Json::parse(R"({"primitive": "sphere", "radius": 0.5})"), "t");
    // Key order, the spelling 0.50 and a written-out segment count of 24 must make no difference:
    // sharing goes by the resolved values, not by the text.
    auto b = primitives::FromJson(
        Json::parse(R"({"radius": 0.50, "segments": 24, "primitive": "sphere"})"), "t");
    auto c = primitives::FromJson(Json::parse(R"({"primitive": "sphere", "radius": 0.6})"), "t");
    ASSERT_TRUE(a && b && c);
    // Compares pointers, so this asks for the very same mesh, not just an equal one.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NEAR(c->bounds().max.x, 0.6f, 1e-5f);
    auto box = primitives::FromJson(Json::parse(R"({"primitive": "box", "size": [1, 2, 3]})"), "t");
    auto box2 =
        primitives::FromJson(Json::parse(R"({"primitive": "box", "size": [1.0, 2.0, 3.0]})"), "t");
    ASSERT_TRUE(box);
    EXPECT_EQ(box, box2);
    EXPECT_NEAR(box->bounds().size().z, 3.0f, 1e-6f);
    for (const char* text :
         {R"({"primitive": "roundedBox", "size": [1, 0.2, 1], "radius": 0.08, "segments": 4})",
          R"({"primitive": "cylinder", "radius": 0.5, "height": 1})",
          R"({"primitive": "cone", "radius": 0.5, "height": 1, "segments": 12})",
          R"({"primitive": "torus", "radius": 0.5, "tube": 0.15, "segments": 32, "sides": 12})",
          R"({"primitive": "capsule", "radius": 0.25, "height": 1})",
          R"({"primitive": "quad", "size": [1, 1]})"})
        EXPECT_TRUE(primitives::FromJson(Json::parse(text), "t")) << text;
    EXPECT_FALSE(Log::Contains("t:", LogLevel::Warning));
}

TEST(Primitives, FromJsonRejectsBadDescriptionsWithALogLine) {
    struct Bad {
        const char* json;
        const char* says;
    };
    for (const Bad& c : {
             Bad{R"("sphere")", "must be an object"},
             Bad{R"({"radius": 1})", "must be an object"},
             Bad{R"({"primitive": "teapot"})", "unknown primitive"},
             Bad{R"({"primitive": "sphere"})", "\"radius\" is missing"},
             Bad{R"({"primitive": "sphere", "radius": -1})", "greater than 0"},
             Bad{R"({"primitive": "sphere", "radius": "big"})", "must be a number"},
             Bad{R"({"primitive": "sphere", "radius": 1, "segments": 2})", "integer 3..256"},
             Bad{R"({"primitive": "sphere", "radius": 1, "rings": 2.5})", "integer 2..256"},
             Bad{R"({"primitive": "box", "size": [1, 2]})", "array of 3 positive"},
             Bad{R"({"primitive": "box", "size": [1, 0, 1]})", "array of 3 positive"},
             Bad{R"({"primitive": "quad"})", "array of 2 positive"},
             Bad{R"({"primitive": "roundedBox", "size": [1, 1, 1], "radius": -0.1})",
                 "must not be negative"},
             Bad{R"({"primitive": "torus", "radius": 1})", "\"tube\" is missing"},
         }) {
        // Cleared for each row, since several rows expect the same words and an earlier message
        // would otherwise satisfy a later one.
        Log::ClearRecent();
        EXPECT_FALSE(primitives::FromJson(Json::parse(c.json), "Mesh/Test")) << c.json;
        // The caller's label has to be in the log, so that the bad description can be found.
        EXPECT_TRUE(Log::Contains("Mesh/Test", LogLevel::Warning)) << c.json;
        EXPECT_TRUE(Log::Contains(c.says, LogLevel::Warning)) << c.json;
    }
}

}  // namespace
}  // namespace eng
