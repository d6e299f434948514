#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine::render {

/// Triangles of one shape in its own space, flat-shaded: each face has its own vertices, so the
/// low-polygon look keeps hard edges. Front faces wind clockwise seen from outside (left-handed).
///
/// A renderer uploads a mesh once into buffers of its own and draws it with a model matrix; it
/// uploads again only after the mesh changed. `AddTriangle` and `Append` note the change
/// themselves; code that edits `vertices` or `indices` directly calls `MarkChanged` afterwards.
/// A copy is a new mesh with its own buffers. Main thread only.
struct Mesh {
    struct Vertex {
        glm::vec3 position{0};
        glm::vec3 normal{0, 1, 0};
        glm::vec2 uv{0};
        uint32_t color = 0xFFFFFFFFu;  // RGBA8, multiplies the material's colour
    };
    /// One source of a join: a mesh, where it goes, and a colour baked into its vertices.
    struct Part {
        const Mesh* mesh = nullptr;
        glm::mat4 matrix{1.0f};
        uint32_t color = 0xFFFFFFFFu;
    };

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    glm::vec3 boundsMin{0}, boundsMax{0};

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    size_t TriangleCount() const { return indices.size() / 3; }
    /// A face with its own normal; `uvs` give its texture coordinates (from above when absent:
    /// x and z across the unit square, far side up, so that a primitive's top shows the
    /// texture once and upright to a camera looking along z).
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec2* uvs = nullptr,
                     uint32_t color = 0xFFFFFFFFu);
    void ComputeBounds();
    /// Appends `other` moved by `matrix`; costs the size of `other` alone, so joining many
    /// meshes one after another stays linear.
    void Append(const Mesh& other, const glm::mat4& matrix, uint32_t color = 0xFFFFFFFFu);
    /// One mesh of all `parts`, each moved by its matrix and tinted by its colour.
    static std::shared_ptr<Mesh> Join(std::span<const Part> parts);
    /// Sets every vertex colour.
    void SetColor(uint32_t color);

    /// Notes an edit made directly to the vertices or indices, so that renderers upload again.
    void MarkChanged() { ++_version; }
    /// A number no other mesh of this run has: renderers keep their buffers under it.
    uint64_t Id() const { return _id; }
    uint64_t Version() const { return _version; }

    /// Renderers that keep buffers register a list here; a mesh that goes adds its id to each,
    /// so that its buffers are freed at the renderer's next frame.
    static void AddReleaseSink(std::vector<uint64_t>* sink);
    static void RemoveReleaseSink(std::vector<uint64_t>* sink);

    /// The primitives, about one unit across and centred on the origin: "Box", "Sphere",
    /// "Capsule", "Cylinder", "Cone", "Wedge", and "Quad" (a flat square facing z-, its texture
    /// upright). A cylinder or cone of fewer or more sides than the default 12 is named with its
    /// count, 3 to 64 ("Cylinder8"): small parts seen from afar need fewer triangles. Null for
    /// another name.
    static std::shared_ptr<const Mesh> Primitive(std::string_view name);
    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Quad();
    static std::shared_ptr<Mesh> Sphere(int rings = 8, int segments = 12);
    static std::shared_ptr<Mesh> Capsule(int rings = 8, int segments = 12);
    static std::shared_ptr<Mesh> Cylinder(int segments = 12);
    static std::shared_ptr<Mesh> Cone(int segments = 12);
    static std::shared_ptr<Mesh> Wedge();

private:
    void Extend(glm::vec3 point);

    uint64_t _id;
    uint64_t _version = 1;
};

}  // namespace engine::render
