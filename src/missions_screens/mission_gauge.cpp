/*
 * Draws the season gauge of the mission center and animates its fill after a claim. The steps and
 * the claimed count are read from the mission manager on each call, so nothing here caches them
 * except the saved count, which holds the number to fill from and is negative when no fill is
 * pending. Opening the page runs Load, which rebuilds the step widgets; the fill later finds its
 * widget in the list built there, so a load has to come first. While a count is saved, the bar and
 * bubble are drawn at it instead of at the live count.
 */
#include "missions_screens/mission_gauge.h"

#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

const std::vector<MissionGaugeItem>& Steps() {
    // The empty list is static because the function returns a reference, which has to stay valid
    // when there is no manager.
    static const std::vector<MissionGaugeItem> none;
    MissionManager* missions = MissionContext::Missions();
    return missions ? missions->GaugeItems : none;
}

int32_t Claimed() {
    MissionManager* missions = MissionContext::Missions();
    return missions ? missions->MissionCount : 0;
}

}  // namespace

// ---- MissionGaugeReward ----

void MissionGaugeReward::Set(const MissionGaugeItem& step, float ratio) {
    if (resourceDisplayer) {
        if (ResourcePtr reward = step.Reward()) {
            resourceDisplayer->Set(reward);
        } else {
            // A step without a reward clears the displayer, so nothing from an earlier fill stays
            // on it.
            resourceDisplayer->Clear();
        }
    }
    if (rectTransform) {
        // Both anchors share one point, which pins the widget at that fraction of its parent's
        // width: a ratio of 0.5 puts it in the middle.
        rectTransform->SetAnchors({ratio, 0.5f}, {ratio, 0.5f});
        rectTransform->SetAnchoredPosition({0, 0});
    }
    if (missionCount) missionCount->SetText(std::to_string(step.missionCount));
    if (animation && !idleAnim.empty()) animation->Play(idleAnim);
}

engine::Routine MissionGaugeReward::RewardAnim() {
    if (animation && !claimAnim.empty()) animation->Play(claimAnim);
    // The length is looked up by clip name, not through the player, so the wait takes place even
    // when no player is set.
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(engine::animation::ClipPlayer::ClipLength(claimAnim)));
}

REGISTER_TYPE(MissionGaugeReward, engine::Behaviour) {
    type.FullName("Game.Missions.MissionGaugeReward");
    type.Field("resourceDisplayer", &MissionGaugeReward::resourceDisplayer);
    type.Field("missionCount", &MissionGaugeReward::missionCount);
    type.Field("animation", &MissionGaugeReward::animation);
    type.Field("idleAnim", &MissionGaugeReward::idleAnim);
    type.Field("claimAnim", &MissionGaugeReward::claimAnim);
    type.Field("rectTransform", &MissionGaugeReward::rectTransform);
}

// ---- MissionGaugeTextCount ----

void MissionGaugeTextCount::OnOpen(const uiflow::Payload& payload) {
    UIFlowComponent::OnOpen(payload);
    Refresh();
}

void MissionGaugeTextCount::Refresh() {
    if (!text) return;
    const auto& steps = Steps();
    if (steps.empty()) {
        text->SetText("");
        return;
    }
    // The largest count is searched for, so this text does not depend on the order of the steps.
    int32_t last = 0;
    for (const MissionGaugeItem& step : steps) last = std::max(last, step.missionCount);
    // The claimed count is capped at the largest step: with 12 claimed and a last step of 10 the
    // text reads "10/10".
    text->SetText(std::to_string(std::min(Claimed(), last)) + SEPARATOR + std::to_string(last));
}

REGISTER_TYPE(MissionGaugeTextCount, uiflow::UIFlowComponent) {
    type.FullName("Game.Missions.MissionGaugeTextCount");
    type.Field("text", &MissionGaugeTextCount::text);
}

// ---- MissionGaugeUI ----

void MissionGaugeUI::Awake() {
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open,
                                       uiflow::UIIds::MissionCenterPage,
                                       uiflow::CallbackDelegate(this, &MissionGaugeUI::OnPageOpened));
}

void MissionGaugeUI::OnDestroy() {
    // The delegate is built from the same object and method as in Awake, so that it matches the
    // one registered there.
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MissionCenterPage,
        uiflow::CallbackDelegate(this, &MissionGaugeUI::OnPageOpened));
}

void MissionGaugeUI::Load() {
    // The old widgets go before SetRewards adds new ones; otherwise each opening of the page would
    // add another set.
    if (rewardHolder) {
        for (engine::Transform* child : rewardHolder->Children())
            if (child) engine::Object::Destroy(&child->GetSceneObject());
    }
    SetRewards();
    if (missionGaugeTextCount) missionGaugeTextCount->Refresh();
}

void MissionGaugeUI::SetBubble(int32_t count) {
    if (bubbleText) bubbleText->SetText(std::to_string(count));
}

