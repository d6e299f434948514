#pragma once

#include "engine/object/signal.h"
#include "engine/ui/widgets/selectable.h"

namespace engine::ui {

/// A value between a minimum and a maximum, set by pressing or dragging along the slider's
/// rectangle, left to right (or bottom to top). The fill stretches from the start to the value;
/// the handle sits on it.
class Slider : public Selectable, public DragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, BottomToTop = 1 };

    float Value() const { return value; }
    /// Clamped to [minValue, maxValue], rounded when wholeNumbers; NaN gives the minimum.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Signal<float> onValueChanged;
    /// The pointer that pressed the slider lets go, after a drag or a plain press.
    Signal<> onRelease;

protected:
    void Start() override { ShowValue(); }

private:
    REFLECT(Slider);
    // Written through the setter only, which shows the change.
    float value = 0;
    void Apply(float v, bool notify);
    void SetFromPointer(const PointerEvent& event);
    void ShowValue();
};

}  // namespace engine::ui
