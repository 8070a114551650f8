#include "engine/mesh/primitives.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/log.h"

namespace eng::primitives {
namespace {

constexpr float kPi = glm::pi<float>();
constexpr int kMaxSegments = 256;

// One point of a profile swept around y: distance from the axis, height, outward normal in
// the (radial, up) plane, and v.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

std::shared_ptr<Mesh> NewMesh(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    return m;
}

// Direction around y for u, with u = 0.5 facing -z and u growing to the viewer's right.
glm::vec3 AroundY(float u) {
    float a = 2.0f * kPi * (u - 0.5f);
    return {std::sin(a), 0.0f, -std::cos(a)};
}

bool Degenerate(const Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = m.vertices[a].position;
    glm::vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    return glm::dot(n, n) < 1e-14f;
}

void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (Degenerate(m, a, b, c)) return;  // poles and cone tips collapse a grid cell's half
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Cells of a (cols+1) x (rows+1) vertex grid starting at `base`, row-major, u along a row.
// Seen from outside with u to the right and v up, (a, a+v, a+u+v) is clockwise.
void AddGrid(Mesh& m, std::uint32_t base, int cols, int rows) {
    const std::uint32_t stride = static_cast<std::uint32_t>(cols) + 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            std::uint32_t a =
                base + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            std::uint32_t au = a + 1, av = a + stride, auv = av + 1;
            AddTriangle(m, a, av, auv);
            AddTriangle(m, a, auv, au);
        }
}

// Sweeps a bottom-to-top profile around y; the seam column is doubled for the UVs.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            glm::vec3 d = AroundY(u);
            Vertex v;
            v.position = d * p.r + glm::vec3(0.0f, p.y, 0.0f);
            v.normal = glm::normalize(d * p.nr + glm::vec3(0.0f, p.ny, 0.0f));
            v.uv = {u, p.v};
            m.vertices.push_back(v);
        }
    AddGrid(m, base, segments, static_cast<int>(profile.size()) - 1);
}

// A flat disc at height y facing up (+1) or down (-1), mapped as seen from that side.
void Cap(Mesh& m, float radius, float y, float facing, int segments) {
    const glm::vec3 n(0.0f, facing, 0.0f);
    const std::uint32_t center = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}, glm::vec4(1.0f)});
    for (int i = 0; i <= segments; ++i) {
        glm::vec3 d = AroundY(static_cast<float>(i) / static_cast<float>(segments));
        // From above the far side (+z) is up; from below the near side (-z) is.
        glm::vec2 uv(0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z * facing);
        m.vertices.push_back({d * radius + glm::vec3(0.0f, y, 0.0f), n, uv, glm::vec4(1.0f)});
    }
    for (int i = 0; i < segments; ++i) {
        std::uint32_t a = center + 1 + static_cast<std::uint32_t>(i), b = a + 1;
        // Going round with u turns one way seen from above and the other seen from below.
        if (facing > 0)
            AddTriangle(m, center, b, a);
        else
            AddTriangle(m, center, a, b);
    }
}

