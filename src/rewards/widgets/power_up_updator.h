#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Image;
class LayoutElement;
}  // namespace engine::ui

namespace game {

class ACharacterEffect;
class Character;
class CharacterEffectEvent;

/// The gauge of one kind of power-up on the in-race screen of a real-time race: while an effect
/// of that kind runs on the player's racer it joins the row of gauges, last, and empties over
/// the effect's duration; otherwise it is left out of the row. It listens while its screen is
/// open, and stops listening when the screen closes or the gauge is destroyed.
class PowerUpUpdator : public engine::Behaviour {
public:
    /// The animator flag set while the gauge runs.
    static constexpr const char* Active = "Active";

    void AddCharacterEffect(CharacterEffectEvent& event);

    engine::Ref<engine::animation::Animator> animator;
    /// A filled image: full when the effect starts, empty when it ends.
    engine::Ref<engine::ui::Image> image;
    /// An effect of the kind shown: any effect of the same class fills the gauge.
    engine::Ref<ACharacterEffect> characterEffect;
    engine::Ref<engine::ui::LayoutElement> layoutElement;
    /// The screen whose opening and closing start and stop the listening.
    uiflow::UIIds uiConfigId = uiflow::UIIds::InGamePowerGrindPage;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(PowerUpUpdator);

    void OnOpen(const uiflow::Payload& payload);
    void OnClose(const uiflow::Payload& payload);
    void StopListening();
    void SetActiveFlag(bool active);
    void LeaveTheRow(bool left);
    engine::Routine FillRoutine(float duration);

    engine::Ref<Character> _character;
    engine::Routine _routine;
    bool _listeningToScreen = false;
};

}  // namespace game
