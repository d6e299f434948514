#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace engine::ui {

class RectTransform;
class Text;

/// Does now what the first drawing of a subtree would do in the next frame: lays out what is
/// queued, then shapes the texts and rasterises the glyphs and sprites of the subtree's shown
/// graphics into their caches, drawing nothing. A screen that shows a part at a tap (a banner's
/// face under its wrapping) calls it there, so that the frames of the animation that follows
/// find everything made, and its layer keeps room for its quads (`ReserveDrawing`). A compaction
/// of the atlas asked before it is done first, so that the pictures made stay. What the subtree
/// draws is built again in the frame as usual; an inactive subtree prepares nothing. Main
/// thread only.
void PrepareFirstDrawing(RectTransform& root);

/// The same for each of `texts` shown in `label` as it stands (its look, its box, its fitting),
/// one after another; the label then shows its own text again. A label that goes through a known
/// set of texts (a rank, a countdown) calls it before they show. Main thread only.
void PrepareFirstDrawing(Text& label, std::span<const std::string> texts);

/// Makes room in the draw list of the layer that draws `part` for `quads` quads more than its
/// last drawing held, so that the frames in which they show (the items of a burst, hidden until
/// they fly) grow no list. Asks made before the layer is drawn again add up. Main thread only.
void ReserveDrawing(RectTransform& part, size_t quads);

}  // namespace engine::ui
