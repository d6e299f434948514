/*
 * Turns horizontal drags of the primary pointer into a steering value and shows them as an
 * on-screen joystick. The manager copies its authored config into static settings, which the
 * controller and the view read again as they run. Each frame the controller measures the pointer
 * against an origin, shapes the deflection through a curve and dispatches an event on the game
 * bus. Its signal tells the view when holding starts, and the view polls it to place the thumb.
 */
#include "race/runtime/joystick/joystick_game_mode.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "race/runtime/characters/race_lookups.h"
#include "ui/service/input/game_input.h"

namespace game {

using pellwick::input_system::GameInput;

REGISTER_TYPE(JoystickGameModeConfig) {
    type.Field("joystickDeadZoneRatio", &JoystickGameModeConfig::joystickDeadZoneRatio);
    type.Field("joystickSize", &JoystickGameModeConfig::joystickSize);
    type.Field("joystickFix", &JoystickGameModeConfig::joystickFix);
    type.Field("joystickIsBinary", &JoystickGameModeConfig::joystickIsBinary);
    type.Field("turnStrength", &JoystickGameModeConfig::turnStrength);
    type.Field("addSpeedX", &JoystickGameModeConfig::addSpeedX);
    type.Field("moveSpeed", &JoystickGameModeConfig::moveSpeed);
}

REGISTER_TYPE(JoystickGameModeManager, AScriptableManager) {
    type.Field("defaultConfig", &JoystickGameModeManager::defaultConfig);
}

REGISTER_TYPE(PointerJoystickController, engine::Behaviour) {
    type.Field("_sensibilityCurve", &PointerJoystickController::_sensibilityCurve);
    type.Field("touchJoystick", &PointerJoystickController::touchJoystick, engine::Optional);
}

REGISTER_TYPE(PointerJoystickView, engine::Behaviour) {
    type.Field("pointerJoystickController", &PointerJoystickView::pointerJoystickController);
    type.Field("JoystickCenter", &PointerJoystickView::JoystickCenter);
    type.Field("joystickDeadZone", &PointerJoystickView::joystickDeadZone);
    type.Field("JoystickPoint", &PointerJoystickView::JoystickPoint);
    type.Field("canvasGroup", &PointerJoystickView::canvasGroup);
    type.Field("smoothTime", &PointerJoystickView::smoothTime);
    type.Method("TouchJoystick", &PointerJoystickView::TouchJoystick);
}

namespace {

/// How far the touch may go from a loose origin, in joystick sizes.
constexpr float kDragLeash = 1.18f;

float SignOf(float value) { return value >= 0 ? 1.0f : -1.0f; }


}  // namespace

void JoystickGameModeManager::ForceConfig(const JoystickGameModeConfig& config) {
    _settings = config;
    // The controller divides by the size, so a configured 0 or less becomes a tiny positive value.
    if (_settings.joystickSize <= 0) _settings.joystickSize = 0.0001f;
}

void JoystickGameModeManager::OnStart() {
    ForceConfig(defaultConfig);
    SetIsStarted(true);
}

void PointerJoystickController::OnEnable() {
    // A pointer already down on enabling becomes the origin, so the hold starts without deflection
    // instead of jumping sideways.
    if (GameInput::GetMouseButton(0)) {
        _startInputPosition = GameInput::MousePosition().x;
        _pixelDiffX = 0;
    } else if (!_hasOrigin) {
        // Before the first touch the joystick rests in the middle, where a release leaves it.
        _startInputPosition = engine::ui::Screen::Size().x * 0.5f;
    }
    _hasOrigin = true;
}

void PointerJoystickController::Update() {
    Read(GameInput::GetMouseButtonDown(0), GameInput::GetMouseButtonUp(0),
         GameInput::GetMouseButton(0), GameInput::MousePosition().x, engine::ui::Screen::Dpi(),
         engine::ui::Screen::Size().x);
}

// Release is handled before press, so both in one frame end as a new hold from the pressed
// position. Frames without a touch publish the stored value, which a release has set to zero.
void PointerJoystickController::Read(bool pressed, bool released, bool held, float pointerX,
                                     float dpi, float screenWidth) {
    const float deadZone = JoystickGameModeManager::JoystickDeadZoneRatio();
    // The curve's second key sits at the edge of the dead zone and follows the setting. The stored
    // ratio starts at -1, so a valid ratio is applied on the first frame.
    if (deadZone != _joystickDeadZoneRatio) {
        _joystickDeadZoneRatio = deadZone;
        if (_sensibilityCurve.Length() > 1) {
            engine::animation::Keyframe key = _sensibilityCurve.Keys()[1];
            key.time = deadZone;
            _sensibilityCurve.MoveKey(1, key);
        }
    }
    if (released) {
        _startInputPosition = screenWidth * 0.5f;
        _pixelDiffX = _inchesDiffX = _joystickValue = _joystickEvaluatedValue = 0;
    }
    if (pressed) {
        _startInputPosition = pointerX;
        _pixelDiffX = 0;
    }
    const bool holding = pressed || held;
    if (holding) {
        const float size = JoystickSize();
        _pixelDiffX = pointerX - _startInputPosition;
        // At 160 dots per inch and a size of 0.75, a pointer 60 pixels right of the origin gives
        // 0.375 inches and a value of 0.5. The test avoids dividing by a zero density.
        _inchesDiffX = dpi > 0 ? _pixelDiffX / dpi : 0;
        _joystickValue = _inchesDiffX / size;
        _joystickEvaluatedValue =
            _sensibilityCurve.Evaluate(std::abs(_joystickValue)) * SignOf(_pixelDiffX);
        if (JoystickGameModeManager::JoystickIsBinary() && _joystickEvaluatedValue != 0) {
            _joystickEvaluatedValue = SignOf(_joystickEvaluatedValue);
        }
        const float leash = dpi * size * kDragLeash;
        // A loose origin is dragged along, so turning back takes effect sooner. With the numbers
        // above the leash is 141.6 pixels: a pointer 200 pixels away leaves the origin 141.6
        // pixels behind it, which counts from the next reading.
        if (!JoystickGameModeManager::JoystickFix() && std::abs(_pixelDiffX) > leash) {
            _startInputPosition = pointerX - SignOf(_pixelDiffX) * leash;
        }
    }
    if (events::EventBus* bus = GameEventBus()) {
        auto event = std::make_shared<PointerJoystickEvent>();
        event->pointerX = std::clamp(_joystickEvaluatedValue, -1.0f, 1.0f);
        event->isHolding = isHolding;
        bus->DispatchEvent(event);
    }
    // The flag changes before the signal goes out, so a listener that asks IsHolding sees the new
    // state.
    if (holding != isHolding) {
        isHolding = holding;
        touchJoystick.Invoke(holding);
    }
}

void PointerJoystickView::OnEnable() {
    StopFade();
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    // A pointer already down may bring no change of holding, so the fade is started here too.
    if (GameInput::GetMouseButton(0)) _fade = FadeTo(0, 1);
    if (PointerJoystickController* reader = pointerJoystickController.Get()) {
        reader->touchJoystick.Add(this, &PointerJoystickView::TouchJoystick);
    }
}

void PointerJoystickView::OnDisable() {
    StopFade();
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    if (PointerJoystickController* reader = pointerJoystickController.Get()) {
        reader->touchJoystick.Remove(this, &PointerJoystickView::TouchJoystick);
    }
}

// A release does not bring the joystick back; it stays faded until the view is enabled again. The
// old fade stops first, so two routines never write the alpha together.
void PointerJoystickView::TouchJoystick(bool touching) {
    if (!touching) return;
    StopFade();
    _fade = FadeTo(0, 1);
}

void PointerJoystickView::StopFade() { _fade.Stop(); }

// Moves the alpha evenly from its current value: going from 1 to 0 in one second, it is 0.75 after
// 0.25 seconds. The capped fraction makes the last step land on the target. The group is checked
// after each wait because it may be gone by then.
engine::Routine PointerJoystickView::FadeTo(float alpha, float seconds) {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    const float from = group->Alpha();
    for (float elapsed = 0; elapsed < seconds;) {
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        if (!canvasGroup) co_return;
        canvasGroup->SetAlpha(from + (alpha - from) * std::min(1.0f, elapsed / seconds));
    }
}

// Climbs to the top and keeps the last canvas found, so nested ones do not count. A scale factor
// of 2 gives 0.5; without a canvas or a positive scale the result is 1.
float PointerJoystickView::CanvasUnitsPerPixel() const {
    const engine::ui::Canvas* root = nullptr;
    for (const engine::Transform* up = JoystickPoint ? &JoystickPoint->GetSceneObject().GetTransform()
                                                      : nullptr;
         up; up = up->Parent()) {
        if (auto* canvas = up->GetSceneObject().GetComponent<engine::ui::Canvas>()) root = canvas;
    }
    const float scale = root ? root->ScaleFactor() : 1.0f;
    return scale > 0 ? 1.0f / scale : 1.0f;
}

void PointerJoystickView::Update() {
    const PointerJoystickController* reader = pointerJoystickController.Get();
    engine::ui::RectTransform* point = JoystickPoint.Get();
    if (!reader || !point) return;
    const float dpi = engine::ui::Screen::Dpi();
    // Size times value times density turns the deflection back into pixels, then measured from the
    // middle of the screen. On a 1080-pixel screen, origin 540 and the 60-pixel drag above aim the
    // thumb at 60 pixels, or 30 units at scale 2. After a release the target is 0, so the thumb
    // glides back to the middle.
    const float targetPixels = reader->StartInputPosition() +
                               PointerJoystickController::JoystickSize() *
                                   reader->JoystickValue() * dpi;
    const float target =
        (targetPixels - engine::ui::Screen::Size().x * 0.5f) * CanvasUnitsPerPixel();
    glm::vec2 position = point->AnchoredPosition();
    position.x = engine::SmoothDamp(position.x, target, _velocity, smoothTime,
                                    static_cast<float>(engine::Clock::DeltaTime()));
    point->SetAnchoredPosition(position);
}

void PointerJoystickView::LateUpdate() {
    const float size = JoystickGameModeManager::JoystickSize();
    const float ratio = JoystickGameModeManager::JoystickDeadZoneRatio();
    const float dpi = engine::ui::Screen::Dpi() * CanvasUnitsPerPixel();
    const bool sizeChanged = !engine::Approximately(size, _joystickSize);
    if (sizeChanged) {
        _joystickSize = size;
        if (engine::ui::RectTransform* range = JoystickCenter.Get()) {
            range->SetSizeDelta({2 * size * dpi, range->SizeDelta().y});
        }
    }
    // The dead zone is a share of the size, so a new size resizes it even when the ratio stays.
    // Size 0.75 at 160 units per inch gives a range 240 wide, and ratio 0.03 a dead zone of 7.2.
    if (sizeChanged || !engine::Approximately(ratio, _joystickDeadZoneRatio)) {
        _joystickDeadZoneRatio = ratio;
        if (engine::ui::RectTransform* zone = joystickDeadZone.Get()) {
            zone->SetSizeDelta({2 * _joystickSize * ratio * dpi, zone->SizeDelta().y});
        }
    }
}

}  // namespace game
