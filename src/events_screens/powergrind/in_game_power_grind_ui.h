#pragma once

#include <string>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::animation {
class ClipPlayer;
}
namespace game {
class ARace;
class PointerJoystickEvent;
}  // namespace game

namespace game::events {

/// The power-grind race's own page: it plays the race's intro, then starts the race at the
/// player's first hold of the joystick, and plays the end when the race is over. Holds before
/// the intro has ended are not heard.
class InGamePowerGrindUI : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::InGamePowerGrindPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Plays the opening wait again from its start; the joystick is heard once it ends.
    void RestartSequence();
    void OnRaceFinished(ARace& race);
    /// The first hold starts the race and stops the listening.
    void PlayPointerJoystickEvent(PointerJoystickEvent& event);
    void OnAnimatorTriggerred(RaceManager::AnimatorTrigger) {}

    std::string openAnimationClip;
    std::string endGameAnimationClip;
    /// Taken from the same object when left unset.
    engine::Ref<engine::animation::ClipPlayer> animationComponent;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(InGamePowerGrindUI);

    void ListenToJoystick();
    void StopListeningToJoystick();
    void Play(const std::string& clip);

    engine::animation::Sequence _openSequence;
    bool _listensToJoystick = false;
    engine::Ref<RaceManager> _raceManager;
};

}  // namespace game::events