// One face of a box of half extents `half` whose corners are rounded with `radius`
// (0: flat). Steps of the rounding are spaced evenly in angle; each face takes the half of
// every edge and corner rounding nearest to it.
void RoundedFace(Mesh& m, glm::vec3 half, float radius, int steps, glm::vec3 n, glm::vec3 up) {
    const glm::vec3 right = glm::cross(n, up);
    const glm::vec3 inner = half - glm::vec3(radius);
    const float hr = glm::dot(glm::abs(right), half), hu = glm::dot(glm::abs(up), half);
    const float cr = glm::dot(glm::abs(right), inner), cu = glm::dot(glm::abs(up), inner);
    const float hn = glm::dot(glm::abs(n), half);

    auto coords = [&](float c) {
        std::vector<float> out;
        if (radius <= 0.0f || steps <= 0) return std::vector<float>{-c, c};
        for (int k = steps; k >= 1; --k)
            out.push_back(-c - radius * std::tan(0.25f * kPi * static_cast<float>(k) /
                                                 static_cast<float>(steps)));
        out.push_back(-c);
        out.push_back(c);
        for (int k = 1; k <= steps; ++k)
            out.push_back(c + radius * std::tan(0.25f * kPi * static_cast<float>(k) /
                                                static_cast<float>(steps)));
        return out;
    };
    const std::vector<float> xs = coords(cr), ys = coords(cu);
    const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
    for (float y : ys)
        for (float x : xs) {
            glm::vec3 onBox = n * hn + right * x + up * y;
            Vertex v;
            v.uv = {hr > 0 ? 0.5f + 0.5f * x / hr : 0.5f, hu > 0 ? 0.5f + 0.5f * y / hu : 0.5f};
            if (radius > 0.0f) {
                glm::vec3 core = glm::clamp(onBox, -inner, inner);
                v.normal = glm::normalize(onBox - core);
                v.position = core + v.normal * radius;
            } else {
                v.normal = n;
                v.position = onBox;
            }
            m.vertices.push_back(v);
        }
    AddGrid(m, base, static_cast<int>(xs.size()) - 1, static_cast<int>(ys.size()) - 1);
}

void BoxFaces(Mesh& m, glm::vec3 half, float radius, int steps) {
    // Each face with the direction that reads as "up" on it; x, y, z faces in turn.
    RoundedFace(m, half, radius, steps, {0, 0, -1}, {0, 1, 0});
    RoundedFace(m, half, radius, steps, {0, 0, 1}, {0, 1, 0});
    RoundedFace(m, half, radius, steps, {1, 0, 0}, {0, 1, 0});
    RoundedFace(m, half, radius, steps, {-1, 0, 0}, {0, 1, 0});
    RoundedFace(m, half, radius, steps, {0, 1, 0}, {0, 0, 1});
    RoundedFace(m, half, radius, steps, {0, -1, 0}, {0, 0, -1});
}

int ClampSegments(int s, int least) { return std::clamp(s, least, kMaxSegments); }

}  // namespace

