#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game {

namespace ui {
struct CharacterSlideEvent;
}
namespace events {
class EventBusScriptable;
}
namespace uiflow {
class UIConfig;
}

namespace characters {

/// The turntable of a champ shown in a screen: while the player holds the champ's view, a move
/// of the finger to the right turns the champ to negative angles and one to the left to positive
/// ones, gathering speed with the finger's travel, never past `maxAngle` either way; let go, the
/// champ turns back to `defaultAngle` over `totalRotationTime` seconds. It hears the press and
/// the release of the views of its screens (`CharacterSlideEvent`) while its object is active.
/// Angles are degrees about the vertical axis; main thread only.
class CharacterSlider : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "CharacterSlider";

    /// Whether a finger holds a champ's view: one flag for every slider.
    static bool isSliding;

    void SetSliding(bool sliding);
    void StopRoutineSlide();
    /// Turns the champ back to `defaultAngle` over `seconds` of fixed steps; at once for 0.
    void ResetRotation(float seconds);

    bool IsReseting() const { return _reseting; }
    float CurrentRotationSpeed() const { return _currentRotationSpeed; }
    /// The champ's angle about the vertical axis, in (-180, 180].
    float CurrentAngle() const;
    /// The fixed steps a return from `angle` takes over `seconds`.
    static int ReturnSteps(float seconds, float angle, float defaultAngle, double fixedStep);

    engine::Ref<engine::Transform> playerTransform;
    float maxAngle = 90;
    float defaultAngle = 0;
    float totalRotationTime = 2;
    float rotationSpeed = 10;
    float _rotationForce = 10;
    float _rotationFriction = 5;
    float _mouseDistanceDelta = 10;
    std::vector<engine::Ref<uiflow::UIConfig>> _configs;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    REFLECT(CharacterSlider);

    void OnCharacterSlide(ui::CharacterSlideEvent event);
    bool Serves(const uiflow::UIConfig* config) const;
    void SetAngle(float angle);
    engine::Routine ResetRotationRoutine(float seconds);

    glm::vec2 firstPosition{0};
    glm::vec2 previousPosition{0};
    engine::Routine _resetRotationRoutine;
    bool _reseting = false;
    float _currentRotationSpeed = 0;
};

}  // namespace characters
}  // namespace game
