#include "extensions/scene/rect_transform_extensions.h"

#include "engine/object/ref.h"
#include "engine/render/world_components.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::extensions {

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

int ShellRectTransformExtensions::CountCornersVisibleFrom(const engine::ui::RectTransform* r,
                                                          const engine::render::Camera& camera) {
    if (!r || !r->IsAlive()) return 0;
    const glm::vec2 screen = engine::ui::Screen::Size();
    const float xMin = camera.viewport.x * screen.x;
    const float yMin = camera.viewport.y * screen.y;
    const float xMax = xMin + camera.viewport.z * screen.x;
    const float yMax = yMin + camera.viewport.w * screen.y;
    int visible = 0;
    for (const glm::vec3& corner : r->WorldCorners()) {
        visible += corner.x >= xMin && corner.x < xMax && corner.y >= yMin && corner.y < yMax;
    }
    return visible;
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
    const engine::render::Camera* camera = engine::render::Camera::Main();
    return camera && IsFullyVisibleFrom(r, *camera);
}

bool ShellRectTransformExtensions::IsVisible(const engine::ui::RectTransform* r) {
    const engine::render::Camera* camera = engine::render::Camera::Main();
    return camera && IsVisibleFrom(r, *camera);
}

void ShellRectTransformExtensions::SetLeft(engine::ui::RectTransform& r, float left) {
    r.SetOffsetMin({left, r.OffsetMin().y});
}

void ShellRectTransformExtensions::SetRight(engine::ui::RectTransform& r, float right) {
    r.SetOffsetMax({-right, r.OffsetMax().y});
}

void ShellRectTransformExtensions::SetTop(engine::ui::RectTransform& r, float top) {
    r.SetOffsetMax({r.OffsetMax().x, -top});
}

void ShellRectTransformExtensions::SetBottom(engine::ui::RectTransform& r, float bottom) {
    r.SetOffsetMin({r.OffsetMin().x, bottom});
}

}  // namespace pellwick::extensions
