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

/// Everything the renderer needs to draw one camera's view of the 3D world.
struct WorldFrame {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0, 0, 0};
    glm::vec3 lightDirection{0.4f, -0.8f, 0.45f};  // where the light travels, normalised
    Color lightColor = Color::Rgb(0xFFF1D6);
    Color ambient = Color::Rgb(0x7F8FB8);
    Color hazeColor = Color::Rgb(0xCDE8FF);
    float hazeStart = 40.0f;
    float hazeEnd = 180.0f;
    bool drawSky = true;
    Color skyTop = Color::Rgb(0x3FA9F5);
    Color skyBottom = Color::Rgb(0xCDEBFF);
    WorldTriangles lit;          // flat-colour materials under the light
    WorldTriangles transparent;  // unlit and blended after: blob shadows, particles, trails
};

}  // namespace engine::render