std::shared_ptr<Mesh> Box(glm::vec3 size) {
    auto m = NewMesh("Box");
    BoxFaces(*m, glm::abs(size) * 0.5f, 0.0f, 0);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> RoundedBox(glm::vec3 size, float radius, int segments) {
    glm::vec3 half = glm::abs(size) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius <= 0.0f) return Box(size);
    auto m = NewMesh("RoundedBox");
    // `segments` steps per quarter round, shared by the two faces meeting at an edge.
    BoxFaces(*m, half, radius, (ClampSegments(segments, 1) + 1) / 2);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = ClampSegments(segments, 3);
    rings = ClampSegments(rings, 2);
    auto m = NewMesh("Sphere");
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / static_cast<float>(rings);
        float phi = kPi * (v - 0.5f);
        float c = j == 0 || j == rings ? 0.0f : std::cos(phi);  // exact poles
        float s = std::sin(phi);
        profile.push_back({radius * c, radius * s, c, s, v});
    }
    Lathe(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = ClampSegments(segments, 3);
    auto m = NewMesh("Cylinder");
    float h = height * 0.5f;
    Lathe(*m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Cap(*m, radius, h, 1.0f, segments);
    Cap(*m, radius, -h, -1.0f, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = ClampSegments(segments, 3);
    auto m = NewMesh("Cone");
    float h = height * 0.5f;
    // The side leans in by radius over height: its normal leans up by the same ratio.
    glm::vec2 n = glm::normalize(glm::vec2(height, radius));
    Lathe(*m, {{radius, -h, n.x, n.y, 0}, {0, h, n.x, n.y, 1}}, segments);
    Cap(*m, radius, -h, -1.0f, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
    segments = ClampSegments(segments, 3);
    sides = ClampSegments(sides, 3);
    auto m = NewMesh("Torus");
    std::vector<ProfilePoint> profile;
    // From the inner equator down round the outside, so the outer face spans v 0.25..0.75.
    for (int k = 0; k <= sides; ++k) {
        float v = static_cast<float>(k) / static_cast<float>(sides);
        float b = kPi * (2.0f * v - 1.0f);
        float c = std::cos(b), s = std::sin(b);
        profile.push_back({radius + tube * c, tube * s, c, s, v});
    }
    Lathe(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
    segments = ClampSegments(segments, 3);
    auto m = NewMesh("Capsule");
    float total = std::max(height, 2.0f * radius);
    float half = total * 0.5f - radius;  // half length of the straight part
    int capRings = std::max(2, segments / 4);
    std::vector<ProfilePoint> profile;
    auto add = [&](float phi, float centerY, bool pole) {
        float c = pole ? 0.0f : std::cos(phi), s = std::sin(phi);
        float y = centerY + radius * s;
        profile.push_back({radius * c, y, c, s, total > 0 ? (y + total * 0.5f) / total : 0.5f});
    };
    for (int j = 0; j <= capRings; ++j)
        add(-0.5f * kPi * (1.0f - static_cast<float>(j) / static_cast<float>(capRings)), -half,
            j == 0);
    for (int j = half > 0 ? 0 : 1; j <= capRings; ++j)
        add(0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings), half, j == capRings);
    Lathe(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Quad(glm::vec2 size) {
    auto m = NewMesh("Quad");
    glm::vec2 h = size * 0.5f;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    m->vertices = {{{-h.x, -h.y, 0}, n, {0, 0}, glm::vec4(1.0f)},
                   {{h.x, -h.y, 0}, n, {1, 0}, glm::vec4(1.0f)},
                   {{h.x, h.y, 0}, n, {1, 1}, glm::vec4(1.0f)},
                   {{-h.x, h.y, 0}, n, {0, 1}, glm::vec4(1.0f)}};
    m->indices = {0, 3, 2, 0, 2, 1};
    m->MarkChanged();
    return m;
}

// ---- descriptions ----

namespace {

// Reads the values a description names and checks them; the first fault is logged.
class ShapeReader {
public:
    ShapeReader(const Json& shape, std::string_view what) : mShape(shape), mWhat(what) {}

    bool ok() const { return mOk; }

    float Positive(const char* key, std::optional<float> fallback = std::nullopt) {
        float f = Number(key, fallback);
        if (mOk && !(f > 0.0f)) Fail(Cat("\"", key, "\" must be greater than 0"));
        mKey[key] = f;
        return f;
    }
    float NonNegative(const char* key) {
        float f = Number(key, std::nullopt);
        if (mOk && !(f >= 0.0f)) Fail(Cat("\"", key, "\" must not be negative"));
        mKey[key] = f;
        return f;
    }
    int Count(const char* key, int fallback, int least) {
        int n = fallback;
        if (mShape.contains(key)) {
            const Json& v = mShape[key];
            if (!v.is_number_integer() || v.get<long long>() < least ||
                v.get<long long>() > kMaxSegments)
                Fail(Cat("\"", key, "\" must be an integer ", least, "..", kMaxSegments));
            else
                n = v.get<int>();
        }
        mKey[key] = n;
        return n;
    }
    template <int N>
    glm::vec<N, float> Size() {
        glm::vec<N, float> out(0.0f);
        const Json* v = mShape.contains("size") ? &mShape["size"] : nullptr;
        bool good = v && v->is_array() && v->size() == N;
        for (int i = 0; good && i < N; ++i) {
            good = (*v)[i].is_number() && (*v)[i].get<float>() > 0.0f &&
                   std::isfinite((*v)[i].get<float>());
            if (good) out[i] = (*v)[i].get<float>();
        }
        if (!good) Fail(Cat("\"size\" must be an array of ", N, " positive numbers"));
        Json arr = Json::array();
        for (int i = 0; i < N; ++i) arr.push_back(out[i]);
        mKey["size"] = arr;
        return out;
    }
    void Fail(const std::string& why) {
        if (mOk) Log::Warning(Cat(mWhat, ": shape ", mShape.dump(), ": ", why, "; no mesh made"));
        mOk = false;
    }
    // The description with its defaults filled in and numbers normalised, so equal shapes
    // written differently (1 / 1.0, keys left to their defaults) share a key.
    std::string Key() const { return mKey.dump(); }
    void SetKind(const std::string& kind) { mKey["primitive"] = kind; }

private:
    float Number(const char* key, std::optional<float> fallback) {
        if (!mShape.contains(key)) {
            if (!fallback) Fail(Cat("\"", key, "\" is missing"));
            return fallback.value_or(0.0f);
        }
        const Json& v = mShape[key];
        if (!v.is_number() || !std::isfinite(v.get<float>())) {
            Fail(Cat("\"", key, "\" must be a number"));
            return 0.0f;
        }
        return v.get<float>();
    }

    const Json& mShape;
    std::string_view mWhat;
    Json mKey = Json::object();
    bool mOk = true;
};

std::mutex gCacheMutex;
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<Mesh> FromJson(const Json& shape, std::string_view what) {
    if (!shape.is_object() || !shape.contains("primitive") || !shape["primitive"].is_string()) {
        Log::Warning(Cat(what, ": a shape must be an object with a \"primitive\" name, got ",
                         shape.dump(), "; no mesh made"));
        return nullptr;
    }
    const std::string kind = shape["primitive"].get<std::string>();
    ShapeReader r(shape, what);
    r.SetKind(kind);
    std::function<std::shared_ptr<Mesh>()> make;
    if (kind == "box") {
        glm::vec3 s = r.Size<3>();
        make = [=] { return Box(s); };
    } else if (kind == "roundedBox") {
        glm::vec3 s = r.Size<3>();
        float rad = r.NonNegative("radius");
        int seg = r.Count("segments", 4, 1);
        make = [=] { return RoundedBox(s, rad, seg); };
    } else if (kind == "sphere") {
        float rad = r.Positive("radius");
        int seg = r.Count("segments", 24, 3), rings = r.Count("rings", 16, 2);
        make = [=] { return Sphere(rad, seg, rings); };
    } else if (kind == "cylinder" || kind == "cone") {
        float rad = r.Positive("radius"), h = r.Positive("height");
        int seg = r.Count("segments", 24, 3);
        make = kind == "cone"
                   ? std::function<std::shared_ptr<Mesh>()>([=] { return Cone(rad, h, seg); })
                   : [=] { return Cylinder(rad, h, seg); };
    } else if (kind == "torus") {
        float rad = r.Positive("radius"), tube = r.Positive("tube");
        int seg = r.Count("segments", 32, 3), sides = r.Count("sides", 12, 3);
        make = [=] { return Torus(rad, tube, seg, sides); };
    } else if (kind == "capsule") {
        float rad = r.Positive("radius"), h = r.Positive("height");
        int seg = r.Count("segments", 16, 3);
        make = [=] { return Capsule(rad, h, seg); };
    } else if (kind == "quad") {
        glm::vec2 s = r.Size<2>();
        make = [=] { return Quad(s); };
    } else {
        r.Fail(Cat("unknown primitive \"", kind,
                   "\" (box, roundedBox, sphere, cylinder, cone, torus, capsule, quad)"));
    }
    if (!r.ok()) return nullptr;

    std::lock_guard lock(gCacheMutex);
    auto& cache = Cache();
    const std::string key = r.Key();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto mesh = make();
    cache.emplace(key, mesh);
    return mesh;
}

}  // namespace eng::primitives
