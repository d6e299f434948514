#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace pellwick::input_system::joysticks {

enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

/// An on-screen stick: a drag inside its touch area moves the handle within the background
/// and writes the input, x and y from -1 to 1, to the "Horizontal" and "Vertical" axes of
/// `GameInput`. Inside `deadZone` the input is 0; beyond the background's edge it has length 1.
/// Release puts the handle and both axes back at 0.
class Joystick : public engine::Behaviour,
                 public engine::ui::PointerDownHandler,
                 public engine::ui::PointerUpHandler,
                 public engine::ui::DragHandler {
public:
    glm::vec2 Input() const { return input; }
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }

    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;
    void OnDrag(const engine::ui::PointerEvent& event) override;

    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    engine::Ref<engine::ui::RectTransform> background;
    engine::Ref<engine::ui::RectTransform> handle;

protected:
    void Start() override;
    /// The pointer in the touch area's space.
    glm::vec2 PointInArea(const engine::ui::PointerEvent& event) const;
    /// Puts the background's centre at `local`, a point of the area's space.
    void MoveBackground(glm::vec2 local);

    glm::vec2 _offsetPosition{0, 0};
    engine::Ref<engine::ui::RectTransform> baseRect;
    engine::Ref<engine::ui::Canvas> canvas;
    glm::vec2 input{0, 0};

private:
    REFLECT(Joystick);
    void FormatInput();
    float Snap(float value, int axis) const;
};

}  // namespace pellwick::input_system::joysticks

namespace pellwick::input_system {

/// A joystick that jumps to where the finger touches and goes back to its place on release.
class DynamicJoystick : public joysticks::Joystick {
public:
    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;
    void SetToInitialState();
    void StopAnimation();
    void PlayAnimation();

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::animation::ClipPlayer> animation;

protected:
    void Start() override;

private:
    REFLECT(DynamicJoystick);
    glm::vec2 initialPosition{0, 0};  // the background's anchored position at start
};

}  // namespace pellwick::input_system
