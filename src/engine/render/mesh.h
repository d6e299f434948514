#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine::render {

/// Triangles of one shape in its own space, flat-shaded: each face has its own vertices, so the
/// low-polygon look keeps hard edges. Front faces wind clockwise seen from outside (left-handed).
struct Mesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    glm::vec3 boundsMin{0}, boundsMax{0};

    size_t TriangleCount() const { return indices.size() / 3; }
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void ComputeBounds();
    /// Appends `other` moved by `matrix` (combining meshes into one).
    void Append(const Mesh& other, const glm::mat4& matrix);

    /// The primitives, about one unit across and centred on the origin: "Box", "Sphere",
    /// "Capsule", "Cylinder", "Cone", "Wedge". Null for another name.
    static std::shared_ptr<const Mesh> Primitive(std::string_view name);
    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Sphere(int rings = 8, int segments = 12);
    static std::shared_ptr<Mesh> Capsule(int rings = 8, int segments = 12);
    static std::shared_ptr<Mesh> Cylinder(int segments = 12);
    static std::shared_ptr<Mesh> Cone(int segments = 12);
    static std::shared_ptr<Mesh> Wedge();
};

}  // namespace engine::render
