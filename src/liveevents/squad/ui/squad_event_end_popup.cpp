/*
 * Shows how a squad event ended and hands out the milestone rewards the player has not yet seen
 * won, beside a first-time rules popup and the loaders that pick a prefab for each popup. Opening
 * the end popup starts a coroutine that waits for the squad's status, then fills the gauge, the
 * milestone lines and the ranked rows, and works out what is owed. Nothing is granted until the
 * popup closes: `OnClose` marks the compensation claimed, adds the rewards and sees to the popup
 * to reopen. The two halves meet through `_isOpen`, `_statusRead` and `_rewardsToGive`, so the
 * order in which these are set matters.
 */
#include "liveevents/squad/ui/squad_event_end_popup.h"

#include <algorithm>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/assets/addressables.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/gauge.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "services/logging/zem_log.h"
#include "shop/special_offer_infos_ui.h"
#include "social/game/friend_list_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// May be null when no such manager is running; `OnlyHasFriendInGroup` checks for it.
social::FriendListManager* Friends() { return RunningManager<social::FriendListManager>(); }

// Accepts a null container, so `ShowRewards` can call it before its own check of the container.
void DestroyChildren(engine::ui::RectTransform* container) {
    if (!container) return;
    for (engine::Transform* child : container->Children())
        engine::Object::DestroyImmediate(&child->GetSceneObject());
}

// Tints of a milestone line: plain white when the squad's total reached it, a dimmer blue-grey
// when it did not.
const engine::render::Color kWonLine{1, 1, 1, 1};
const engine::render::Color kLostLine{0.78f, 0.82f, 0.9f, 1};

}  // namespace

// ---- The end popup --------------------------------------------------------------------------

void SquadEventEndPopup::OnOpen(const uiflow::Payload& payload) {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event) {
        ZemLog::Error(LOG_EMITTER, "Open param is not of type SquadTrainingEvent");
        return;
    }
    // Set only once the payload has proved to hold a squad event. After a refused opening it stays
    // false, and `OnClose` then claims and grants nothing.
    _isOpen = true;
    _statusRead = false;
    // Removing before adding keeps a single subscription if the popup is opened again without a
    // close in between; otherwise one click would run the handler twice.
    if (closeButton) {
        closeButton->onClick.Remove(this, &SquadEventEndPopup::OnCloseClick);
        closeButton->onClick.Add(this, &SquadEventEndPopup::OnCloseClick);
    }
    OnOpenPage(engine::Ref<SquadEventEndPopup>(this), event);
}

// Works through the `popup` reference rather than `this`, because the popup may be destroyed while
// the status is awaited. Rewards left from an earlier opening are dropped first, so a close during
// the wait finds none.
engine::Task<void> SquadEventEndPopup::OnOpenPage(engine::Ref<SquadEventEndPopup> popup,
                                                  std::shared_ptr<SquadTrainingEvent> event) {
    popup->_rewardsToGive.clear();
    const std::shared_ptr<SquadNetworkHandler> handler = event->NetworkHandler();
    SquadNetworkHandler::StatusResult answer;
    if (handler) answer = co_await handler->TryGetSquadStatus("");
    // Closed while the squad was asked for: the closing has already put the end back.
    if (!popup || !popup->_isOpen) co_return;
    // Closing here leaves `_statusRead` false, which makes `OnClose` keep the compensation
    // unclaimed instead of using it up on a page that showed nothing.
    if (!answer.ok || !answer.status) {
        FlyText(STATUS_ERROR);
        UIFlowManager::CloseElement(UIIds::PopupEndSquadEvent);
        co_return;
    }
    popup->_statusRead = true;
    // Read once and passed on, so the milestone lines and the rewards to give are judged against
    // the same total.
    const int32_t totalPower = event->GetTotalContribution(true);
    popup->ShowRewards(*event, totalPower);
    popup->ShowLeaderboard(event, *answer.status);
    popup->SetRewardsToGive(*event, totalPower);
}

void SquadEventEndPopup::ShowRewards(SquadTrainingEvent& event, int32_t totalPower) {
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->SetQuantity(SquadTrainingEvent::SQUAD_POWER_CURRENCY_ID, totalPower);
    // Without a road the maximum is 0: the gauge is set to empty and the division is skipped. The
    // fill is capped but the text is not, so a total of 600 on a road of 500 gives a full gauge
    // and "600 / 500".
    const std::shared_ptr<GaugeRewardRoad> road = event.GaugeRewardRoad();
    const int64_t maximum = road ? road->MaxValue() : 0;
    if (engine::ui::Gauge* gauge = gaugeUI.Get())
        gauge->SetValue(maximum > 0 ? float(std::min<int64_t>(totalPower, maximum)) / float(maximum)
                                    : 0);
    if (engine::ui::Text* text = gaugeText.Get())
        text->SetText(std::to_string(totalPower) + " / " + std::to_string(maximum));
    DestroyChildren(milestonesContainer.Get());
    if (!road || !milestonesContainer || !milestonePrefab.RuntimeKeyIsValid()) return;
    int32_t index = 0;
    for (const RoadElementPtr& milestone : road->RewardElements()) {
        if (!milestone) continue;
        // Compares with the whole total, so milestones rewarded earlier also show as won;
        // `SetRewardsToGive` narrows the grant to the new ones.
        const bool won = totalPower >= milestone->value;
        engine::SceneObject& line =
            engine::Addressables::Instantiate(milestonePrefab.address, milestonesContainer.Get());
        // The index counts the lines created, not the road's entries, since null milestones are
        // skipped before it. Reaching the first of two milestones names the lines "Done0" and
        // "Lose1".
        line.SetName((won ? "Done" : "Lose") + std::to_string(index++));
        if (auto* item = line.GetComponent<RewardInfoItemUI>())
            item->Init({milestone->resourceId, milestone->resourceQuantity,
                        won ? kWonLine : kLostLine, won});
    }
}

