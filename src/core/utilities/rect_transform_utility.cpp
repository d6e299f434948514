/*
 * Reads, copies and writes the layout of canvas rectangles, and registers the layout record for
 * reflection. A record taken by CreateRectTransformParam can later be put back by
 * SetRectTransformParam. The alignment calculation only returns a position; moving the rectangle
 * is left to the caller.
 */
#include "core/utilities/rect_transform_utility.h"

#include "engine/reflect/reflect.h"

namespace game::utils {

engine::ui::Rect RectTransformExtensions::GetWorldRect(const engine::ui::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Corners (10, 20) and (110, 70) give x 10, y 20, width 100 and height 50.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void RectTransformUtility::SetAnchorMiddleCenter(engine::ui::RectTransform& rect) {
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
}

void RectTransformUtility::SetAnchorMiddleLeft(engine::ui::RectTransform& rect) {
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
}

void RectTransformUtility::SetAnchorBottomLeft(engine::ui::RectTransform& rect) {
    rect.SetAnchors({0, 0}, {0, 0});
}

RectTransformParam RectTransformUtility::CreateRectTransformParam(
    const engine::ui::RectTransform& rect) {
    // The order must follow the field order of RectTransformParam: all five are vec2, so a swapped
    // pair would still compile.
    return {rect.AnchoredPosition(), rect.AnchorMin(), rect.AnchorMax(), rect.SizeDelta(),
            rect.Pivot()};
}

void RectTransformUtility::SetRectTransformParam(engine::ui::RectTransform& rect,
                                                 const RectTransformParam& param) {
    rect.SetAnchorMin(param.anchorMin);
    rect.SetAnchorMax(param.anchorMax);
    rect.SetPivot(param.pivot);
    rect.SetSizeDelta(param.sizeDelta);
    rect.SetAnchoredPosition(param.anchoredPosition);
}

glm::vec2 RectTransformUtility::GetAnchoredPositionOnRectTransform(
    const engine::ui::RectTransform& from, const engine::ui::RectTransform& to) {
    // A canvas without a camera draws world space on the screen as it is.
    const glm::vec2 screenPoint = glm::vec2(from.Position()) + from.GetRect().Center();
    const glm::vec2 localPoint = to.WorldToLocal(screenPoint);
    // The rectangle's own centre is subtracted because the local point is measured from its pivot.
    // At anchored position (30, 0) with local point (50, 10), a centred pivot gives (80, 10); a
    // rectangle whose centre lies at (20, 0) from its pivot gives (60, 10).
    return to.AnchoredPosition() + localPoint - to.GetRect().Center();
}

REGISTER_TYPE(RectTransformParam) {
    type.FullName("Game.Utils.RectTransformParam");
    type.Field("anchoredPosition", &RectTransformParam::anchoredPosition, engine::Optional);
    type.Field("anchorMin", &RectTransformParam::anchorMin, engine::Optional);
    type.Field("anchorMax", &RectTransformParam::anchorMax, engine::Optional);
    type.Field("sizeDelta", &RectTransformParam::sizeDelta, engine::Optional);
    type.Field("pivot", &RectTransformParam::pivot, engine::Optional);
}

}  // namespace game::utils
