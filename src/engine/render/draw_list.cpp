/*
 * Turns rectangles and free quads into one vertex array, one index array and a list of batches
 * that each cover a consecutive run of indices. The public Add methods build four vertices and
 * pass them to AddQuadVertices, which picks the batch and slot and writes the indices. The rest of
 * the code relies on its layout: quad n owns vertices 4n to 4n + 3 and indices 6n to 6n + 5.
 * Append merges whole lists under the same rule, renumbering indices and slots.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace engine::render {

// Rectangles that do not overlap give an inverted result, which Empty reports: x from 0 to 10
// against 20 to 30 gives x0 = 20 and x1 = 10.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// The vectors keep their capacity, so a list refilled each frame need not allocate again. The grey
// amount is not reset and goes on applying to quads added later.
void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void DrawList::Reserve(size_t quads, size_t batches) {
    _vertices.reserve(4 * quads);
    _indices.reserve(6 * quads);
    _batches.reserve(batches);
}

// The search comes before the limits, so a texture already in the batch keeps its slot even when
// the batch is full or holds a render target.
int DrawBatch::SlotOf(Texture* texture) {
    for (int i = 0; i < textureCount; ++i) {
        if (textures[i] == texture) return i;
    }
    if (textureCount == kMaxTextures) return -1;
    // A camera's picture is a batch of its own: a software renderer samples every texture of a
    // batch at every pixel it shades, and sampling a picture (packed floats, as large as it is
    // shown) over the whole of a page's atlas quads costs more than the extra draw calls.
    const auto alone = [](const Texture* t) { return t && t->IsRenderTarget(); };
    // Looking at the first texture is enough: a render target enters only an empty batch, and
    // nothing else joins it afterwards.
    if (textureCount > 0 && (alone(texture) || alone(textures[0]))) return -1;
    textures[textureCount] = texture;
    return textureCount++;
}

void DrawList::Append(const DrawList& other) {
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), other._vertices.begin(), other._vertices.end());
    for (uint32_t index : other._indices) _indices.push_back(base + index);
    // Each of the other list's batches joins the last one here when their textures fit in one
    // batch; its vertices then take the slots of the joined batch.
    for (const DrawBatch& batch : other._batches) {
        // The other list's indices are already appended, so its start is the new size less its own
        // count. With 12 indices here before, a batch that began at 6 now begins at 18.
        const auto firstIndex =
            static_cast<uint32_t>(_indices.size() - other._indices.size()) + batch.firstIndex;
        int slots[DrawBatch::kMaxTextures] = {};
        DrawBatch* target = _batches.empty() ? nullptr : &_batches.back();
        if (target) {
            // SlotOf adds textures as it goes, so the fit is tried on a copy. A batch that fails
            // at its third texture would otherwise leave the first two behind in the target.
            DrawBatch trial = *target;
            bool fits = true;
            for (int i = 0; i < batch.textureCount && fits; ++i) {
                slots[i] = trial.SlotOf(batch.textures[i]);
                fits = slots[i] >= 0;
            }
            if (fits) {
                *target = trial;
            } else {
                target = nullptr;
            }
        }
        if (!target) {
            DrawBatch& made = _batches.emplace_back();
            made.firstIndex = firstIndex;
            for (int i = 0; i < batch.textureCount; ++i) slots[i] = made.SlotOf(batch.textures[i]);
            target = &made;
        }
        target->indexCount += batch.indexCount;
        // A batch's quads are whole and in order: four vertices for every six indices.
        const uint32_t firstVertex = base + batch.firstIndex / 6 * 4;
        const uint32_t vertexCount = batch.indexCount / 6 * 4;
        // The vertices still hold slots of their old batch, which `slots` maps to the new one: a
        // texture from slot 0 may now be in slot 2. Batches cover separate runs, so each vertex is
        // remapped once. A batch with firstIndex 12 and 6 indices covers vertices 8 to 11 past
        // `base`.
        for (uint32_t v = firstVertex; v < firstVertex + vertexCount; ++v) {
            UiVertex& vertex = _vertices[v];
            vertex.slot = static_cast<float>(slots[static_cast<int>(vertex.slot)]);
        }
    }
}

void DrawList::AddQuadVertices(const UiVertex vertices[4], Texture* texture) {
    const auto base = static_cast<uint32_t>(_vertices.size());
    int slot = _batches.empty() ? -1 : _batches.back().SlotOf(texture);
    if (slot < 0) {
        DrawBatch& made = _batches.emplace_back();
        // Taken before this quad's indices are inserted, so that the new batch starts at them.
        made.firstIndex = static_cast<uint32_t>(_indices.size());
        slot = made.SlotOf(texture);
    }
    _vertices.insert(_vertices.end(), vertices, vertices + 4);
    for (size_t i = base; i < _vertices.size(); ++i) _vertices[i].slot = static_cast<float>(slot);
    // Two triangles share the diagonal from corner 0 to corner 2. For the second quad, `base` is 4
    // and the indices are 4, 5, 6, 4, 6, 7.
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
    _batches.back().indexCount += 6;
}

void DrawList::AddVertices(const UiVertex vertices[4], Texture* texture) {
    AddQuadVertices(vertices, texture);
}

Texture* DrawList::QuadTexture(size_t index) const {
    const auto firstIndex = static_cast<uint32_t>(index * 6);
    for (const DrawBatch& batch : _batches) {
        if (firstIndex < batch.firstIndex || firstIndex >= batch.firstIndex + batch.indexCount)
            continue;
        // Slots are stored as floats, so adding 0.5 rounds to the nearest whole one. An index past
        // the last quad lies in no batch and gives null before any vertex is read.
        const auto slot = static_cast<int>(_vertices[index * 4].slot + 0.5f);
        return slot >= 0 && slot < batch.textureCount ? batch.textures[slot] : nullptr;
    }
    return nullptr;
}

void DrawList::AddQuad(const glm::vec2 corners[4], const AtlasRegion& region, glm::vec2 uv0,
                       glm::vec2 uv1, Color color, const ClipRect& clip) {
    // A quad that would show nothing is not added at all, so QuadCount may stay the same after a
    // call.
    if (color.a <= 0.0f || clip.Empty()) return;
    const uint32_t packed = color.ToRgba8();
    const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    UiVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {corners[i].x,
                       corners[i].y,
                       uvs[i].x,
                       uvs[i].y,
                       packed,
                       {clip.x0, clip.y0, clip.x1, clip.y1},
                       0,
                       _grey};
    }
    AddQuadVertices(vertices, region.page);
}

void DrawList::AddRect(glm::vec4 rect, const AtlasRegion& region, Color color,
                       const ClipRect& clip) {
    const glm::vec2 corners[4] = {{rect.x, rect.y},
                                  {rect.x + rect.z, rect.y},
                                  {rect.x + rect.z, rect.y + rect.w},
                                  {rect.x, rect.y + rect.w}};
    AddQuad(corners, region, {region.u0, region.v0}, {region.u1, region.v1}, color, clip);
}

void DrawList::AddGradient(glm::vec4 rect, const AtlasRegion& white, const Color colors[4],
                           const ClipRect& clip) {
    const glm::vec2 corners[4] = {{rect.x, rect.y},
                                  {rect.x + rect.z, rect.y},
                                  {rect.x + rect.z, rect.y + rect.w},
                                  {rect.x, rect.y + rect.w}};
    // All four corners sample the middle of the region, so the picture adds no variation of its
    // own and the blend comes from the corner colours alone. The middle also stays clear of
    // neighbours on the atlas page.
    const float u = (white.u0 + white.u1) / 2;
    const float v = (white.v0 + white.v1) / 2;
    UiVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {corners[i].x,
                       corners[i].y,
                       u,
                       v,
                       colors[i].ToRgba8(),
                       {clip.x0, clip.y0, clip.x1, clip.y1},
                       0,
                       _grey};
    }
    AddQuadVertices(vertices, white.page);
}

}  // namespace engine::render
