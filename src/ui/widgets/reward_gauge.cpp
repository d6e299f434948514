/*
 * Shows progress along a reward road: a view picks the split of the road that holds a value, a
 * gauge draws that split as a slider with markers, and each marker shows one milestone. The gauge
 * sorts the elements, records the value and then builds markers from its template. Later values
 * either claim markers in place or, when the split changes, rebuild them all. Progress, claims and
 * texts share the sorted list, the start value and the current value, so Initialize has to come
 * before any value change.
 */
#include "ui/widgets/reward_gauge.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/widgets/resource_view.h"

namespace game::ui {

// ---- RewardGaugeUIItem ----------------------------------------------------------------------

void RewardGaugeUIItem::Awake() {
    if (!rectTransform && GetTransform().IsRectTransform())
        rectTransform = static_cast<engine::ui::RectTransform*>(&GetTransform());
}

void RewardGaugeUIItem::Set(const RoadElementPtr& element, float ratio) {
    // A marker copied from an inactive template is placed before it wakes.
    if (!rectTransform && GetTransform().IsRectTransform())
        rectTransform = static_cast<engine::ui::RectTransform*>(&GetTransform());
    if (resourceDisplayer) {
        if (ResourcePtr reward = element->GetReward()) resourceDisplayer->Set(std::move(reward));
    }
    // Equal minimum and maximum anchors pin the marker to one point of its parent, so it keeps its
    // share of the width when the parent is resized. The zero offset drops any position that came
    // with the template copy.
    if (rectTransform) {
        rectTransform->SetAnchorMin({ratio, 0.5f});
        rectTransform->SetAnchorMax({ratio, 0.5f});
        rectTransform->SetAnchoredPosition({0, 0});
    }
    if (currencyNotchCountText) currencyNotchCountText->SetText(fmt::format("{}", element->value));
    Play(idleAnim);
}

void RewardGaugeUIItem::ClaimAnim() {
    Play(claimAnim);
    // Belongs to the marker, so a marker destroyed meanwhile is never touched.
    engine::animation::Sequence::Create(GetSceneObject())
        .AppendInterval(engine::animation::ClipPlayer::ClipLength(claimAnim))
        .OnComplete({this, &RewardGaugeUIItem::SetAsClaimed});
}

void RewardGaugeUIItem::SetAsClaimed() { Play(claimedAnim); }

void RewardGaugeUIItem::Play(const std::string& clip) {
    if (animation && !clip.empty()) animation->Play(clip);
}

// ---- GenericRewardGauge ---------------------------------------------------------------------

void GenericRewardGauge::Initialize(std::vector<RoadElementPtr> elements, int currentValue,
                                    int startValue) {
    _rewardGaugeItems = std::move(elements);
    // GetSliderProgress, GetNextMilestone, LastMilestone and the search in AnimateRoutine depend
    // on this ascending order.
    std::sort(_rewardGaugeItems.begin(), _rewardGaugeItems.end(),
              [](const RoadElementPtr& a, const RoadElementPtr& b) { return a->value < b->value; });
    _gaugeStartValue = startValue;
    // Old markers go first, or SetValue would run its claims on them; with the map empty it
    // records the value and updates fill and texts. InitializeItems follows because it compares
    // each milestone with the recorded value. The start value is stored earlier still, as the fill
    // is measured from it.
    ClearCurrentGaugeUIItems();
    SetValue(currentValue, false);
    InitializeItems(_rewardGaugeItems);
    SetCountText(currentValue, LastMilestone());
}

void GenericRewardGauge::ClearCurrentGaugeUIItems() {
    for (auto& [value, item] : _currencyMilestoneToUiItem)
        if (item) engine::Object::DestroyImmediate(&item->GetSceneObject());
    _currencyMilestoneToUiItem.clear();
}

void GenericRewardGauge::InitializeItems(const std::vector<RoadElementPtr>& elements) {
    const size_t count = elements.size();
    for (size_t i = 0; i < count; ++i) {
        const RoadElementPtr& element = elements[i];
        if (rewardGaugeUIItemTemplate) {
            engine::SceneObject& copy = engine::SceneObject::Instantiate(
                rewardGaugeUIItemTemplate->GetSceneObject(), rewardHolder.Get());
            copy.SetName(fmt::format("Milestone{}", element->value));
            copy.SetActive(true);
            auto* item = copy.GetComponent<RewardGaugeUIItem>();
            _currencyMilestoneToUiItem[element->value] = item;
            // Each marker stands at the end of an equal share: four milestones give 0.25, 0.5,
            // 0.75 and 1. GetSliderProgress must yield the same fractions at those milestones, or
            // the fill's edge would miss the markers.
            item->Set(element, float(i + 1) / float(count));
            if (_currentGaugeValue >= element->value) item->SetAsClaimed();
        }
    }
    // The slider already shows the current value's progress (SetValue ran before).
}

void GenericRewardGauge::SetValue(int gaugeValue, bool animateClaim) {
    ShowBubble(gaugeValue);
    for (auto& [milestone, item] : _currencyMilestoneToUiItem) {
        // The old value is excluded and the new one included: going from 10 to 30 over milestones
        // 10, 20, 30 and 40 claims 20 and 30. The old value is therefore replaced after the loop.
        if (milestone <= _currentGaugeValue || milestone > gaugeValue || !item) continue;
        if (animateClaim) {
            item->ClaimAnim();
        } else {
            item->SetAsClaimed();
        }
    }
    _currentGaugeValue = gaugeValue;
    if (slider) slider->SetNormalizedValue(GetSliderProgress(gaugeValue));
    SetCountText(gaugeValue, LastMilestone());
}

// The count text jumps to the target at once, while the bubble and the fill take the whole roll.
void GenericRewardGauge::SetValueAnimated(int targetValue, ReachedCallback onReached) {
    SetCountText(targetValue, LastMilestone());
    AnimateRoutine(targetValue, std::move(onReached));
}

engine::Routine GenericRewardGauge::AnimateRoutine(int targetValue, ReachedCallback onReached) {
    std::vector<RoadElementPtr> reached;
    reached.reserve(_rewardGaugeItems.size());
    // Both ends of the roll are fixed here, because ClaimUpTo changes _currentGaugeValue while the
    // loop runs.
    const float p0 = GetSliderProgress(_currentGaugeValue);
    const float p1 = GetSliderProgress(targetValue);
    const int c0 = _currentGaugeValue;
    const double dc = double(targetValue) - double(c0);
    // Every milestone above the start value is claimed once, in order, as the count passes it.
    size_t next =
        std::upper_bound(_rewardGaugeItems.begin(), _rewardGaugeItems.end(), c0,
                         [](int value, const RoadElementPtr& e) { return value < e->value; }) -
        _rewardGaugeItems.begin();
    // A duration of zero skips the loop and goes straight to the final state. Otherwise the first
    // pass shows the start value, and the share stays below 1, so the target itself is set after
    // the loop.
    for (double elapsed = 0; elapsed < sliderAnimTime; elapsed += engine::Clock::DeltaTime()) {
        const double share = elapsed / sliderAnimTime;
        // The default rounding mode takes halves to the even neighbour.
        const auto shown = static_cast<int64_t>(std::nearbyint(share * dc + c0));
        ShowBubble(shown);
        if (slider) slider->SetNormalizedValue(p0 + float(share) * (p1 - p0));
        next = ClaimUpTo(next, shown, reached);
        co_await engine::NextFrame{};
    }
    // The last frame may jump past milestones that no frame showed.
    ClaimUpTo(next, targetValue, reached);
    ShowBubble(targetValue);
    if (slider) slider->SetNormalizedValue(p1);
    // ClaimUpTo moves this value at milestones only, so it still has to be brought to the target.
    // The callback comes last and finds the gauge settled; its list is empty when no milestone was
    // passed, as when the value falls.
    _currentGaugeValue = targetValue;
    if (onReached) onReached(reached);
}

// Returns the index to resume from, so later frames do not claim the same milestone again. With
// milestones 10, 20 and 30, `next` 0 and `upTo` 25, it claims two and returns 2.
size_t GenericRewardGauge::ClaimUpTo(size_t next, int64_t upTo,
                                     std::vector<RoadElementPtr>& reached) {
    while (next < _rewardGaugeItems.size() && _rewardGaugeItems[next]->value <= upTo) {
        const RoadElementPtr& element = _rewardGaugeItems[next];
        // Equal milestones share one marker, which claims once.
        const bool firstOfValue = reached.empty() || reached.back()->value != element->value;
        const auto item = _currencyMilestoneToUiItem.find(element->value);
        if (firstOfValue && item != _currencyMilestoneToUiItem.end() && item->second)
            item->second->ClaimAnim();
        // The cast fits, since AnimateRoutine passes values that lie between two ints.
        _currentGaugeValue = static_cast<int>(upTo);
        reached.push_back(element);
        ++next;
    }
    return next;
}

// Finds the gap that holds the value and adds the filled part of it to the gaps before it. With
// start 0, milestones 10, 30 and 100 and value 20, the second gap is half done: (0.5 + 1) / 3 =
// 0.5. A milestone's own value ends its gap, so 30 gives 2/3.
float GenericRewardGauge::GetSliderProgress(int64_t value) const {
    const size_t count = _rewardGaugeItems.size();
    int64_t previous = _gaugeStartValue;
    for (size_t i = 0; i < count; ++i) {
        if (previous == -1) continue;
        const int64_t milestone = _rewardGaugeItems[i]->value;
        if (milestone >= value) {
            // A gap of no length is complete as soon as it is reached.
            const double within = milestone == previous
                                      ? 1.0
                                      : double(value - previous) / double(milestone - previous);
            return static_cast<float>((within + double(i)) / double(count));
        }
        previous = milestone;
    }
    // Reached for values past the last milestone, and for an empty list, where the start value
    // alone decides between an empty and a full gauge.
    return previous > value ? 0.f : 1.f;
}

// The first hit is the nearest one because the list is sorted. A milestone equal to `value` counts
// as reached.
RoadElementPtr GenericRewardGauge::GetNextMilestone(int value) const {
    for (const RoadElementPtr& element : _rewardGaugeItems)
        if (element->value > value) return element;
    return nullptr;
}

void GenericRewardGauge::SetCountText(int value, int64_t total) {
    if (rewardCountText) rewardCountText->SetText(fmt::format("{}/{}", value, total));
}

// _shownBubble starts at INT64_MIN, which no int value equals, so the first call writes the text.
void GenericRewardGauge::ShowBubble(int64_t value) {
    // The text changes only when the number does, so a roll formats a few times, not each frame.
    if (value == _shownBubble && bubbleText) return;
    _shownBubble = value;
    if (bubbleText) bubbleText->SetText(fmt::format("{}", value));
}

int64_t GenericRewardGauge::LastMilestone() const {
    return _rewardGaugeItems.empty() ? 0 : _rewardGaugeItems.back()->value;
}

// ---- SplitRewardGaugeView -------------------------------------------------------------------

void SplitRewardGaugeView::Awake() { gaugeSprites.insert(gaugeSprites.begin(), std::string()); }

// Keeps its own copy of the road. The result of UpdateSplitGauge is not needed here, since sprites
// and markers are set up whether or not the index moved.
void SplitRewardGaugeView::Initialize(const GaugeRewardRoad& road, int currentValue) {
    _gaugeRewardRoad = road;
    UpdateSplitGauge(currentValue);
    UpdateGaugeColors(_splitGaugeIndex);
    if (genericRewardGauge)
        genericRewardGauge->Initialize(_splitGauge.roadElements, currentValue,
                                       static_cast<int>(_splitGauge.startMilestone));
}

bool SplitRewardGaugeView::SetValue(int gaugeValue) {
    // A new split builds the gauge afresh at the new value, so milestones it already covers appear
    // claimed without their clip. The markers must exist before SpawnRewardsAnimated can scale
    // them.
    if (UpdateSplitGauge(gaugeValue)) {
        if (genericRewardGauge)
            genericRewardGauge->Initialize(_splitGauge.roadElements, gaugeValue,
                                           static_cast<int>(_splitGauge.startMilestone));
        UpdateGaugeColors(_splitGaugeIndex);
        SpawnRewardsAnimated();
        if (selfAnimation && !changeSplitAnimationName.empty())
            selfAnimation->Play(changeSplitAnimationName);
        return true;
    }
    if (genericRewardGauge) genericRewardGauge->SetValue(gaugeValue, true);
    return false;
}

bool SplitRewardGaugeView::UpdateSplitGauge(int value) {
    if (!_gaugeRewardRoad) return false;
    const int previous = _splitGaugeIndex;
    _splitGaugeIndex = _gaugeRewardRoad->GetSplitGaugeIndexFromValue(value);
    _splitGauge = _gaugeRewardRoad->GetSplitGaugeFromValue(value);
    return previous != _splitGaugeIndex;
}

const std::string& SplitRewardGaugeView::GetGaugeSpriteByIndex(int index) const {
    const int count = static_cast<int>(gaugeSprites.size());
    if (count == 0) throw std::logic_error("gaugeSprites list is empty");
    if (index < count) return gaugeSprites[std::max(index, 0)];
    // The clamp keeps the remainder from dividing by zero and the loop inside the list. With 4
    // entries and a loopSize of 2, indexes 4, 5 and 6 give entries 2, 3 and 2.
    const int loop = std::clamp(loopSize, 1, count);
    return gaugeSprites[(count - loop) + (index - count) % loop];
}

// The fill is one entry ahead of the background, so the fill of one split becomes the background
// of the next: with sprites A and B behind the empty entry, split 0 fills with A, and split 1
// fills with B over A.
void SplitRewardGaugeView::UpdateGaugeColors(int split) {
    const std::string& background = GetGaugeSpriteByIndex(split);
    if (gaugeBackgroundImage) {
        gaugeBackgroundImage->SetSprite(background);
        gaugeBackgroundImage->GetSceneObject().SetActive(!background.empty());
    }
    if (gaugeFillImage) gaugeFillImage->SetSprite(GetGaugeSpriteByIndex(split + 1));
}

void SplitRewardGaugeView::SpawnRewardsAnimated() {
    if (!genericRewardGauge) return;
    float delay = 0;
    for (const auto& [milestone, item] : genericRewardGauge->CurrencyMilestoneToUiItem()) {
        if (!item) continue;
        engine::Transform& transform = item->GetTransform();
        transform.SetLocalScale({0, 0, 0});
        auto pop =
            engine::animation::Tweens::LocalScale(transform, {1, 1, 1}, spawnRewardItemDuration);
        pop.SetEase(engine::animation::Ease::OutBack);
        // The tween's own start step is moved into the wrapper and run first; replacing it
        // outright would lose it. The sound thus comes as each pop starts, not when the sequence
        // is built.
        pop.start = [start = std::move(pop.start)] {
            if (start) start();
            if (auto* sounds = RunningManager<uiflow::SoundManager>())
                sounds->PlayIconSpawn2Sound();
        };
        auto sequence = engine::animation::Sequence::Create(item->GetSceneObject());
        if (delay > 0) sequence.AppendInterval(delay);
        sequence.Append(std::move(pop));
        delay += spawnRewardDelay;
    }
}

// The objects stay active at zero scale, and SpawnRewardsAnimated brings them back to full size.
void SplitRewardGaugeView::HideRewards() {
    if (!genericRewardGauge) return;
    for (const auto& [milestone, item] : genericRewardGauge->CurrencyMilestoneToUiItem())
        if (item) item->GetTransform().SetLocalScale({0, 0, 0});
}

// ---- Registration ---------------------------------------------------------------------------

REGISTER_TYPE(RewardGaugeUIItem, engine::Behaviour) {
    using R = RewardGaugeUIItem;
    type.Field("resourceDisplayer", &R::resourceDisplayer, engine::Optional);
    type.Field("currencyNotchCountText", &R::currencyNotchCountText, engine::Optional);
    type.Field("animation", &R::animation, engine::Optional);
    type.Field("idleAnim", &R::idleAnim);
    type.Field("claimAnim", &R::claimAnim);
    type.Field("claimedAnim", &R::claimedAnim);
    type.Field("rectTransform", &R::rectTransform, engine::Optional);
}

REGISTER_TYPE(GenericRewardGauge, engine::Behaviour) {
    using G = GenericRewardGauge;
    type.Field("sliderAnimTime", &G::sliderAnimTime);
    type.Field("slider", &G::slider, engine::Optional);
    type.Field("rewardHolder", &G::rewardHolder, engine::Optional);
    type.Field("rewardGaugeUIItemTemplate", &G::rewardGaugeUIItemTemplate, engine::Optional);
    type.Field("bubbleText", &G::bubbleText, engine::Optional);
    type.Field("rewardCountText", &G::rewardCountText, engine::Optional);
    // The milestone list and the marker map are not registered; Initialize fills them at run time.
    type.Field("_currentGaugeValue", &G::_currentGaugeValue);
    type.Field("_gaugeStartValue", &G::_gaugeStartValue);
}

REGISTER_TYPE(SplitRewardGaugeView, engine::Behaviour) {
    using S = SplitRewardGaugeView;
    type.Field("genericRewardGauge", &S::genericRewardGauge, engine::Optional);
    type.Field("gaugeBackgroundImage", &S::gaugeBackgroundImage, engine::Optional);
    type.Field("gaugeFillImage", &S::gaugeFillImage, engine::Optional);
    type.Field("gaugeSprites", &S::gaugeSprites);
    type.Field("loopSize", &S::loopSize);
    type.Field("changeSplitAnimationClip", &S::changeSplitAnimationClip);
    type.Field("changeSplitAnimationName", &S::changeSplitAnimationName);
    type.Field("spawnRewardDelay", &S::spawnRewardDelay);
    type.Field("spawnRewardItemDuration", &S::spawnRewardItemDuration);
    type.Field("selfAnimation", &S::selfAnimation, engine::Optional);
    type.Field("_splitGaugeIndex", &S::_splitGaugeIndex);
}

}  // namespace game::ui
