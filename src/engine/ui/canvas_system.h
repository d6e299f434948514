#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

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
    render::ClipRect bounds;  // its whole rectangle, in target pixels
    render::ClipRect clip;    // what its masks and the screen's edge leave, in target pixels
};

/// The screen the canvases fill, in target pixels: the window's drawable size, or the size a
/// headless run asks for. Main thread only.
class Screen {
public:
    enum class Orientation : uint8_t {
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5
    };

    static glm::vec2 Size();
    static void SetSize(glm::vec2 pixels);
    /// Portrait unless the screen is wider than high.
    static Orientation GetOrientation();
    /// The part of the screen that notches, rounded corners and system bars leave free, in
    /// pixels measured from the lower-left corner (y up): the whole screen less the insets.
    static Rect SafeArea();
    /// What the device reports it keeps for itself on each edge, in pixels (a desktop keeps
    /// nothing; tests and the scenario driver pretend otherwise).
    static void SetSafeAreaInsets(glm::vec4 leftRightTopBottom);
    /// Dots per inch; 96 without a window.
    static float Dpi();
    static void SetDpi(float dpi);
};

/// Every canvas of the loaded scenes, each frame: fits root canvases to the screen, lays out what
/// changed, draws them in sorting order and finds what a point hits. Nested canvases that
/// override sorting are drawn and hit by their own order; canvas groups fade and block, masks
/// clip and cull whole subtrees.
///
/// The canvases are retained. A rectangle that changes queues its layout root; only queued roots
/// are laid out. Each canvas keeps its quads and its hit targets until something drawn on it
/// changes, so a frame in which nothing changed lays out nothing, rebuilds nothing and, after
/// the first pass, allocates nothing. Hits use the last layout. Main thread only.
class CanvasSystem {
public:
    /// Fits every root canvas to the current screen and lays out the queued layout roots.
    static void UpdateLayout();
    /// Adds every canvas's quads, back to front, rebuilding those of canvases that changed.
    /// Call UpdateLayout first.
    static void Draw(render::DrawList& list);
    /// Makes room in `list` for what Draw adds, and for what layers not drawn yet made ahead
    /// (`ReserveDrawing`). Draw does it; the presenter asks it in frames that draw nothing too,
    /// so that the frame that first shows a prepared part finds the room.
    static void ReserveScreen(render::DrawList& list);
    /// Whether a canvas changed since the last Draw, or the screen did.
    static bool NeedsRedraw();
    /// Rebuilds the canvases that changed since the last Draw and grows `changed` by the pixels
    /// (target pixels, y down) where their quads differ from those that Draw drew: what the
    /// quads that differ covered before and cover now. What changed under a canvas that covers
    /// the screen is not seen and grows nothing. Answers true when the whole screen must be drawn
    /// again: no Draw yet, or since then another screen, scale, set or order of canvases, or
    /// another canvas covering the screen. Call UpdateLayout first; Draw then draws the state
    /// seen here.
    static bool CollectChanges(render::ClipRect& changed);
    /// Grows `area` by the pixels where the canvases that Draw draws show `texture` (a camera's
    /// picture on a raw image), as their quads last were built.
    static void AddAreaShowing(const render::Texture& texture, render::ClipRect& area);
    /// Whether the last Draw had a canvas cover the whole screen with an opaque flat fill (a
    /// page's gradient): the world and the canvases under it were hidden, and Draw left them out.
    static bool CoversScreen();
    /// Graphics under a screen point (target pixels, y down) that take hits, front first.
    /// Those behind a canvas group that does not block, or outside a mask, are skipped.
    static std::vector<RaycastHit> Raycast(glm::vec2 screenPoint);
    /// The same into `hits`, whose storage is reused.
    static void Raycast(glm::vec2 screenPoint, std::vector<RaycastHit>& hits);
    /// Every graphic that shows something on screen, back to front: enabled, not faded out by
    /// its colour or a canvas group, and with part of its rectangle inside the masks and the
    /// screen. The scenario driver reads the screen through this.
    static std::vector<VisibleGraphic> VisibleGraphics();
    /// A rectangle in `rect`'s local space (canvas units, y up) as the screen shows it, in
    /// target pixels (y down), at the scale of the canvas it is drawn on; empty off any canvas.
    static render::ClipRect PixelsOf(const RectTransform& rect, const Rect& local);
    /// Whether the object and every canvas group above it lets it be used.
    static bool IsInteractable(const Transform& transform);
    /// Every root canvas of the loaded scenes.
    static std::vector<Canvas*> RootCanvases();

    // The bookkeeping that the canvas's own components report their changes to.

    /// Whether the layout pass is running (the sizes it sets queue no further layout).
    static bool InLayout();
    /// Lays `root`'s subtree out before the next frame.
    static void QueueLayout(RectTransform& root);
    /// Counts changes of the hierarchy and of the canvases, for caches of which canvas draws an
    /// object.
    static uint32_t HierarchyEpoch();
    static void HierarchyChanged();
    /// The canvas `rect` is drawn with: the nearest one above it (or on it) that is a root or
    /// overrides sorting; null off any canvas.
    static Canvas* LayerOf(const RectTransform& rect);
    /// Marks a canvas's quads and hit targets for rebuilding; null marks every canvas.
    static void MarkLayerDirty(Canvas* layer);
    /// Before the canvases next build, empties the atlas and builds every canvas again, so that
    /// the atlas then holds only what they draw, on one page. For the moment a new set of
    /// screens takes over (a race's loading): the pictures of the screens closed before, and
    /// glyphs of sizes no longer shown, stop taking the room that those to come need.
    /// Pictures prepared ahead for a screen not yet shown are rasterised again when it shows.
    static void CompactAtlas();

private:
    /// Rebuilds a canvas's hit targets and, with `quads`, its quads, from the last layout.
    static void Rebuild(Canvas& canvas, bool quads);
    static void RebuildHits();
    /// Empties the atlas pages that no canvas draws from, once a page was added, before the
    /// canvases rebuild (so that they refill the emptied pages).
    static void CollectAtlas();
};

}  // namespace engine::ui
