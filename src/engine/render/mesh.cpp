#include "engine/render/mesh.h"

#include <cmath>
#include <glm/glm.hpp>
#include <numbers>
#include <unordered_map>

namespace engine::render {

void Mesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Clockwise seen from the front in a left-handed space: the normal is (b - a) x (c - a).
    glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    if (length <= 0) return;
    normal /= length;
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, normal});
    vertices.push_back({b, normal});
    vertices.push_back({c, normal});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::ComputeBounds() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& matrix) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(matrix)));
    for (const Vertex& v : other.vertices) {
        vertices.push_back(
            {glm::vec3(matrix * glm::vec4(v.position, 1)), glm::normalize(normals * v.normal)});
    }
    for (uint32_t index : other.indices) indices.push_back(base + index);
    ComputeBounds();
}

namespace {

void Quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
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
            if (profile[i].x > 0) mesh->AddTriangle(a, d, b);
            if (profile[i + 1].x > 0) mesh->AddTriangle(b, d, c);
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
    Quad(*mesh, p[0], p[3], p[2], p[1]);  // front (z-)
    Quad(*mesh, p[5], p[6], p[7], p[4]);  // back (z+)
    Quad(*mesh, p[4], p[7], p[3], p[0]);  // left
    Quad(*mesh, p[1], p[2], p[6], p[5]);  // right
    Quad(*mesh, p[3], p[7], p[6], p[2]);  // top
    Quad(*mesh, p[4], p[0], p[1], p[5]);  // bottom
    mesh->ComputeBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(int rings, int segments) {
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float angle = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
        profile.push_back({0.5f * std::sin(angle), -0.5f * std::cos(angle)});
    }
    profile.front().x = profile.back().x = 0;
    return Lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::Capsule(int rings, int segments) {
    std::vector<glm::vec2> profile;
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
    Quad(*mesh, d, a, b, c);     // bottom
    Quad(*mesh, c, f, e, d);     // back
    Quad(*mesh, a, e, f, b);     // slope
    mesh->AddTriangle(a, d, e);  // left
    mesh->AddTriangle(b, f, c);  // right
    mesh->ComputeBounds();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
    static std::unordered_map<std::string, std::shared_ptr<const Mesh>> cache;
    const std::string key(name);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    std::shared_ptr<const Mesh> made;
    if (name == "Box")
        made = Box();
    else if (name == "Sphere")
        made = Sphere();
    else if (name == "Capsule")
        made = Capsule();
    else if (name == "Cylinder")
        made = Cylinder();
    else if (name == "Cone")
        made = Cone();
    else if (name == "Wedge")
        made = Wedge();
    if (made) cache.emplace(key, made);
    return made;
}

}  // namespace engine::render
