#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/rect_transform.h"

namespace game::utils {

/// The layout of one canvas rectangle, to keep and put back.
struct RectTransformParam {
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 sizeDelta{0, 0};
    glm::vec2 pivot{0.5f, 0.5f};

    bool operator==(const RectTransformParam&) const = default;
};

/// The rectangle of a canvas rectangle in world (canvas) space.
class RectTransformExtensions {
public:
    /// From the lower-left corner, as wide and high as the lower-left to upper-right corners.
    static engine::ui::Rect GetWorldRect(const engine::ui::RectTransform& rect);
};

/// Anchoring and layout records of canvas rectangles.
class RectTransformUtility {
public:
    static void SetAnchorMiddleCenter(engine::ui::RectTransform& rect);
    static void SetAnchorMiddleLeft(engine::ui::RectTransform& rect);
    static void SetAnchorBottomLeft(engine::ui::RectTransform& rect);

    static RectTransformParam CreateRectTransformParam(const engine::ui::RectTransform& rect);
    static RectTransformParam GetRectTransformParam(const engine::ui::RectTransform& rect) {
        return CreateRectTransformParam(rect);
    }
    /// Anchors, then pivot, then size, then position: each step relies on the one before.
    static void SetRectTransformParam(engine::ui::RectTransform& rect,
                                      const RectTransformParam& param);

    /// The anchored position of `to` that puts its centre over the centre of `from`.
    static glm::vec2 GetAnchoredPositionOnRectTransform(const engine::ui::RectTransform& from,
                                                        const engine::ui::RectTransform& to);
};

}  // namespace game::utils
