#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/request_response.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui
namespace game::characters {
class LimitedInputField;
class PlayerNameManager;
}  // namespace game::characters

namespace game::social {

/// The coach rename popup: the entry is checked here (changed, long enough), the name on the
/// game server, and the outcome shown as a status that fades after a while. The first renames
/// are free, later ones cost gems, spent only once the server took the name. Every success
/// tells the open screens the new name.
class CustomNamePopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float FEEDBACK_STATUS_DURATION = 2.7f;
    static constexpr const char* X_REMAINING_KEY_SINGULAR = "X_REMAINING_SINGULAR";
    static constexpr const char* X_REMAINING_KEY_PLURAL = "X_REMAINING_PLURAL";
    static constexpr const char* NAMES_NO_CHANGE_KEY = "NAMES_HAVE_NOT_CHANGED";
    static constexpr const char* NOT_ENOUGH_CHARACTERS_KEY = "NOT_ENOUGH_CHARACTERS";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::CustomNamePopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnValidNameButtonClick();
    engine::Task<void> TryChangeName(std::function<void()> onSuccess);
    void SetButtonAvailability(bool available) { _canChangeName = available; }
    engine::Routine HideFeedbackStatusAfterCooldown(float delay);

    /// Whether input is taken (no rename under way).
    bool InputEnabled() const;
    engine::SceneObject* CurrentStatus() const { return _currentAnimation.Get(); }

    engine::Ref<characters::LimitedInputField> _coachNameInput;
    engine::Ref<engine::ui::Button> _buttonPrice;
    engine::Ref<engine::ui::Text> _buttonPriceText;
    engine::Ref<engine::ui::Text> _freeCountText;
    engine::Ref<engine::ui::Button> _buttonFree;
    std::string _displayStatusAnimationClip;
    std::string _hideStatusAnimationClip;
    engine::Ref<engine::SceneObject> _waitingAnimation;
    engine::Ref<engine::SceneObject> _validateAnimation;
    engine::Ref<engine::SceneObject> _wrongNameAnimation;
    engine::Ref<engine::SceneObject> _noConnectionAnimation;
    engine::Ref<engine::SceneObject> _backButton;
    engine::Ref<engine::SceneObject> _raycastBlocker;
    engine::Ref<characters::PlayerNameManager> _playerNameManager;

protected:
    void Start() override;

private:
    REFLECT(CustomNamePopup);

    void ChooseValidButton();
    void OnEntryChanged(std::string text);
    void EnableInput(bool enabled);
    void ShowStatus(engine::SceneObject* status, float duration);
    void ShowError(const pellwick::social::RequestResponse& response);
    void SpendGems();
    characters::PlayerNameManager* Names() const;

    std::string _currentCoachName;
    std::shared_ptr<QuorvaneSocialProfile> _profile;
    engine::Ref<engine::ui::Button> _validNameButton;
    bool _canChangeName = false;
    engine::Ref<engine::SceneObject> _currentAnimation;
    // The server's reason for the last refusal, shown as a flying text: the next outcome takes
    // it away, so that a refusal never stays beside the success that follows it.
    std::string _shownRefusal;
    int32_t _gemPurchasePrice = 0;
};

}  // namespace game::social
