#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Gauge;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game::uiflow {
class UIFlowElement;
}

namespace game::liveevents {

class SquadProfilePage;
class SquadStatus;
class SquadTrainingEvent;

/// The squad event's end: the squad's total on its gauge with every milestone won or lost, the
/// members ranked by what each gave, and, on closing, the milestones reached since the player
/// last looked, granted as the end is marked claimed, so a game that ends with the popup open
/// still owes them. With nothing to grant it offers to keep in touch with mates who are not
/// friends yet. When the squad cannot be read the popup closes at once and the end is offered
/// again at the next start.
class SquadEventEndPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* LOG_EMITTER = "SquadEventEndPopup";
    static constexpr const char* STATUS_ERROR = "Error getting squad information";
    static constexpr float ROW_POP_SECONDS = 0.2f;
    static constexpr float ROW_DELAY_SECONDS = 0.1f;

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupEndSquadEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void ShowRewards(SquadTrainingEvent& event, int32_t totalPower);
    void ShowLeaderboard(const std::shared_ptr<SquadTrainingEvent>& event,
                         const SquadStatus& status);
    void SetRewardsToGive(SquadTrainingEvent& event, int32_t totalPower);
    void OnCloseClick();
    static bool OnlyHasFriendInGroup(const SquadTrainingEvent& event);

    const std::vector<ResourcePtr>& RewardsToGive() const { return _rewardsToGive; }
    /// Whether the squad was read for this showing: only then may its closing claim the end.
    bool StatusRead() const { return _statusRead; }

    std::vector<engine::Ref<SquadProfilePage>> profiles;
    engine::Ref<engine::ui::Gauge> gaugeUI;
    engine::Ref<engine::ui::Text> gaugeText;
    /// The gauge's milestones, won or lost, one line each.
    engine::Ref<engine::ui::RectTransform> milestonesContainer;
    engine::AssetReference milestonePrefab;
    engine::Ref<engine::ui::Button> closeButton;

private:
    REFLECT(SquadEventEndPopup);

    static engine::Task<void> OnOpenPage(engine::Ref<SquadEventEndPopup> popup,
                                         std::shared_ptr<SquadTrainingEvent> event);

    std::vector<ResourcePtr> _rewardsToGive;
    bool _statusRead = false;
    bool _isOpen = false;
};

/// The squad's first-time rules: an animated page with one close button.
class SquadFTUERulesPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadEventFtueRules; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickClose();

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::animation::Animator> animator;
    /// The screen's own element, set by its loader.
    engine::Ref<uiflow::UIFlowElement> LinkedElement;

private:
    REFLECT(SquadFTUERulesPopup);
};

/// The squad end popup `PopupEndSquadEvent`, made by the event's theme.
class SquadEventEndLoader : public uiflow::UIFlowAddressableLoader<SquadEventEndPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupEndSquadEvent; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;

private:
    REFLECT(SquadEventEndLoader);
};

/// The squad first-time rules `PopupSquadEventFtueRules`, made by the event's theme; the popup
/// learns of its screen's element from here.
class SquadFTUERulesLoader : public uiflow::UIFlowAddressableLoader<SquadFTUERulesPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadEventFtueRules; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;

private:
    REFLECT(SquadFTUERulesLoader);
};

}  // namespace game::liveevents
