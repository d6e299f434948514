/*
 * Maps a pointer position along the slider's rectangle to a value, and the value back to anchors.
 * SetFromPointer makes a fraction, SetNormalizedValue turns it into a value, and Apply limits,
 * rounds, stores and shows that before raising onValueChanged.
 */
#include "engine/ui/widgets/slider.h"

#include <cmath>

#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"

namespace engine::ui {

REGISTER_TYPE(Slider, Selectable) {
    type.FullName("Slider");
    type.Field("minValue", &Slider::minValue);
    type.Field("maxValue", &Slider::maxValue);
    type.Field("value", &Slider::value);
    type.Field("wholeNumbers", &Slider::wholeNumbers);
    type.Field("fillRect", &Slider::fillRect, Optional);
    type.Field("handleRect", &Slider::handleRect, Optional);
    type.Field("direction", &Slider::direction);
}

REGISTER_TYPE(Slider::Direction) {
    type.FullName("Slider.Direction");
    type.Value("LeftToRight", Slider::Direction::LeftToRight);
    type.Value("BottomToTop", Slider::Direction::BottomToTop);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

float Slider::NormalizedValue() const {
    const float range = maxValue - minValue;
    // The negated comparison also catches a NaN range, which `range == 0` would let through to the
    // division.
    if (!(std::abs(range) > 0) || !std::isfinite(range)) return 0;
    // A reversed range works too, as both signs cancel: from 10 to 0, a value of 7.5 gives -2.5 /
    // -10 = 0.25.
    return std::clamp((value - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    if (std::isnan(fraction)) fraction = 0;
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Apply(float v, bool notify) {
    // The ends may be given in reverse, and std::clamp needs its lower bound first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    if (std::isnan(v)) v = low;
    v = std::clamp(v, low, high);
    if (wholeNumbers) v = RoundHalfToEven(v);
    // Compared after limiting and rounding, so a drag that stays within one whole step raises
    // nothing.
    const bool changed = v != value;
    value = v;
    ShowValue();
    if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::ShowValue() {
    const float t = NormalizedValue();
    const bool vertical = direction == Direction::BottomToTop;
    if (RectTransform* fill = fillRect.Get())
        fill->SetAnchors({0, 0}, vertical ? glm::vec2{1, t} : glm::vec2{t, 1});
    // Both anchors share the same place along the slider, so the handle follows the value without
    // stretching, while across it they span the full side.
    if (RectTransform* handle = handleRect.Get())
        handle->SetAnchors(vertical ? glm::vec2{0, t} : glm::vec2{t, 0},
                           vertical ? glm::vec2{1, t} : glm::vec2{t, 1});
}

void Slider::SetFromPointer(const PointerEvent& event) {
    const auto& rect = static_cast<const RectTransform&>(GetTransform());
    const glm::vec2 local = rect.WorldToLocal(event.CanvasPosition());
    const Rect r = rect.GetRect();
    if (direction == Direction::BottomToTop) {
        if (r.height <= 0) return;
        SetNormalizedValue((local.y - r.y) / r.height);
        return;
    }
    if (r.width <= 0) return;
    // In a rectangle 200 wide, a pointer 50 from the left gives 0.25. A drag beyond the sides is
    // limited to 0 or 1 by SetNormalizedValue.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    // The value jumps to the pressed point at once, so a plain tap sets it without a drag.
    if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnPointerUp(const PointerEvent& event) {
    Selectable::OnPointerUp(event);
    // Raised after the base has cleared the pressed state, and also when the value did not change.
    onRelease.Invoke();
}

void Slider::OnDrag(const PointerEvent& event) {
    if (IsInteractable()) SetFromPointer(event);
}

}  // namespace engine::ui
