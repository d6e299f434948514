/*
 * Turns a champ model with the finger and brings it back to rest. A slide event passes through
 * OnCharacterSlide to SetSliding, which sets the static isSliding flag; while it is set, Update
 * turns pointer travel into speed and speed into angle. Release, or an angle left off rest, starts
 * ResetRotationRoutine, which moves the model in fixed steps. Holding and returning both write the
 * angle, so a press stops the routine first.
 */
#include "collection/characters/character_slider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/event_system.h"
#include "race/runtime/characters/race_lookups.h"
#include "ui/flow/ui_config.h"
#include "ui/widgets/event_widgets.h"

namespace game::characters {

bool CharacterSlider::isSliding = false;

REGISTER_TYPE(CharacterSlider, engine::Behaviour) {
    type.FullName("Game.Characters.CharacterSlider");
    using S = CharacterSlider;
    type.Field("playerTransform", &S::playerTransform);
    type.Field("maxAngle", &S::maxAngle, engine::Optional);
    type.Field("defaultAngle", &S::defaultAngle, engine::Optional);
    type.Field("totalRotationTime", &S::totalRotationTime, engine::Optional);
    type.Field("rotationSpeed", &S::rotationSpeed, engine::Optional);
    type.Field("_rotationForce", &S::_rotationForce, engine::Optional);
    type.Field("_rotationFriction", &S::_rotationFriction, engine::Optional);
    type.Field("_mouseDistanceDelta", &S::_mouseDistanceDelta, engine::Optional);
    type.Field("_configs", &S::_configs);
    type.Field("_eventBusScriptable", &S::_eventBusScriptable, engine::Optional);
    type.Method("SetSliding", &S::SetSliding);
    type.Method("StopRoutineSlide", &S::StopRoutineSlide);
    type.Method("ResetRotation", &S::ResetRotation);
}

namespace {

/// An angle in degrees as a value in (-180, 180].
float Signed(float degrees) {
    // fmod keeps the sign of its input, so one correction either way is enough: 270 becomes -90,
    // and -180 becomes 180.
    float angle = std::fmod(degrees, 360.0f);
    if (angle > 180) angle -= 360;
    if (angle <= -180) angle += 360;
    return angle;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void CharacterSlider::Awake() {
    events::EventBus* bus =
        _eventBusScriptable ? &_eventBusScriptable->GetEventBus() : GameEventBus();
    if (!bus) return;
    bus->RemoveListener(this, &CharacterSlider::OnCharacterSlide);
    bus->AddListener(this, &CharacterSlider::OnCharacterSlide);
}

void CharacterSlider::OnDestroy() {
    events::EventBus* bus =
        _eventBusScriptable ? &_eventBusScriptable->GetEventBus() : GameEventBus();
    if (bus) bus->RemoveListener(this, &CharacterSlider::OnCharacterSlide);
}

bool CharacterSlider::Serves(const uiflow::UIConfig* config) const {
    // A null config is refused before the search, since an unset entry in _configs could otherwise
    // equal it.
    return config && std::any_of(_configs.begin(), _configs.end(),
                                 [config](const auto& mine) { return mine.Get() == config; });
}

void CharacterSlider::OnCharacterSlide(ui::CharacterSlideEvent event) {
    if (!IsActiveInHierarchy() || !Serves(event.config.Get())) return;
    SetSliding(event.sliding);
}

void CharacterSlider::SetSliding(bool sliding) {
    if (!sliding) {
        isSliding = false;
        engine::Log::Info(fmt::format("[SetSliding] released at {:.0f} degrees", CurrentAngle()),
                          LOG_EMITTER);
        ResetRotation(totalRotationTime);
        return;
    }
    isSliding = true;
    StopRoutineSlide();
    firstPosition = engine::ui::EventSystem::PointerPosition();
    // Starting from the press point keeps the first Update from reading the gap since the last
    // gesture as travel.
    previousPosition = firstPosition;
}

void CharacterSlider::StopRoutineSlide() {
    _resetRotationRoutine.Stop();
    // A stopped routine never reaches its own line that clears the flag, and a flag left set would
    // keep Update from starting another return.
    _reseting = false;
}

float CharacterSlider::CurrentAngle() const {
    const engine::Transform* model = playerTransform.Get();
    // Without a model the angle reads as at rest, so Update starts no return.
    return model ? Signed(model->LocalEulerAngles().y) : defaultAngle;
}

void CharacterSlider::SetAngle(float angle) {
    engine::Transform* model = playerTransform.Get();
    if (!model) return;
    glm::vec3 euler = model->LocalEulerAngles();
    euler.y = angle;
    model->SetLocalEulerAngles(euler);
}

void CharacterSlider::Update() {
    const float dt = static_cast<float>(engine::Clock::DeltaTime());
    if (CurrentAngle() != defaultAngle && !isSliding && !_reseting &&
        std::abs(_currentRotationSpeed) <= 0.1f) {
        ResetRotation(totalRotationTime);
    }
    if (isSliding) {
        const glm::vec2 pointer = engine::ui::EventSystem::PointerPosition();
        const float dx = pointer.x - previousPosition.x;
        // A still finger (dx 0) keeps the aim at the current speed, which leaves only the friction
        // to change it.
        float aim = _currentRotationSpeed;
        if (dx > 0) aim = -rotationSpeed;
        if (dx < 0) aim = rotationSpeed;
        // With the default settings, dx 20 and dt 0.02 give a pull of 0.4, so the speed goes from
        // 0 to -4 and the champ turns -4 degrees in this frame; the friction below then leaves
        // -3.6. The clamp to 1 keeps the speed from passing its aim.
        const float pull = Clamp01(std::abs(dx) * dt * _rotationForce / _mouseDistanceDelta);
        _currentRotationSpeed += (aim - _currentRotationSpeed) * pull;
        float angle = Signed(CurrentAngle() + _currentRotationSpeed);
        angle = std::clamp(angle, -maxAngle, maxAngle);
        SetAngle(angle);
        previousPosition = pointer;
    }
    // Runs without a finger too: the speed no longer turns the champ then, but must fall to 0.1
    // before Update may start a return.
    _currentRotationSpeed += (0.0f - _currentRotationSpeed) * Clamp01(dt * _rotationFriction);
}

int CharacterSlider::ReturnSteps(float seconds, float angle, float defaultAngle, double fixedStep) {
    if (fixedStep <= 0) return 0;
    // With defaultAngle 0, seconds is the time of a full turn: 2 seconds, 90 degrees and a fixed
    // step of 0.03 give 0.5 / 0.03, cut to 16 steps.
    return static_cast<int>((seconds / 360.0f) * std::abs(angle + defaultAngle) / fixedStep);
}

void CharacterSlider::ResetRotation(float seconds) {
    StopRoutineSlide();
    if (seconds == 0) {
        SetAngle(defaultAngle);
        return;
    }
    _resetRotationRoutine = ResetRotationRoutine(seconds);
}

engine::Routine CharacterSlider::ResetRotationRoutine(float seconds) {
    _reseting = true;
    const float angle = CurrentAngle();
    const int steps = ReturnSteps(seconds, angle, defaultAngle, engine::Clock::FixedDeltaTime());
    for (int step = 0; step < steps; ++step) {
        co_await engine::NextFixedStep{};
        SetAngle(CurrentAngle() - angle / static_cast<float>(steps));
    }
    // Sets the exact angle after the rounding of the steps, and does the whole move when
    // ReturnSteps gave 0.
    SetAngle(defaultAngle);
    _reseting = false;
    engine::Log::Info("[ResetRotation] back at rest", LOG_EMITTER);
}

}  // namespace game::characters
