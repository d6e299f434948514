/*
 * Turns drags on an on-screen stick into axis values for GameInput. OnDrag measures the pointer
 * from the background's centre in units of half its size, lets FormatInput apply the axis, dead
 * zone, length and snap rules, then places the handle and writes both axes from that one result.
 * DynamicJoystick first moves the background under the finger and then uses the same path. Start
 * must run first, because it finds the touch area and centres the pivots this arithmetic relies
 * on.
 */
#include "ui/service/input/joystick.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/service/input/game_input.h"

namespace pellwick::input_system::joysticks {

using engine::ui::RectTransform;

void Joystick::Start() {
    baseRect = dynamic_cast<RectTransform*>(&GetTransform());
    canvas = GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) engine::Log::Error("The Joystick is not placed inside a canvas");
    // With the pivot in the middle, the background's local position is its centre, as OnDrag and
    // MoveBackground assume.
    if (background) background->SetPivot({0.5f, 0.5f});
    if (handle) {
        // Centred anchors and pivot make an anchored position of (0, 0) the middle of the handle's
        // parent.
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition({0, 0});
    }
}

glm::vec2 Joystick::PointInArea(const engine::ui::PointerEvent& event) const {
    if (!baseRect) return {0, 0};
    // In the area's own space, where its children's local positions are measured.
    return baseRect->WorldToLocal(event.CanvasPosition());
}

void Joystick::MoveBackground(glm::vec2 local) {
    if (!background) return;
    // Local and anchored positions have different origins, so only the difference is carried over:
    // from local (100, 50) to (130, 40), an anchored (20, 10) becomes (50, 0).
    const glm::vec2 by = local - glm::vec2(background->LocalPosition());
    background->SetAnchoredPosition(background->AnchoredPosition() + by);
}

float Joystick::Snap(float value, int axis) const {
    const bool snap = axis == 0 ? snapX : snapY;
    // An exact 0 stays 0, so a stick at rest or a switched-off axis isn't snapped to a full push.
    if (!snap || value == 0) return value;
    return value > 0 ? 1.0f : -1.0f;
}

// The order matters. The unused axis goes first, so that it can't lift the length over the dead
// zone, and snapping comes last, so the dead zone judges the real push. An input of (3, 4) has
// length 5 and becomes (0.6, 0.8); with both snaps on it ends as (1, 1).
void Joystick::FormatInput() {
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    const float length = glm::length(input);
    if (length <= deadZone) {
        input = {0, 0};
    } else if (length > 1) {
        input /= length;
    }
    input = {Snap(input.x, 0), Snap(input.y, 1)};
}

void Joystick::OnPointerDown(const engine::ui::PointerEvent& event) { OnDrag(event); }

void Joystick::OnDrag(const engine::ui::PointerEvent& event) {
    if (!background || !baseRect) return;
    const glm::vec2 half = background->GetRect().Size() * 0.5f;
    // A background without size would make the division below meaningless.
    if (half.x <= 0 || half.y <= 0) return;
    // Both points are in the area's units, so no canvas scale enters.
    const glm::vec2 centre = glm::vec2(background->LocalPosition());
    // With a half size of 50, a pointer 25 to the right of the centre gives 0.5.
    input = (PointInArea(event) - centre) / half;
    FormatInput();
    if (handle) handle->SetAnchoredPosition(_offsetPosition + input * half * handleRange);
    GameInput::SetHorizontalAxis(input.x);
    GameInput::SetVerticalAxis(input.y);
}

void Joystick::OnPointerUp(const engine::ui::PointerEvent&) {
    input = {0, 0};
    if (handle) handle->SetAnchoredPosition({0, 0});
    GameInput::SetHorizontalAxis(0);
    GameInput::SetVerticalAxis(0);
}

REGISTER_TYPE(AxisOptions) {
    type.Value("Both", AxisOptions::Both);
    type.Value("Horizontal", AxisOptions::Horizontal);
    type.Value("Vertical", AxisOptions::Vertical);
}

REGISTER_TYPE(Joystick, engine::Behaviour) {
    type.FullName("Pellwick.InputSystem.Joysticks.Joystick");
    type.Field("handleRange", &Joystick::handleRange);
    type.Field("deadZone", &Joystick::deadZone);
    type.Field("axisOptions", &Joystick::axisOptions);
    type.Field("snapX", &Joystick::snapX);
    type.Field("snapY", &Joystick::snapY);
    type.Field("background", &Joystick::background);
    type.Field("handle", &Joystick::handle);
}

}  // namespace pellwick::input_system::joysticks

namespace pellwick::input_system {

void DynamicJoystick::Start() {
    // Runs first because it sets baseRect and centres the background's pivot before the resting
    // position is read.
    Joystick::Start();
    if (baseRect) baseRect->SetPivot({0, 0});
    if (background) initialPosition = background->AnchoredPosition();
    SetToInitialState();
}

void DynamicJoystick::SetToInitialState() {
    if (canvasGroup) canvasGroup->SetAlpha(1);
    if (background) background->SetAnchoredPosition(initialPosition);
}

void DynamicJoystick::OnPointerDown(const engine::ui::PointerEvent& event) {
    StopAnimation();
    // Moved before the drag is handled, so the touch point becomes the centre: the press itself
    // gives (0, 0) and later drags are measured from there.
    MoveBackground(PointInArea(event));
    if (canvasGroup) canvasGroup->SetAlpha(1);
    Joystick::OnDrag(event);
}

void DynamicJoystick::OnPointerUp(const engine::ui::PointerEvent& event) {
    SetToInitialState();
    Joystick::OnPointerUp(event);
}

void DynamicJoystick::StopAnimation() {
    if (!animation) return;
    if (background) background->SetLocalScale({1.3f, 1.3f, 1.3f});
    animation->Stop();
}

void DynamicJoystick::PlayAnimation() {
    if (animation) animation->Play();
}

REGISTER_TYPE(DynamicJoystick, joysticks::Joystick) {
    type.FullName("Pellwick.InputSystem.DynamicJoystick");
    type.Field("canvasGroup", &DynamicJoystick::canvasGroup, engine::Optional);
    type.Field("animation", &DynamicJoystick::animation, engine::Optional);
    type.Method("PlayAnimation", &DynamicJoystick::PlayAnimation);
}

}  // namespace pellwick::input_system