void SquadEventEndPopup::ShowLeaderboard(const std::shared_ptr<SquadTrainingEvent>& event,
                                         const SquadStatus& status) {
    // Sorts a copy, leaving the status's own order untouched. The stable sort keeps members that
    // compare equal in the order the status gave them.
    std::vector<SquadMember> members = status.squadMembers;
    engine::StableSort(
        members, [](const SquadMember& a, const SquadMember& b) { return a.CompareTo(b) < 0; });
    // Row i shows member i with rank i + 1. With three members and five rows, the first three get
    // ranks 1 to 3 and the last two are shown empty; members beyond the number of rows are not
    // displayed.
    for (size_t i = 0; i < profiles.size(); ++i) {
        SquadProfilePage* row = profiles[i].Get();
        if (!row) continue;
        if (i >= members.size()) {
            row->ShowAsEmpty(0, false);
            continue;
        }
        row->GetSceneObject().SetActive(true);
        row->SetSquadEvent(event);
        row->Init(members[i], true, int(i + 1), 0);
        row->SetProfileButton(false);
        row->DisplayContribution(members[i].powerContribution);
        engine::Transform& transform = row->GetSceneObject().GetTransform();
        // Starts at zero so the row stays invisible through its delay and then grows to full size.
        transform.SetLocalScale(glm::vec3(0));
        // Every row's pop starts in the same frame, each after its own delay.
        engine::animation::Sequence::Create(transform)
            .AppendInterval(float(i) * ROW_DELAY_SECONDS)
            .Append(engine::animation::Tweens::LocalScale(transform, glm::vec3(1), ROW_POP_SECONDS)
                        .SetEase(engine::animation::Ease::OutBack));
    }
}

// Collects the milestones above the last seen total and up to the final one. With 100 seen, a
// total of 300 and milestones at 100, 200, 300 and 400, those at 200 and 300 are kept. The list
// stays empty when compensation is not offered, was already claimed, or the total has not moved.
// It only prepares the list, which `OnClose` grants.
void SquadEventEndPopup::SetRewardsToGive(SquadTrainingEvent& event, int32_t totalPower) {
    _rewardsToGive.clear();
    if (!event.CompensationOffered() || event.HasClaimedCompensation() ||
        totalPower == event.LastSeenGroupContribution())
        return;
    const std::shared_ptr<GaugeRewardRoad> road = event.GaugeRewardRoad();
    if (!road) return;
    for (const RoadElementPtr& milestone : road->RewardElements())
        if (milestone && milestone->value > event.LastSeenGroupContribution() &&
            milestone->value <= totalPower)
            if (ResourcePtr reward = milestone->GetReward()) _rewardsToGive.push_back(reward);
}

void SquadEventEndPopup::OnCloseClick() { UIFlowManager::CloseElement(UIIds::PopupEndSquadEvent); }

void SquadEventEndPopup::OnClose(const uiflow::Payload& payload) {
    if (closeButton) closeButton->onClick.Remove(this, &SquadEventEndPopup::OnCloseClick);
    // The flag is cleared before any early return, because `OnOpenPage` tests it after its wait
    // and must not fill a closed popup. The saved value tells a real closing from one with no
    // successful opening.
    const bool wasOpen = _isOpen;
    _isOpen = false;
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event || !wasOpen) return;
    if (!_statusRead) {
        // Nothing could be shown or granted: the end stays to claim, at the next start.
        _rewardsToGive.clear();
        return;
    }
    // Claimed with the grant: a game killed while the popup showed offers it again.
    event->SetHasClaimedCompensation(true);
    if (!_rewardsToGive.empty()) {
        // A moved-from vector has no guaranteed content, so the clear makes the member certainly
        // empty and a later close cannot grant the same rewards again.
        std::vector<ResourcePtr> rewards = std::move(_rewardsToGive);
        _rewardsToGive.clear();
        if (InventoryManager* inventory = InventoryManager::Instance()) {
            RewardsVisibilityParams visibility;
            visibility.addRewards = true;
            visibility.showRewards = true;
            inventory->AddResourcesToInventory(rewards, visibility, {});
        }
        // With rewards on show, the event is queued in the manager instead of its popup being
        // opened here; the direct opening below is for a close with nothing to grant.
        if (LiveEventManager* manager = LiveEventManager::Instance())
            manager->PopupsToReopen.push_back(event);
        return;
    }
    if (OnlyHasFriendInGroup(*event)) return;
    if (uiflow::UIConfig* config = event->GetPopupToReopen())
        UIFlowManager::OpenElement(
            *config, uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)),
            uiflow::OpenType::DEFAULT);
}