void MissionGaugeUI::SetRewards() {
    const auto& steps = Steps();
    // Zero is a valid saved count, hence the test for >= 0 rather than for non-zero.
    const int32_t count = _savedGaugeMissionsCount >= 0 ? _savedGaugeMissionsCount : Claimed();
    if (!steps.empty()) SetBubble(count);
    // The bar starts full and keeps that value when the count lies beyond every step or when there
    // are no steps.
    if (slider) slider->SetValue(1);
    _gaugeItemToReward.clear();
    bool placed = false;
    for (size_t k = 0; k < steps.size(); ++k) {
        if (missionGaugeReward && rewardHolder) {
            auto& made = engine::SceneObject::Instantiate(missionGaugeReward->GetSceneObject(),
                                                          &rewardHolder->GetTransform());
            made.SetName("Step" + std::to_string(k + 1));
            made.SetActive(true);
            auto* reward = made.GetComponent<MissionGaugeReward>();
            // Equal steps would give two entries for one key; the earlier one is dropped, so the
            // last widget made is the one that plays the claim.
            std::erase_if(_gaugeItemToReward, [&](const auto& entry) { return entry.first == steps[k]; });
            _gaugeItemToReward.emplace_back(steps[k], engine::Ref<MissionGaugeReward>(reward));
            // The widgets are spaced evenly, whatever their counts: four steps land at 0.25, 0.5,
            // 0.75 and 1.
            if (reward) reward->Set(steps[k], float(k + 1) / float(steps.size()));
        }
        if (!placed && steps[k].missionCount >= count) {
            placed = true;
            if (slider) slider->SetValue(GetSliderProgress(count));
        }
    }
}

// This has to run before the claim raises the count, or the fill would start and end at the same
// number.
void MissionGaugeUI::SaveMissionCount() { _savedGaugeMissionsCount = Claimed(); }

float MissionGaugeUI::GetSliderProgress(const std::vector<MissionGaugeItem>& steps,
                                        int32_t count) {
    if (steps.empty()) return count >= 0 ? 1.f : 0.f;
    const float n = float(steps.size());
    int32_t previous = 0;
    // The steps are expected in ascending order. With steps at 5, 10 and 20, a count of 12 stops
    // at k = 2 with 10 before it: within is 2 / 10 = 0.2, and the result is (0.2 + 2) / 3, about
    // 0.73.
    for (size_t k = 0; k < steps.size(); ++k) {
        const int32_t at = steps[k].missionCount;
        if (at >= count) {
            const float span = float(at - previous);
            // The span is zero when the first step sits at 0; that step then counts as wholly
            // filled instead of dividing by zero.
            const float within = span != 0 ? float(count - previous) / span : 1.f;
            return (within + float(k)) / n;
        }
        previous = at;
    }
    return 1.f;
}

float MissionGaugeUI::GetSliderProgress(int32_t count) const {
    return GetSliderProgress(Steps(), count);
}

MissionGaugeItem MissionGaugeUI::GetNextMissionMilestone(int32_t count) const {
    for (const MissionGaugeItem& step : Steps())
        if (step.missionCount > count) return step;
    return MissionGaugeItem{};
}

engine::Routine MissionGaugeUI::UpdateGaugeRewardsAnim(Callback onReward, Callback onEnd) {
    // With nothing saved the field is -1, and the fill then starts from 0.
    const int32_t from = std::max(0, _savedGaugeMissionsCount);
    const int32_t to = Claimed();
    const float p0 = GetSliderProgress(from);
    const float p1 = GetSliderProgress(to);
    const MissionGaugeItem next = GetNextMissionMilestone(from);
    int32_t lastShown = 0;
    float elapsed = 0;
    for (bool first = true;; first = false) {
        // The first pass adds no time, so the gauge is drawn once at its starting point.
        if (!first) elapsed += engine::Clock::DeltaTime();
        // This test comes before the division below, so an animation time of 0 ends at once and
        // the ratio stays under 1.
        if (elapsed >= sliderAnimTime) {
            SetBubble(to);
            if (slider) slider->SetValue(p1);
            // Clearing the saved count ends the pending state, and the next SetRewards draws the
            // live count again.
            _savedGaugeMissionsCount = -1;
            if (onEnd) onEnd();
            co_return;
        }
        const float ratio = elapsed / sliderAnimTime;
        // From 3 to 5, a ratio of 0.2 gives 3.4 and shows 3, while 0.3 gives 3.6 and shows 4.
        const auto shown =
            int32_t(engine::RoundHalfToEven(ratio * float(to - from) + float(from)));
        SetBubble(shown);
        if (slider) slider->SetValue(p0 + ratio * (p1 - p0));
        if (lastShown < next.missionCount && shown >= next.missionCount) {
            // The count reached is kept, so the animation is still pending and the next run
            // continues from here.
            _savedGaugeMissionsCount = shown;
            co_await LaunchCollectRewardAnim(next, onReward);
            co_return;
        }
        lastShown = shown;
        co_await engine::NextFrame{};
    }
}

// The step is taken by value because the coroutine is suspended while the clip plays and must own
// its copy.
engine::Routine MissionGaugeUI::LaunchCollectRewardAnim(MissionGaugeItem step, Callback onReward) {
    for (const auto& [item, reward] : _gaugeItemToReward) {
        if (!(item == step) || !reward) continue;
        co_await reward->RewardAnim();
        if (onReward) onReward();
        co_return;
    }
}

REGISTER_TYPE(MissionGaugeUI, engine::Behaviour) {
    type.FullName("Game.Missions.MissionGaugeUI");
    type.Field("sliderAnimTime", &MissionGaugeUI::sliderAnimTime, engine::Optional);
    type.Field("slider", &MissionGaugeUI::slider);
    type.Field("rewardHolder", &MissionGaugeUI::rewardHolder);
    type.Field("missionGaugeReward", &MissionGaugeUI::missionGaugeReward);
    type.Field("bubbleText", &MissionGaugeUI::bubbleText);
    type.Field("missionGaugeTextCount", &MissionGaugeUI::missionGaugeTextCount, engine::Optional);
}

}  // namespace game::missions
