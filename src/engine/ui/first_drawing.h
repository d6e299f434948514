#pragma once

namespace engine::ui {

class RectTransform;

/// Does now what the first drawing of a subtree would do in the next frame: lays out what is
/// queued, then shapes the texts and rasterises the glyphs and sprites of the subtree's shown
/// graphics into their caches, drawing nothing. A screen that shows a part at a tap (a banner's
/// face under its wrapping) calls it there, so that the frames of the animation that follows
/// find everything made. What the subtree draws is built again in the frame as usual; an
/// inactive subtree prepares nothing. Main thread only.
void PrepareFirstDrawing(RectTransform& root);

}  // namespace engine::ui
