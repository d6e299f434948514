#pragma once

#include <functional>

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"

namespace game::utils {

/// Brings a row of a vertical scroll view to the middle of the view, as far as the content
/// allows.
class ScrollRectExtension {
public:
    /// Moves the view at once.
    static void ScrollTo(engine::ui::ScrollView& scroll, const engine::ui::RectTransform* target);
    /// Glides there over `duration` seconds of real time with a quartic ease-out, then calls
    /// `done`. A negative duration moves at once and calls nothing.
    static void ScrollToAnimated(engine::ui::ScrollView& scroll,
                                 const engine::ui::RectTransform* target, float duration,
                                 std::function<void()> done = {});

    /// The vertical normalised position that centres `target`, clamped to 0..1.
    static float TargetPosition(const engine::ui::ScrollView& scroll,
                                const engine::ui::RectTransform* target);
};

}  // namespace game::utils
