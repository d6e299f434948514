/*
 * Works out the normalised vertical position that centres a target in a scroll view, and applies
 * it at once or over time. All measuring is done in the space of the visible window, so the
 * target, the content and the window can be compared directly. Both ways of scrolling share
 * TargetPosition, and the animated one runs on NumbersExtensions::CountTo.
 */
#include "core/utilities/scroll_rect_extension.h"

#include <algorithm>
#include <array>

#include "core/utilities/numbers_extensions.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"

namespace game::utils {
namespace {

struct Bounds {
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};
    float CenterY() const { return (min.y + max.y) / 2; }
    float Height() const { return max.y - min.y; }
};

// Without a viewport the scroll view's own rectangle serves as the window, so its object must then
// carry a RectTransform.
const engine::ui::RectTransform& ViewOf(const engine::ui::ScrollView& scroll) {
    if (scroll.viewport) return *scroll.viewport;
    return *scroll.GetComponent<engine::ui::RectTransform>();
}

/// The axis-aligned bounds of `rect`'s corners in `view`'s space; empty at the origin for none.
Bounds BoundsIn(const engine::ui::RectTransform& view, const engine::ui::RectTransform* rect) {
    if (!rect) return {};
    const std::array<glm::vec3, 4> corners = rect->WorldCorners();
    // Seeded with a real corner, not with the default zeros, which would stretch the bounds to
    // include the origin.
    Bounds bounds{view.WorldToLocal(glm::vec2(corners[0])),
                  view.WorldToLocal(glm::vec2(corners[0]))};
    for (const glm::vec3& corner : corners) {
        const glm::vec2 local = view.WorldToLocal(glm::vec2(corner));
        bounds.min = glm::min(bounds.min, local);
        bounds.max = glm::max(bounds.max, local);
    }
    return bounds;
}

}  // namespace

float ScrollRectExtension::TargetPosition(const engine::ui::ScrollView& scroll,
                                          const engine::ui::RectTransform* target) {
    const engine::ui::RectTransform& view = ViewOf(scroll);
    const engine::ui::Rect viewRect = view.GetRect();
    const float offset = viewRect.Center().y - BoundsIn(view, target).CenterY();
    const engine::ui::RectTransform* content = scroll.content ? scroll.content.Get() : nullptr;
    const float contentHeight = content ? BoundsIn(view, content).Height() : 0;
    const float hidden = contentHeight - viewRect.height;
    // Position 1 is the top of the content. With a window 400 high, content 1000 high and a target
    // centred 150 below the window's centre, 600 is hidden and the offset is 150 / 600 = 0.25, so
    // a view at 1.0 goes to 0.75.
    const float normalizedOffset = offset / hidden;
    return std::clamp(scroll.VerticalNormalizedPosition() - normalizedOffset, 0.0f, 1.0f);
}

void ScrollRectExtension::ScrollTo(engine::ui::ScrollView& scroll,
                                   const engine::ui::RectTransform* target) {
    scroll.SetVerticalNormalizedPosition(TargetPosition(scroll, target));
}

void ScrollRectExtension::ScrollToAnimated(engine::ui::ScrollView& scroll,
                                           const engine::ui::RectTransform* target, float duration,
                                           std::function<void()> done) {
    if (duration < 0) {
        ScrollTo(scroll, target);
        return;
    }
    // The count outlives this call, so the view is held through a Ref that each step tests. `done`
    // has no such test and must not assume that the view still exists.
    const engine::Ref<engine::ui::ScrollView> view(&scroll);
    // Start and end are computed once, here; content that changes its layout during the glide does
    // not shift the end.
    NumbersExtensions::CountTo(
        scroll.VerticalNormalizedPosition(), TargetPosition(scroll, target), duration,
        [view](float position) {
            if (view) view->SetVerticalNormalizedPosition(position);
        },
        std::move(done), NumbersExtensions::EasingFunctions::QUARTIC_EASE_OUT);
}

}  // namespace game::utils
