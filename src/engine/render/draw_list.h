#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/texture_atlas.h"

namespace engine::render {

/// A clip rectangle in target pixels (x0, y0, x1, y1, y down); the default lets all through.
struct ClipRect {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    ClipRect Intersect(const ClipRect& o) const;
    bool Contains(glm::vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

struct UiVertex {
    float x, y, u, v;
    uint32_t color;  // RGBA8, straight alpha
    float clip[4];
    float slot;  // which of its batch's textures the vertex samples
    float grey;  // 0 draws in full colour, 1 in shades of grey
};

/// A run of triangles drawn in one call: they sample up to `kMaxTextures` textures, each
/// vertex naming its own by slot.
struct DrawBatch {
    static constexpr int kMaxTextures = 4;
    Texture* textures[kMaxTextures] = {};
    int textureCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;

    Texture* FirstTexture() const { return textures[0]; }
    /// The slot of `texture` in this batch, adding it when there is room; -1 when there is not.
    int SlotOf(Texture* texture);
};

/// The flat-picture triangles of one frame, in target pixels with y down, in drawing order.
/// Consecutive quads join one batch while they sample at most four textures, so a canvas drawn
/// from the shared atlas is one draw call even once its pictures span several pages.
class DrawList {
public:
    void Clear();
    /// Room for `quads` quads in `batches` batches, kept through `Clear`.
    void Reserve(size_t quads, size_t batches);
    /// A quad from its corners (top-left, top-right, bottom-right, bottom-left) and UVs.
    void AddQuad(const glm::vec2 corners[4], const AtlasRegion& region, glm::vec2 uv0,
                 glm::vec2 uv1, Color color, const ClipRect& clip);
    /// An axis-aligned quad covering `rect` (x, y, w, h) with the whole region.
    void AddRect(glm::vec4 rect, const AtlasRegion& region, Color color, const ClipRect& clip);
    /// A quad with four corner colours (top-left, top-right, bottom-right, bottom-left).
    void AddGradient(glm::vec4 rect, const AtlasRegion& white, const Color colors[4],
                     const ClipRect& clip);

    /// Adds another list's quads after these, joining batches where the texture carries on.
    void Append(const DrawList& other);
    /// Adds one quad of vertices as they are (their slot is set here) sampling `texture`.
    void AddVertices(const UiVertex vertices[4], Texture* texture);
    /// The texture the quad at `index` samples.
    Texture* QuadTexture(size_t index) const;
    /// How grey the quads added from now on draw, from 0 (full colour) to 1.
    void SetGreyscale(float amount) { _grey = amount; }
    float Greyscale() const { return _grey; }
    std::vector<UiVertex>& MutableVertices() { return _vertices; }

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawBatch>& Batches() const { return _batches; }
    size_t QuadCount() const { return _vertices.size() / 4; }
    /// The quads it holds room for.
    size_t QuadRoom() const { return _vertices.capacity() / 4; }

private:
    void AddQuadVertices(const UiVertex vertices[4], Texture* texture);

    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawBatch> _batches;
    float _grey = 0;
};

}  // namespace engine::render
