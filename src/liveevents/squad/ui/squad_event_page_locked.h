#pragma once

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game::rewards {
class ResourceDisplayer;
}

namespace game::liveevents {

class SquadTrainingEvent;
class TimerDisplayer;

/// The squad event's page while the player's trophies are below its requirement: the trophies
/// needed, the best reward of its gauge, the time left of its run, and the rules.
class SquadEventPageLocked : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* UNLOCK_AT_KEY = "event_ui_unlocked";

    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPageLocked; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    /// The translation of the unlock wording, read once.
    const std::string& LocalizedUnlockAt();
    void SetupUI();
    void OnClickInfoButton();
    /// The unlock line for a trophy requirement: the wording up to the placeholder in white,
    /// the number in the text's own colour; empty for a value of 0 or less.
    static std::string UnlockText(const std::string& wording, int64_t trophies);

    engine::Ref<engine::SceneObject> squadPageCharacter;
    engine::Ref<engine::ui::Text> unlockText;
    engine::Ref<rewards::ResourceDisplayer> bestReward;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<TimerDisplayer> timerDisplayer;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadEventPageLocked);

    std::optional<std::string> _localizedUnlockAt;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
};

}  // namespace game::liveevents
