#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class Canvas;
class Graphic;

/// A graphic under a point, as a ray cast finds it.
struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  // its place in drawing order: higher is in front
};

/// A graphic as the player sees it this frame.
struct VisibleGraphic {
    Graphic* graphic = nullptr;
    int depth = 0;    // its place in drawing order, as in RaycastHit
    float alpha = 1;  // its colour's opacity times the canvas groups'
    render::ClipRect
        area;  // the part of its rectangle left by masks and the screen's edge, in target pixels
};

/// The screen the canvases fill, in target pixels: the window's drawable size, or the size a
/// headless run asks for. Main thread only.
class Screen {
public:
    static glm::vec2 Size();
    static void SetSize(glm::vec2 pixels);
    /// Dots per inch; 96 without a window.
    static float Dpi();
    static void SetDpi(float dpi);
};

/// Every canvas of the loaded scenes, each frame: fits root canvases to the screen, runs layout,
/// draws them in sorting order and finds what a point hits. Nested canvases that override sorting
/// are drawn and hit by their own order; canvas groups fade and block, masks clip. Main thread
/// only.
class CanvasSystem {
public:
    /// Fits, refreshes and lays out every canvas for the current screen.
    static void UpdateLayout();
    /// Adds every canvas's quads, back to front. Call UpdateLayout first.
    static void Draw(render::DrawList& list);
    /// Graphics under a screen point (target pixels, y down) that take hits, front first.
    /// Those behind a canvas group that does not block, or outside a mask, are skipped.
    static std::vector<RaycastHit> Raycast(glm::vec2 screenPoint);
    /// Every graphic that shows something on screen, back to front: enabled, not faded out by
    /// its colour or a canvas group, and with part of its rectangle inside the masks and the
    /// screen. The scenario driver reads the screen through this.
    static std::vector<VisibleGraphic> VisibleGraphics();
    /// Whether the object and every canvas group above it lets it be used.
    static bool IsInteractable(const Transform& transform);
    /// Every root canvas of the loaded scenes.
    static std::vector<Canvas*> RootCanvases();
};

}  // namespace engine::ui
