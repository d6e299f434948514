/*
 * Reads the edges of UI rectangles, sets their insets, and judges visibility by counting corners.
 * The visibility tests all end in one count against a pixel rectangle: four corners mean fully
 * visible, one or more mean visible. They differ in where the rectangle comes from, either a given
 * camera's viewport, the whole screen or the main camera.
 */
#include "extensions/scene/rect_transform_extensions.h"

#include "engine/object/ref.h"
#include "engine/render/world_components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::extensions {

// The edge getters depend on the corner order: 0 holds the lowest x and y, 1 the highest y and 2
// the highest x. They pick a corner and do not compare, so this holds for rectangles that are
// neither rotated nor mirrored.
std::array<glm::vec3, 4> RectTransformExtensions::GetCorners(const engine::ui::RectTransform& r) {
    return r.WorldCorners();
}

float RectTransformExtensions::MinX(const engine::ui::RectTransform& r) {
    return GetCorners(r)[0].x;
}
float RectTransformExtensions::MinY(const engine::ui::RectTransform& r) {
    return GetCorners(r)[0].y;
}
float RectTransformExtensions::MaxY(const engine::ui::RectTransform& r) {
    return GetCorners(r)[1].y;
}
float RectTransformExtensions::MaxX(const engine::ui::RectTransform& r) {
    return GetCorners(r)[2].x;
}

namespace {

/// The root canvas a rectangle is laid out in, or null outside any canvas.
const engine::ui::Canvas* RootCanvas(const engine::ui::RectTransform& r) {
    const engine::ui::Canvas* root = nullptr;
    // Starts at the rectangle itself and climbs to the top without stopping at the first canvas,
    // so the outermost of nested canvases wins.
    for (const engine::Transform* at = &r; at; at = at->Parent()) {
        if (const auto* canvas = at->GetSceneObject().GetComponent<engine::ui::Canvas>())
            root = canvas;
    }
    return root;
}

/// Corners of `r` inside `viewport` (fractions of the screen).
int CountCornersInViewport(const engine::ui::RectTransform& r, const glm::vec4& viewport) {
    // A canvas lays its children out in its reference units, which its scale turns into pixels.
    const engine::ui::Canvas* canvas = RootCanvas(r);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const glm::vec2 screen = engine::ui::Screen::Size();
    const float xMin = viewport.x * screen.x;
    const float yMin = viewport.y * screen.y;
    // The viewport holds an origin in x and y and a size in z and w: {0.5, 0, 0.5, 1} on a 1920 by
    // 1080 screen spans x from 960 to 1920 and y from 0 to 1080.
    const float xMax = xMin + viewport.z * screen.x;
    const float yMax = yMin + viewport.w * screen.y;
    int visible = 0;
    for (const glm::vec3& world : r.WorldCorners()) {
        const glm::vec2 corner{world.x * scale, world.y * scale};
        // The low edges are inside and the high edges outside: on a screen 1920 wide, x = 0 counts
        // and x = 1920 does not.
        visible += corner.x >= xMin && corner.x < xMax && corner.y >= yMin && corner.y < yMax;
    }
    return visible;
}

/// Corners on screen: the whole screen for a rectangle of a canvas, which is drawn over every
/// camera; the main camera's view otherwise, and none without a main camera.
int CountCornersOnScreen(const engine::ui::RectTransform* r) {
    // An absent or destroyed rectangle has no visible corners, so both the full and the partial
    // test answer false.
    if (!r || !r->IsAlive()) return 0;
    if (RootCanvas(*r)) return CountCornersInViewport(*r, {0, 0, 1, 1});
    const engine::render::Camera* camera = engine::render::Camera::Main();
    return camera ? CountCornersInViewport(*r, camera->viewport) : 0;
}

}  // namespace

int ShellRectTransformExtensions::CountCornersVisibleFrom(const engine::ui::RectTransform* r,
                                                          const engine::render::Camera& camera) {
    // Tested here because the count below dereferences the pointer.
    if (!r || !r->IsAlive()) return 0;
    return CountCornersInViewport(*r, camera.viewport);
}

bool ShellRectTransformExtensions::IsFullyVisibleFrom(const engine::ui::RectTransform* r,
                                                      const engine::render::Camera& camera) {
    return CountCornersVisibleFrom(r, camera) == 4;
}

bool ShellRectTransformExtensions::IsVisibleFrom(const engine::ui::RectTransform* r,
                                                 const engine::render::Camera& camera) {
    return CountCornersVisibleFrom(r, camera) > 0;
}

bool ShellRectTransformExtensions::IsFullyVisible(const engine::ui::RectTransform* r) {
    return CountCornersOnScreen(r) == 4;
}

bool ShellRectTransformExtensions::IsVisible(const engine::ui::RectTransform* r) {
    return CountCornersOnScreen(r) > 0;
}

void ShellRectTransformExtensions::SetLeft(engine::ui::RectTransform& r, float left) {
    // Left and bottom share the minimum offset, so the other axis is read back and kept.
    r.SetOffsetMin({left, r.OffsetMin().y});
}

void ShellRectTransformExtensions::SetRight(engine::ui::RectTransform& r, float right) {
    // The maximum offset grows to the right and upwards, so an inset is stored negated: 10 becomes
    // -10. SetTop does the same on y.
    r.SetOffsetMax({-right, r.OffsetMax().y});
}

void ShellRectTransformExtensions::SetTop(engine::ui::RectTransform& r, float top) {
    r.SetOffsetMax({r.OffsetMax().x, -top});
}

void ShellRectTransformExtensions::SetBottom(engine::ui::RectTransform& r, float bottom) {
    r.SetOffsetMin({r.OffsetMin().x, bottom});
}

}  // namespace pellwick::extensions