// Relies on the last status the handler holds, without a new request. No status gives false, so
// the popup reopens; a missing friend list also gives false as soon as there is one member. An
// empty member list gives true, as `all_of` does on an empty range.
bool SquadEventEndPopup::OnlyHasFriendInGroup(const SquadTrainingEvent& event) {
    const std::shared_ptr<SquadNetworkHandler>& handler = event.NetworkHandler();
    const std::shared_ptr<SquadStatus> status = handler ? handler->LastSquadStatus() : nullptr;
    if (!status) return false;
    social::FriendListManager* friends = Friends();
    return std::all_of(status->squadMembers.begin(), status->squadMembers.end(),
                       [friends](const SquadMember& member) {
                           return friends && friends->IsFriend(member.UserId());
                       });
}

REGISTER_TYPE(SquadEventEndPopup, engine::Behaviour) {
    using T = SquadEventEndPopup;
    type.Field("profiles", &T::profiles);
    type.Field("gaugeUI", &T::gaugeUI);
    // The fields marked optional here are tested in `ShowRewards` before use, so a prefab lacking
    // them still shows the rest.
    type.Field("gaugeText", &T::gaugeText, engine::Optional);
    type.Field("milestonesContainer", &T::milestonesContainer, engine::Optional);
    type.Field("milestonePrefab", &T::milestonePrefab, engine::Optional);
    type.Field("closeButton", &T::closeButton);
    type.Method("OnCloseClick", &T::OnCloseClick);
}

// ---- The first-time rules -------------------------------------------------------------------

void SquadFTUERulesPopup::OnOpen(const uiflow::Payload&) {
    // Done before the button check, so the animation is enabled even on a prefab without a button.
    if (engine::animation::Animator* played = animator.Get()) played->SetEnabled(true);
    if (!button) return;
    button->onClick.Remove(this, &SquadFTUERulesPopup::OnClickClose);
    button->onClick.Add(this, &SquadFTUERulesPopup::OnClickClose);
}

// Prefers the element's own close button path; the direct close by id serves when no loader has
// set `LinkedElement`.
void SquadFTUERulesPopup::OnClickClose() {
    if (uiflow::UIFlowElement* element = LinkedElement.Get())
        element->ClickCloseButton();
    else
        UIFlowManager::CloseElement(Id());
}

void SquadFTUERulesPopup::OnClose(const uiflow::Payload&) {
    if (button) button->onClick.Remove(this, &SquadFTUERulesPopup::OnClickClose);
}

REGISTER_TYPE(SquadFTUERulesPopup, engine::Behaviour) {
    using T = SquadFTUERulesPopup;
    type.Field("button", &T::button);
    type.Field("animator", &T::animator, engine::Optional);
    type.Method("OnClickClose", &T::OnClickClose);
}

// ---- Their loaders --------------------------------------------------------------------------

std::string SquadEventEndLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event) {
        ZemLog::Error("SquadEventEndLoader", "Open param is not of type SquadTrainingEvent");
        return {};
    }
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    gamedata::LiveEventThemes themes;
    // The null test must come first, as the lookup goes through `liveOps`. That lookup fills
    // `themes`, which is read only after it succeeds.
    if (!liveOps ||
        !liveOps->LiveEventThemesConfig().TryGetLiveEventThemes(event->EventID, themes)) {
        ZemLog::Error("SquadEventEndLoader",
                      "SquadEndPopup prefab not found for event " + event->EventID);
        return {};
    }
    // A theme without an end template takes the loader's own, as every squad screen does.
    return themes.EndOfEventTemplate.value_or("");
}

std::string SquadFTUERulesLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    if (!SquadEventOf(payload)) {
        ZemLog::Error("SquadFTUERulesLoader", "Open param is not of type SquadTrainingEvent");
        return {};
    }
    // The member pointer tells `ThemedTemplate` which template of the event's theme to read.
    return ThemedTemplate(SquadEventOf(payload)->EventID,
                          &gamedata::LiveEventThemes::FTUERulesTemplate);
}

// Gives the new popup the flow element on the loader's own scene object, which `OnClickClose` then
// uses to close.
void SquadFTUERulesLoader::OnInstantiated() {
    if (SquadFTUERulesPopup* popup = Instance())
        popup->LinkedElement = engine::Ref<uiflow::UIFlowElement>(
            GetSceneObject().GetComponent<uiflow::UIFlowElement>());
}

REGISTER_TYPE(SquadEventEndLoader, uiflow::AUIFlowAddressableLoader) {}
REGISTER_TYPE(SquadFTUERulesLoader, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
