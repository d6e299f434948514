#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/color.h"

namespace engine::render {

struct WorldVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;  // RGBA8 base colour of the flat material
};

/// Triangles already in world space: the renderer draws a whole list in one call.
struct WorldTriangles {
    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    size_t TriangleCount() const { return indices.size() / 3; }
};

struct Mesh;
class Material;

/// One place a mesh is drawn at.
struct MeshInstance {
    glm::mat4 model{1.0f};
    uint32_t color = 0xFFFFFFFFu;  // RGBA8 tint, multiplied into the material's colour
    float greyscale = 0;
};

/// A mesh drawn with one material at one or many places: the renderer keeps the mesh in buffers
/// of its own and draws all instances in one call. Pointers stay valid for the frame.
struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // null: lit, with the vertex colours
    std::vector<MeshInstance> instances;
    size_t TriangleCount() const;
};

/// Everything the renderer needs to draw one camera's view of the 3D world.
struct WorldFrame {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0, 0, 0};
    glm::vec3 lightDirection{0.4f, -0.8f, 0.45f};  // where the light travels, normalised
    Color lightColor = Color::Rgb(0xF5E6CC);
    Color ambient = Color::Rgb(0x6A7AA6);
    Color hazeColor = Color::Rgb(0xCDE8FF);
    float hazeStart = 40.0f;
    float hazeEnd = 180.0f;
    bool drawSky = true;
    Color skyTop = Color::Rgb(0x3FA9F5);
    Color skyBottom = Color::Rgb(0xCDEBFF);
    std::vector<MeshDraw> opaque;   // meshes on the GPU, nearest first
    std::vector<MeshDraw> blended;  // see-through meshes, farthest first, drawn after `lit`
    WorldTriangles lit;             // triangles made this frame, flat colour under the light
    WorldTriangles transparent;     // unlit and blended last: blob shadows, particles, trails
    /// Where the blob shadows end in `transparent`'s indices, then the particles: the trails
    /// follow. The renderer times them apart.
    size_t shadowIndexEnd = 0;
    size_t particleIndexEnd = 0;
    /// Emptied instance lists that keep their room, for the draws of the next build.
    std::vector<std::vector<MeshInstance>> spareInstances;

    /// Empties the lists and keeps their room.
    void Clear();
    /// A digest of everything the renderer would draw from the frame: equal signatures draw
    /// equal pictures, short of a texture's pixels changing under the same material.
    uint64_t Signature() const;
    /// Digests of the frame's parts, to tell where two frames differ: what applies to all of it
    /// (the view, the light, the haze and the sky), one instance of a draw, and a triangle list.
    /// Equal parts under equal globals draw equal pixels.
    uint64_t GlobalsSignature() const;
    static uint64_t InstanceSignature(const MeshDraw& draw, const MeshInstance& instance);
    static uint64_t TrianglesSignature(const WorldTriangles& triangles);
    /// Triangles of every list, instances counted.
    size_t TriangleCount() const;
};

}  // namespace engine::render
