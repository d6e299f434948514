#pragma once

#include <cstdint>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace game {

/// The authored settings of the power-grind joystick.
struct JoystickGameModeConfig {
    float joystickDeadZoneRatio = 0.03f;  // of the joystick's size
    float joystickSize = 0.75f;           // half-width, inches of screen
    bool joystickFix = true;              // the origin stays where the touch began
    bool joystickIsBinary = false;        // any deflection counts as full left or right
    float turnStrength = 1.4f;
    float addSpeedX = 1.6f;
    float moveSpeed = 11;
};

/// Puts the authored joystick settings into the static settings every reader uses; they can be
/// overwritten at run time through the setters.
class JoystickGameModeManager : public AScriptableManager {
public:
    /// Copies the seven settings; a size of 0 or less becomes 0.0001.
    static void ForceConfig(const JoystickGameModeConfig& config);

    static float JoystickDeadZoneRatio() { return _settings.joystickDeadZoneRatio; }
    static void SetJoystickDeadZoneRatio(float value) { _settings.joystickDeadZoneRatio = value; }
    static float JoystickSize() { return _settings.joystickSize; }
    static void SetJoystickSize(float value) { _settings.joystickSize = value; }
    static bool JoystickFix() { return _settings.joystickFix; }
    static void SetJoystickFix(bool value) { _settings.joystickFix = value; }
    static bool JoystickIsBinary() { return _settings.joystickIsBinary; }
    static void SetJoystickIsBinary(bool value) { _settings.joystickIsBinary = value; }
    static float TurnStrength() { return _settings.turnStrength; }
    static void SetTurnStrength(float value) { _settings.turnStrength = value; }
    static float AddSpeedX() { return _settings.addSpeedX; }
    static void SetAddSpeedX(float value) { _settings.addSpeedX = value; }
    static float MoveSpeed() { return _settings.moveSpeed; }
    static void SetMoveSpeed(float value) { _settings.moveSpeed = value; }

    JoystickGameModeConfig defaultConfig;

protected:
    void OnStart() override;

private:
    REFLECT(JoystickGameModeManager);
    static inline JoystickGameModeConfig _settings{};
};

/// The joystick's state of one frame, on the game-wide bus while the power-grind page is open.
class PointerJoystickEvent : public events::ObjectEvent {
public:
    float pointerX = 0;  // -1 (full left) to 1 (full right)
    bool isHolding = false;
};

/// Reads the primary pointer as a horizontal joystick whose origin is where the touch began, and
/// publishes one `PointerJoystickEvent` a frame. Lives on the power-grind page, enabled while it
/// is open.
class PointerJoystickController : public engine::Behaviour {
public:
    float JoystickValue() const { return _joystickValue; }
    float EvaluatedValue() const { return _joystickEvaluatedValue; }
    float StartInputPosition() const { return _startInputPosition; }
    bool IsHolding() const { return isHolding; }
    static float JoystickSize() { return JoystickGameModeManager::JoystickSize(); }
    const engine::animation::AnimationCurve& SensibilityCurve() const {
        return _sensibilityCurve;
    }

    /// Raised with true when holding starts and false when it stops.
    engine::Signal<bool> touchJoystick;

    /// One frame of reading: whether the primary pointer went down or up this frame and is held,
    /// and its horizontal position in pixels. `Update` calls it with the game's input.
    void Read(bool pressed, bool released, bool held, float pointerX, float dpi,
              float screenWidth);

protected:
    void OnEnable() override;
    void Update() override;

private:
    REFLECT(PointerJoystickController);

    engine::animation::AnimationCurve _sensibilityCurve;
    float _pixelDiffX = 0;
    float _inchesDiffX = 0;
    float _joystickValue = 0;
    float _joystickEvaluatedValue = 0;
    float _startInputPosition = 0;
    float _joystickDeadZoneRatio = -1;
    bool isHolding = false;
    bool _hasOrigin = false;
};

/// The on-screen joystick: a range, its dead zone and a thumb that follows the touch. It shows
/// as a hint until the player first touches, then fades out.
class PointerJoystickView : public engine::Behaviour {
public:
    /// Fades the joystick out on a touch.
    void TouchJoystick(bool touching);

    engine::Ref<PointerJoystickController> pointerJoystickController;
    engine::Ref<engine::ui::RectTransform> JoystickCenter;
    engine::Ref<engine::ui::RectTransform> joystickDeadZone;
    engine::Ref<engine::ui::RectTransform> JoystickPoint;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float smoothTime = 0.1f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    REFLECT(PointerJoystickView);
    engine::Routine FadeTo(float alpha, float seconds);
    void StopFade();
    /// Canvas units a screen pixel spans.
    float CanvasUnitsPerPixel() const;

    float _joystickSize = -1;
    float _joystickDeadZoneRatio = -1;
    float _velocity = 0;
    engine::Routine _fade;
};

}  // namespace game
