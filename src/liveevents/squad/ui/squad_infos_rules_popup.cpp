/*
 * Shows a squad event's milestone rewards while it runs, or the members' ranking from the last
 * saved season when it does not. OnOpen chooses between them from the event's availability and
 * timer, then starts three routines: one refreshes the countdown every second, the other two wait
 * a frame to redo the layout and scroll to the top. OnClose stops these routines. The season
 * request is a separate task that OnClose does not stop, so it checks that the popup still exists
 * before it touches it.
 */
#include "liveevents/squad/ui/squad_infos_rules_popup.h"

#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "events/rolling/rolling_timer.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "shop/special_offer_infos_ui.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents {

// ---- SquadInfosRulesPopup -------------------------------------------------------------------

void SquadInfosRulesPopup::OnOpen(const uiflow::Payload& payload) {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    // Without an event the method leaves before any routine starts, and the popup keeps its
    // present content.
    if (!event) return;
    _squadEvent = event;
    _timer = engine::Ref<events::LiveTimer>(event->Timer.Get());
    if (engine::ui::Text* text = title.Get()) {
        const auto& info = event->DisplayInfo;
        text->SetText(info ? info->LocalizedEventName() : std::string());
    }
    auto show = [](const auto& target, bool shown) {
        if (target) target->GetSceneObject().SetActive(shown);
    };
    auto showObject = [](const engine::Ref<engine::SceneObject>& target, bool shown) {
        if (target) target->SetActive(shown);
    };
    // Three cases: available with a running timer shows the rewards, available without one tries
    // the last season, and unavailable hides both sections.
    if (event->IsAvailable()) {
        if (_timer && _timer->IsInProgress()) {
            show(itemsContainer, true);
            showObject(itemsTitle, true);
            HideLastSeasonLeaderboard();
            // Clears the lines of an earlier opening, which would otherwise stay above the new
            // ones.
            ClearChildren(itemsContainer.Get());
            InstantiateGaugeEventItems();
        } else {
            show(itemsContainer, false);
            showObject(itemsTitle, false);
            pellwick::extensions::TasksExtensions::HandleBackgroundException(
                TryShowLastSeasonLeaderboard());
        }
    } else {
        show(itemsContainer, false);
        showObject(itemsTitle, false);
        HideLastSeasonLeaderboard();
    }
    // If there is no timer, the label stays at this zero, because the loop in
    // UpdateTimeLeftRoutine is not entered.
    UpdateTimeLeft(0);
    StartUpdateTimeLeftRoutine();
    // Stopped before being started again, so a second OnOpen without a close does not leave two
    // running.
    _rebuildRoutine.Stop();
    _rebuildRoutine = DelayForceRebuild(this);
    _scrollRoutine.Stop();
    _scrollRoutine = ForceScrollOnTop(this);
}

void SquadInfosRulesPopup::OnClose(const uiflow::Payload&) {
    _updateTimeLeftRoutine.Stop();
    _rebuildRoutine.Stop();
    _scrollRoutine.Stop();
}

void SquadInfosRulesPopup::ClearChildren(engine::ui::RectTransform* container) {
    if (!container) return;
    for (engine::Transform* child : container->Children())
        engine::Object::Destroy(&child->GetSceneObject());
}

void SquadInfosRulesPopup::InstantiateGaugeEventItems() {
    const auto road = _squadEvent ? _squadEvent->GaugeRewardRoad() : nullptr;
    // Restarts the line names at "Reward0" and the colours at `firstItemColor`.
    _itemsCount = 0;
    if (!road) return;
    const Currency* currency = road->LinkedCurrency();
    // Without a linked currency progress counts as 0. With 120 in the currency and milestones at
    // 50, 100 and 200, the first two are passed on as reached and the third is not.
    const int64_t current = currency ? currency->CurrentValue() : 0;
    for (const RoadElementPtr& milestone : road->RewardElements()) {
        if (!milestone) continue;
        InstantiateRewardItem(milestone->resourceId, milestone->resourceQuantity,
                              current >= milestone->value);
    }
}

void SquadInfosRulesPopup::InstantiateRewardItem(const std::string& rewardId, int32_t quantity,
                                                 bool reached) {
    const bool inProgress = _timer && _timer->IsInProgress();
    // A resource that cannot be a reward is ticked even before its milestone is reached, but no
    // line is ticked unless the timer is running. For an unreached milestone with such a resource
    // in a running event: (false || true) && true gives true.
    const bool ticked =
        (reached || !InventoryResourceFactory::CanBeAReward(rewardId)) && inProgress;
    if (!itemsContainer || !rewardInfoItemUIPrefab.RuntimeKeyIsValid()) return;
    engine::SceneObject& line =
        engine::Addressables::Instantiate(rewardInfoItemUIPrefab.address, itemsContainer.Get());
    line.SetName("Reward" + std::to_string(_itemsCount));
    // Even counts take the first colour and odd ones the second. The count rises only for lines
    // really made, so a skipped milestone does not break the alternation.
    if (auto* item = line.GetComponent<RewardInfoItemUI>())
        item->Init(
            {rewardId, quantity, _itemsCount % 2 == 0 ? firstItemColor : secondItemColor, ticked});
    ++_itemsCount;
}

