/*
 * Builds triangle meshes and tells renderers, through an id and a version, when their buffers are
 * out of date. Every shape goes through `AddTriangle`, which gives each face three vertices of its
 * own and one normal; the round shapes reach it through `Lathe`, which turns a profile around y.
 * `Append` and `Join` bake moved and tinted copies into one mesh. A mesh that is destroyed reports
 * its id to the registered sinks, and `Primitive` builds named shapes once and shares them.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace engine::render {

namespace {

// Counts up before returning, so the first mesh has id 1 and 0 is never given out.
uint64_t NextId() {
    static uint64_t next = 0;
    return ++next;
}

// Never freed: meshes held by statics go at exit, after ordinary statics are gone.
std::vector<std::vector<uint64_t>*>& Sinks() {
    static auto* sinks = new std::vector<std::vector<uint64_t>*>();
    return *sinks;
}

}  // namespace

Mesh::Mesh() : _id(NextId()) {}

// Written out so that the copy takes a fresh id; a shared one would put two meshes under the same
// renderer buffers, and the first to go would release them for both.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      indices(other.indices),
      boundsMin(other.boundsMin),
      boundsMax(other.boundsMax),
      _id(NextId()) {}

// The target keeps its own id and raises its version, so buffers held under that id are filled
// again. Assigning a mesh to itself changes nothing.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    vertices = other.vertices;
    indices = other.indices;
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    MarkChanged();
    return *this;
}

Mesh::~Mesh() {
    for (std::vector<uint64_t>* sink : Sinks()) sink->push_back(_id);
}

// The list is held as a bare pointer that every mesh destructor writes through, so its owner must
// remove it before the list goes away.
void Mesh::AddReleaseSink(std::vector<uint64_t>* sink) { Sinks().push_back(sink); }

void Mesh::RemoveReleaseSink(std::vector<uint64_t>* sink) { std::erase(Sinks(), sink); }

void Mesh::Extend(glm::vec3 point) {
    // Runs after the vertex was pushed, so a size of 1 means the first point. It replaces the
    // bounds, since their initial zeros would otherwise pull the origin into the box.
    if (vertices.size() <= 1) {
        boundsMin = boundsMax = point;
        return;
    }
    boundsMin = glm::min(boundsMin, point);
    boundsMax = glm::max(boundsMax, point);
}

void Mesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec2* uvs,
                       uint32_t color) {
    // Clockwise seen from the front in a left-handed space: the normal is (b - a) x (c - a).
    glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // A triangle without area has no normal, and dividing by its zero length would give NaN; it is
    // left out, and the version stays as it was.
    if (length <= 0) return;
    normal /= length;
    const auto base = static_cast<uint32_t>(vertices.size());
    const glm::vec3 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // Corner (-0.5, 0.5) in x and z gets uv (0, 0), and (0.5, -0.5) gets (1, 1).
        const glm::vec2 uv = uvs ? uvs[i] : glm::vec2(corners[i].x + 0.5f, 0.5f - corners[i].z);
        vertices.push_back({corners[i], normal, uv, color});
        Extend(corners[i]);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
    MarkChanged();
}

void Mesh::ComputeBounds() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace {

// Multiplies each of the four bytes as a fraction of 255. Adding 127 rounds to the nearest: 100
// times 101 gives 40, where plain division would give 39. White leaves the other colour unchanged.
uint32_t MultiplyColors(uint32_t a, uint32_t b) {
    if (b == 0xFFFFFFFFu) return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFFu, y = (b >> shift) & 0xFFu;
        out |= ((x * y + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

void Mesh::Append(const Mesh& other, const glm::mat4& matrix, uint32_t color) {
    if (other.vertices.empty()) return;
    // Read before the loop adds vertices; afterwards an empty target could not be told apart, and
    // its unset bounds would be merged in.
    const bool wasEmpty = vertices.empty();
    const auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals upright on their faces under uneven scale: stretching x
    // by 2 turns the direction (1, 1, 0) into (0.5, 1, 0) before it is normalised. The matrix must
    // be invertible.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(matrix)));
    glm::vec3 low = glm::vec3(matrix * glm::vec4(other.vertices.front().position, 1));
    glm::vec3 high = low;
    for (const Vertex& v : other.vertices) {
        const glm::vec3 p = glm::vec3(matrix * glm::vec4(v.position, 1));
        low = glm::min(low, p);
        high = glm::max(high, p);
        vertices.push_back(
            {p, glm::normalize(normals * v.normal), v.uv, MultiplyColors(v.color, color)});
    }
    // Indices of `other` count from its own first vertex: with 36 vertices already here, its index
    // 0 becomes 36.
    for (uint32_t index : other.indices) indices.push_back(base + index);
    boundsMin = wasEmpty ? low : glm::min(boundsMin, low);
    boundsMax = wasEmpty ? high : glm::max(boundsMax, high);
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Join(std::span<const Part> parts) {
    auto joined = std::make_shared<Mesh>();
    // Counts first, then reserves, so the appends do not reallocate as they go. Parts without a
    // mesh are skipped in both passes.
    size_t vertexCount = 0, indexCount = 0;
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        vertexCount += part.mesh->vertices.size();
        indexCount += part.mesh->indices.size();
    }
    joined->vertices.reserve(vertexCount);
    joined->indices.reserve(indexCount);
    for (const Part& part : parts) {
        if (part.mesh) joined->Append(*part.mesh, part.matrix, part.color);
    }
    return joined;
}

void Mesh::SetColor(uint32_t color) {
    for (Vertex& v : vertices) v.color = color;
    MarkChanged();
}

namespace {

// A face with the whole texture on it, a at one corner and c at the opposite one.
void AddQuadFace(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // The two triangles meet along the line from a to c, so those corners carry the same uv in
    // both.
    const glm::vec2 first[3] = {{0, 0}, {0, 1}, {1, 1}};
    const glm::vec2 second[3] = {{0, 0}, {1, 1}, {1, 0}};
    mesh.AddTriangle(a, b, c, first);
    mesh.AddTriangle(a, c, d, second);
}

// A surface of revolution around y from a profile of (radius, height) points, bottom to top.
std::shared_ptr<Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const auto at = [&](glm::vec2 p, int s) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
        return glm::vec3(p.x * std::cos(angle), p.y, p.x * std::sin(angle));
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = at(profile[i], s), b = at(profile[i], s + 1);
            const glm::vec3 c = at(profile[i + 1], s + 1), d = at(profile[i + 1], s);
            // Seen from outside, going up then around keeps the winding clockwise.
            // Around is u, up is v.
            const float u0 = static_cast<float>(s) / segments;
            // The last slice ends at u = 1 rather than wrapping to 0, which would squeeze the
            // whole texture backwards into it.
            const float u1 = static_cast<float>(s + 1) / segments;
            const float v0 = profile[i].y + 0.5f, v1 = profile[i + 1].y + 0.5f;
            const glm::vec2 lower[3] = {{u0, v0}, {u0, v1}, {u1, v0}};
            const glm::vec2 upper[3] = {{u1, v0}, {u0, v1}, {u1, v1}};
            // A flat cap takes the texture from above, as a disc.
            const bool cap = profile[i].y == profile[i + 1].y;
            // At radius 0 the two points of a ring coincide, so the triangle with its edge there
            // is left out. A cone of 12 segments gets 12 triangles for its base and 12 for its
            // side.
            if (profile[i].x > 0) mesh->AddTriangle(a, d, b, cap ? nullptr : lower);
            if (profile[i + 1].x > 0) mesh->AddTriangle(b, d, c, cap ? nullptr : upper);
        }
    }
    mesh->ComputeBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box() {
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.5f;
    const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    AddQuadFace(*mesh, p[0], p[3], p[2], p[1]);  // front (z-)
    AddQuadFace(*mesh, p[5], p[6], p[7], p[4]);  // back (z+)
    AddQuadFace(*mesh, p[4], p[7], p[3], p[0]);  // left
    AddQuadFace(*mesh, p[1], p[2], p[6], p[5]);  // right
    AddQuadFace(*mesh, p[3], p[7], p[6], p[2]);  // top
    AddQuadFace(*mesh, p[4], p[0], p[1], p[5]);  // bottom
    mesh->ComputeBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.5f;
    // Facing a camera that looks along z, the picture upright: v runs down from the top edge.
    const glm::vec3 a{-h, -h, 0}, b{-h, h, 0}, c{h, h, 0}, d{h, -h, 0};
    const glm::vec2 first[3] = {{0, 1}, {0, 0}, {1, 0}};
    const glm::vec2 second[3] = {{0, 1}, {1, 0}, {1, 1}};
    mesh->AddTriangle(a, b, c, first);
    mesh->AddTriangle(a, c, d, second);
    mesh->ComputeBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(int rings, int segments) {
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float angle = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
        profile.push_back({0.5f * std::sin(angle), -0.5f * std::cos(angle)});
    }
    // The sine of a float pi is not exactly 0; pinning the ends closes the poles to a point and
    // lets `Lathe` skip their empty triangles.
    profile.front().x = profile.back().x = 0;
    return Lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::Capsule(int rings, int segments) {
    std::vector<glm::vec2> profile;
    // At least two steps per half sphere; the default 8 rings give four. The lower half ends at
    // height -0.5 and the upper begins at 0.5, so the profile step between them is the straight
    // wall. The whole stands from -1 to 1.
    const int half = std::max(2, rings / 2);
    for (int r = 0; r <= half; ++r) {
        const float angle = std::numbers::pi_v<float> / 2 * static_cast<float>(r) / half;
        profile.push_back({0.5f * std::sin(angle), -0.5f - 0.5f * std::cos(angle)});
    }
    for (int r = 0; r <= half; ++r) {
        const float angle = std::numbers::pi_v<float> / 2 * static_cast<float>(r) / half;
        profile.push_back({0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    profile.front().x = profile.back().x = 0;
    return Lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    return Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, segments);
}

std::shared_ptr<Mesh> Mesh::Cone(int segments) {
    return Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, segments);
}

std::shared_ptr<Mesh> Mesh::Wedge() {
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.5f;
    // A ramp rising toward +z: a box with its upper front edge cut away.
    const glm::vec3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{-h, h, h}, f{h, h, h};
    AddQuadFace(*mesh, d, a, b, c);  // bottom
    AddQuadFace(*mesh, c, f, e, d);  // back
    AddQuadFace(*mesh, a, e, f, b);  // slope
    // The right side lists its corners in the opposite order to face outward, and its uvs follow,
    // so the low front corner has (0, 0) on both sides.
    const glm::vec2 left[3] = {{0, 0}, {1, 0}, {1, 1}};
    const glm::vec2 right[3] = {{0, 0}, {1, 1}, {1, 0}};
    mesh->AddTriangle(a, d, e, left);
    mesh->AddTriangle(b, f, c, right);
    mesh->ComputeBounds();
    return mesh;
}

namespace {

/// The segment count written after `base` ("Cylinder8" gives 8): 3 to 64, else none.
std::optional<int> SegmentsAfter(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) return std::nullopt;
    int segments = 0;
    for (const char digit : name.substr(base.size())) {
        // Testing the count before each further digit keeps it from overflowing: in "Cylinder9999"
        // the third 9 finds 99 and gives up.
        if (digit < '0' || digit > '9' || segments > 64) return std::nullopt;
        segments = segments * 10 + (digit - '0');
    }
    if (segments < 3 || segments > 64) return std::nullopt;
    return segments;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
    static std::unordered_map<std::string, std::shared_ptr<const Mesh>> cache;
    const std::string key(name);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    std::shared_ptr<const Mesh> made;
    if (name == "Box")
        made = Box();
    else if (name == "Sphere")
        made = Sphere();
    else if (name == "Quad")
        made = Quad();
    else if (name == "Capsule")
        made = Capsule();
    else if (name == "Cylinder")
        made = Cylinder();
    else if (name == "Cone")
        made = Cone();
    else if (name == "Wedge")
        made = Wedge();
    else if (const std::optional<int> segments = SegmentsAfter(name, "Cylinder"))
        made = Cylinder(*segments);
    else if (const std::optional<int> segments = SegmentsAfter(name, "Cone"))
        made = Cone(*segments);
    // Only known names are kept, each under its exact spelling, so "Cylinder" and "Cylinder12" are
    // separate meshes of the same shape.
    if (made) cache.emplace(key, made);
    return made;
}

}  // namespace engine::render
