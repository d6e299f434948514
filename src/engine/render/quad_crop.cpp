#include "engine/render/quad_crop.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::render {

namespace {

// Crops one quad as `CropToClips` says; false when it is left as it is.
bool CropQuad(UiVertex* quad) {
    const UiVertex& first = quad[0];
    for (int i = 1; i < 4; ++i) {
        if (quad[i].color != first.color || quad[i].grey != first.grey) return false;
    }
    // An axis-aligned rectangle: each edge runs along x or along y.
    const bool alongX = quad[0].y == quad[1].y && quad[1].x == quad[2].x &&
                        quad[2].y == quad[3].y && quad[3].x == quad[0].x;
    const bool alongY = quad[0].x == quad[1].x && quad[1].y == quad[2].y &&
                        quad[2].x == quad[3].x && quad[3].y == quad[0].y;
    if (!alongX && !alongY) return false;
    // The picture is stretched along the axes only when its coordinates are an affine function
    // of the position: opposite corners then add up to the same.
    if (quad[0].u + quad[2].u != quad[1].u + quad[3].u ||
        quad[0].v + quad[2].v != quad[1].v + quad[3].v)
        return false;
    const float x0 = std::min(quad[0].x, quad[2].x), x1 = std::max(quad[0].x, quad[2].x);
    const float y0 = std::min(quad[0].y, quad[2].y), y1 = std::max(quad[0].y, quad[2].y);
    const float* clip = first.clip;
    const float cx0 = std::max(x0, clip[0]), cx1 = std::min(x1, clip[2]);
    const float cy0 = std::max(y0, clip[1]), cy1 = std::min(y1, clip[3]);
    if (cx0 == x0 && cx1 == x1 && cy0 == y0 && cy1 == y1) return false;
    if (cx0 >= cx1 || cy0 >= cy1) {
        for (int i = 0; i < 4; ++i) {
            quad[i].x = x0;
            quad[i].y = y0;
        }
        return true;
    }
    if (x1 <= x0 || y1 <= y0) return false;
    // The coordinates at the rectangle's corners, from the vertex found at each.
    glm::vec2 at[2][2] = {};  // [x is the high side][y is the high side]
    for (int i = 0; i < 4; ++i) at[quad[i].x == x1][quad[i].y == y1] = {quad[i].u, quad[i].v};
    for (int i = 0; i < 4; ++i) {
        const bool high[2] = {quad[i].x == x1, quad[i].y == y1};
        const float x = high[0] ? cx1 : cx0, y = high[1] ? cy1 : cy0;
        const float s = (x - x0) / (x1 - x0), t = (y - y0) / (y1 - y0);
        const glm::vec2 low = at[0][0] + (at[1][0] - at[0][0]) * s;
        const glm::vec2 top = at[0][1] + (at[1][1] - at[0][1]) * s;
        const glm::vec2 uv = low + (top - low) * t;
        quad[i].x = x;
        quad[i].y = y;
        quad[i].u = uv.x;
        quad[i].v = uv.y;
    }
    return true;
}

}  // namespace

void CropToClips(DrawList& list, size_t firstQuad) {
    std::vector<UiVertex>& vertices = list.MutableVertices();
    for (size_t quad = firstQuad; quad < list.QuadCount(); ++quad) CropQuad(&vertices[quad * 4]);
}

}  // namespace engine::render