engine::Task<void> SquadInfosRulesPopup::TryShowLastSeasonLeaderboard() {
    // A local copy, since `_squadEvent` may be replaced by another OnOpen while the request is
    // waiting.
    const std::shared_ptr<SquadTrainingEvent> event = _squadEvent;
    const std::shared_ptr<SquadStatus> saved = event ? event->LastSavedStatus() : nullptr;
    if (!saved || !event->NetworkHandler()) {
        HideLastSeasonLeaderboard();
        co_return;
    }
    const std::string season =
        saved->seasonId.empty() ? SquadTrainingEvent::DEFAULT_SEASON_ID : saved->seasonId;
    const engine::Ref<SquadInfosRulesPopup> self(this);
    const auto answer = co_await event->NetworkHandler()->TryGetSquadStatus(season);
    // The popup may be gone after the await; both branches below use its members, so this test
    // must come first.
    if (!self) co_return;
    if (answer.ok && answer.status) {
        DisplayLastSeason(*answer.status);
    } else {
        HideLastSeasonLeaderboard();
    }
}

void SquadInfosRulesPopup::DisplayLastSeason(const SquadStatus& status) {
    if (leaderboardContainer) leaderboardContainer->GetSceneObject().SetActive(true);
    if (leaderboardTitle) leaderboardTitle->SetActive(true);
    // Copied because `status` is const and the sort works in place.
    std::vector<SquadMember> members = status.squadMembers;
    engine::StableSort(
        members, [](const SquadMember& a, const SquadMember& b) { return a.CompareTo(b) < 0; });
    ClearChildren(leaderboardContainer.Get());
    if (!leaderboardContainer || !leaderboardRowPrefab.RuntimeKeyIsValid()) return;
    // Ranks are positions in the sorted list, so members who compare equal still get consecutive
    // numbers, such as 2 and 3.
    int32_t rank = 1;
    for (const SquadMember& member : members) {
        engine::SceneObject& row = engine::Addressables::Instantiate(leaderboardRowPrefab.address,
                                                                     leaderboardContainer.Get());
        row.SetName("Member" + std::to_string(rank));
        // Finds a child of the row by path and sets its text; a row without that child or without
        // a Text on it is simply left as it is.
        auto set = [&row](const char* path, const std::string& text) {
            engine::SceneObject* found = row.Find(path);
            if (auto* label = found ? found->GetComponent<engine::ui::Text>() : nullptr)
                label->SetText(text);
        };
        set("Rank", std::to_string(rank));
        set("Name", member.profile.userName.value_or(""));
        set("Power", std::to_string(member.powerContribution));
        ++rank;
    }
}

// Only hides the section; old rows stay in the container until DisplayLastSeason clears them.
void SquadInfosRulesPopup::HideLastSeasonLeaderboard() {
    if (leaderboardContainer) leaderboardContainer->GetSceneObject().SetActive(false);
    if (leaderboardTitle) leaderboardTitle->SetActive(false);
}

void SquadInfosRulesPopup::UpdateTimeLeft(int64_t seconds) {
    if (engine::ui::Text* label = timeLeftLabel.Get())
        label->SetText(TimeManager::FormatTimeShort(seconds));
}

void SquadInfosRulesPopup::StartUpdateTimeLeftRoutine() {
    _updateTimeLeftRoutine.Stop();
    _updateTimeLeftRoutine = UpdateTimeLeftRoutine(this);
}

// Counts down to the end while the event runs and to the start before that, choosing again at each
// tick. The timer is also read again each time, so the loop ends when it goes away.
engine::Routine SquadInfosRulesPopup::UpdateTimeLeftRoutine(SquadInfosRulesPopup* popup) {
    while (events::LiveTimer* timer = popup->_timer.Get()) {
        popup->UpdateTimeLeft(timer->IsInProgress() ? timer->GetRemainingSeconds()
                                                    : timer->GetSecondsBeforeStart());
        co_await engine::WaitSeconds(std::chrono::duration<double>(1.0));
    }
}

engine::Routine SquadInfosRulesPopup::DelayForceRebuild(SquadInfosRulesPopup* popup) {
    // Waits a frame so the layout is marked dirty after OnOpen has finished changing the content.
    co_await engine::NextFrame{};
    if (auto* own = dynamic_cast<engine::ui::RectTransform*>(&popup->GetTransform()))
        own->SetLayoutDirty();
}

engine::Routine SquadInfosRulesPopup::ForceScrollOnTop(SquadInfosRulesPopup* popup) {
    // Waits like DelayForceRebuild, so the position is set after OnOpen has filled the list; 1 is
    // the top.
    co_await engine::NextFrame{};
    if (engine::ui::ScrollView* scroll = popup->scrollRect.Get())
        scroll->SetVerticalNormalizedPosition(1);
}

// The event, the timer and the routines are not registered, as OnOpen sets them at each opening.
REGISTER_TYPE(SquadInfosRulesPopup, engine::Behaviour) {
    using T = SquadInfosRulesPopup;
    type.Field("rewardInfoItemUIPrefab", &T::rewardInfoItemUIPrefab);
    type.Field("leaderboardRowPrefab", &T::leaderboardRowPrefab);
    type.Field("firstItemColor", &T::firstItemColor);
    type.Field("secondItemColor", &T::secondItemColor);
    type.Field("title", &T::title, engine::Optional);
    type.Field("timeLeftLabel", &T::timeLeftLabel);
    type.Field("leaderboardTitle", &T::leaderboardTitle);
    type.Field("leaderboardContainer", &T::leaderboardContainer);
    type.Field("itemsTitle", &T::itemsTitle);
    type.Field("itemsContainer", &T::itemsContainer);
    type.Field("scrollRect", &T::scrollRect, engine::Optional);
}

}  // namespace game::liveevents
