/*
 * Fills the page shown while the squad event is still locked. OnOpen takes the event from the
 * payload and, if there is one, SetupUI writes the trophy line, the last reward of the gauge, the
 * countdown and the info button's listener. OnClose stops the countdown and removes the listener,
 * and OnDestroy removes it again for a page destroyed while open.
 */
#include "liveevents/squad/ui/squad_event_page_locked.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/core/timer_displayer.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using gamedata::ComparisonOperation;

// Only a lower limit can be worded as trophies to reach, so a requirement with another comparison
// is passed over.
bool IsAtLeast(ComparisonOperation operation) {
    return operation == ComparisonOperation::Superior ||
           operation == ComparisonOperation::SuperiorOrEqual;
}

/// The value of the first "at least" trophy requirement of kind T; none without one.
template <class T>
std::optional<int64_t> FirstTrophyFloor(const SquadTrainingEvent& event) {
    std::vector<std::shared_ptr<T>> found;
    if (!event.TryGetRequirements(found)) return std::nullopt;
    for (const auto& requirement : found) {
        if (requirement && IsAtLeast(requirement->RequirementOperation()))
            return requirement->Value;
    }
    return std::nullopt;
}

}  // namespace

// With the wording "Reach {[UNLOCK]} trophies" and 500, the text reads "Reach 500 trophies", and
// the white closes just before 500. Without the placeholder the number goes at the end, so "Unlock
// at " gives "Unlock at 500".
std::string SquadEventPageLocked::UnlockText(const std::string& wording, int64_t trophies) {
    if (trophies <= 0) return {};
    std::string text = wording;
    const std::string placeholder = "{[UNLOCK]}";
    const size_t at = text.find(placeholder);
    const std::string value = "</color>" + std::to_string(trophies);
    if (at == std::string::npos) {
        text += value;
    } else {
        text.replace(at, placeholder.size(), value);
    }
    return "<color=#FFF>" + text;
}

// Translated on first use and then kept, so the returned reference stays valid as long as the
// page.
const std::string& SquadEventPageLocked::LocalizedUnlockAt() {
    if (!_localizedUnlockAt) _localizedUnlockAt = uiflow::Localize::Translate(UNLOCK_AT_KEY);
    return *_localizedUnlockAt;
}

void SquadEventPageLocked::OnOpen(const uiflow::Payload& payload) {
    if (engine::SceneObject* character = squadPageCharacter.Get()) character->SetActive(true);
    _squadEvent = SquadEventOf(payload);
    if (_squadEvent) SetupUI();
}

void SquadEventPageLocked::SetupUI() {
    if (engine::ui::Text* text = unlockText.Get()) {
        // Cleared first, so that a reopened page does not keep an earlier event's line when this
        // event has no trophy floor.
        text->SetText("");
        std::optional<int64_t> floor = FirstTrophyFloor<gamedata::TrophyRequirement>(*_squadEvent);
        // The second kind is asked only when the first gives no value at all. A floor of 0 counts
        // as a value: the second kind is then not tried and the line stays empty.
        if (!floor) floor = FirstTrophyFloor<gamedata::TrophyReachedRequirement>(*_squadEvent);
        if (floor) text->SetText(UnlockText(LocalizedUnlockAt(), *floor));
    }
    if (rewards::ResourceDisplayer* displayer = bestReward.Get()) {
        const auto road = _squadEvent->GaugeRewardRoad();
        const auto rewards = road ? road->GetAllRewards(false) : std::vector<ResourcePtr>{};
        // The display is hidden when there is no road, no reward or a null last entry.
        displayer->GetSceneObject().SetActive(!rewards.empty() && rewards.back());
        if (!rewards.empty() && rewards.back()) displayer->Set(rewards.back());
    }
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StartTimer(_squadEvent->Timer.Get());
    if (infoButton) {
        // Removing before adding keeps a single listener when the page opens twice without a close
        // in between; otherwise one click would open the rules twice.
        infoButton->onClick.Remove(this, &SquadEventPageLocked::OnClickInfoButton);
        infoButton->onClick.Add(this, &SquadEventPageLocked::OnClickInfoButton);
    }
}

void SquadEventPageLocked::OnClickInfoButton() {
    if (!_squadEvent) return;
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PopUpSquadEventInfosRules,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPageLocked::OnClose(const uiflow::Payload&) {
    if (engine::SceneObject* character = squadPageCharacter.Get()) character->SetActive(false);
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StopTimer();
    if (infoButton) infoButton->onClick.Remove(this, &SquadEventPageLocked::OnClickInfoButton);
}

void SquadEventPageLocked::OnDestroy() {
    if (infoButton) infoButton->onClick.Remove(this, &SquadEventPageLocked::OnClickInfoButton);
}

REGISTER_TYPE(SquadEventPageLocked, engine::Behaviour) {
    using T = SquadEventPageLocked;
    type.Field("squadPageCharacter", &T::squadPageCharacter, engine::Optional);
    type.Field("unlockText", &T::unlockText);
    type.Field("bestReward", &T::bestReward, engine::Optional);
    type.Field("infoButton", &T::infoButton);
    type.Field("timerDisplayer", &T::timerDisplayer, engine::Optional);
    type.Method("OnClickInfoButton", &T::OnClickInfoButton);
}

}  // namespace game::liveevents
