#pragma once

#include <cstddef>

namespace engine::render {

class DrawList;

/// Cuts each quad of `list` from `firstQuad` on down to its clip rectangle, where that changes no
/// pixel: an axis-aligned quad of one colour, whose picture is stretched along its axes, keeps
/// its picture in place. The renderer shades a quad's whole area before it throws away what lies
/// outside its clip, so a row half out of a scroll view would cost its hidden half too. A quad
/// wholly outside shrinks to nothing; other quads stay as they are.
void CropToClips(DrawList& list, size_t firstQuad);

}  // namespace engine::render
