/*
 * Places a road's rewards along a currency gauge and changes their states as the gauge fills. A
 * fill first gives the gauge its steps, because row positions are read back from it as ratios, and
 * then records each row under its road element so that later calls can find it. The value can
 * jump, run as one timed fill watched by a routine, or run as a sequence that stops at each
 * milestone. The upright road takes its rows from pools and keeps its last reward in a fixed
 * widget; the squad road also marks the reward being worked toward.
 */
#include "events_screens/ui/gauge_reward_container_ui.h"

#include <algorithm>
#include <chrono>

#include "core/managers/game_manager.h"
#include "core/utilities/string_extensions.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/slider.h"
#include "events_screens/ui/event_reward_ui.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "liveevents/core/live_event.h"
#include "rewards/widgets/gauge_widgets.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/widgets/button_press_animations.h"

namespace game::events {

namespace {

// A stepped fill spends 0.5 + 0.7 = 1.2 seconds on each milestone and 0.5 more on the closing
// stretch, so a fill past two milestones lasts 2.9 seconds.
constexpr float kStepFillSeconds = 0.5f;
constexpr float kStepPauseSeconds = 0.7f;
constexpr double kEndOfFillWaitSeconds = 0.2;

// Sorts a copy in ascending order, which lets Initialize take the last step as the gauge's
// maximum.
std::vector<int64_t> SortedSteps(const GaugeRewardRoad& road) {
    std::vector<int64_t> steps = road.GetStepsValues();
    std::sort(steps.begin(), steps.end());
    return steps;
}

// A road without a linked currency counts as 0.
int64_t RoadCurrencyValue(const GaugeRewardRoad& road) {
    const Currency* currency = road.LinkedCurrency();
    return currency ? currency->CurrentValue() : 0;
}

}  // namespace

ResourcePtr GaugeRewardContainerUI::DebugReward::GetInventoryResource() const {
    return InventoryResourceFactory::ResourceFromResourceId(resourceId, quantity);
}

// ---- Building ----------------------------------------------------------------------------------

void GaugeRewardContainerUI::Initialize(const GaugeRewardRoad& road, int32_t currentValue,
                                        const std::string& currencySprite) {
    // The order matters: the steps and `_maxCurrency` must be set before the rows are made, since
    // the rows take their positions from the first and the choice of bar from the second. A road
    // without steps gets a maximum of 0.
    std::vector<int64_t> steps = SortedSteps(road);
    _maxCurrency = steps.empty() ? 0 : steps.back();
    if (currencyGaugeUI) {
        currencyGaugeUI->SetGaugeSteps(steps);
        // The gauge shows the value of the road's linked currency; `currentValue` only decides the
        // states of the rows.
        currencyGaugeUI->UpdateGaugeInstantNonLinear(RoadCurrencyValue(road), _maxCurrency);
    }
    // The old rows go first, so that a second call does not leave two sets on the gauge.
    DestroyRewards();
    InstantiateRewards(road.RewardElements(), currentValue, currencySprite);
    if (bubbleCurrencyImage && !currencySprite.empty())
        bubbleCurrencyImage->SetSprite(currencySprite);
    _isInitialized = true;
}

// These rows are instantiated copies and not pooled ones, so their scene objects are destroyed.
// The map is cleared afterwards so that no entry is left pointing to a destroyed row.
void GaugeRewardContainerUI::DestroyRewards() {
    for (const auto& [element, row] : _rewardPrefabContainer)
        if (row) engine::Object::Destroy(&row->GetSceneObject());
    _rewardPrefabContainer.clear();
}

// The sideways gauge runs along the width of the rows' parent. Without a parent the length is 0
// and the positions computed from it all become 0.
float GaugeRewardContainerUI::GaugeLength() const {
    return rewardParents ? rewardParents->Size().x : 0;
}

// Only x is changed; y stays as the template laid it out.
void GaugeRewardContainerUI::PlaceReward(EventRewardUI& reward, float position) const {
    if (engine::ui::RectTransform* rect = reward.OwnRectTransform())
        rect->SetAnchoredPosition({position, rect->AnchoredPosition().y});
}

// Throws without a template, because a reference must be returned.
EventRewardUI& GaugeRewardContainerUI::CreateReward(float position) {
    if (!eventRewardUIPrefab)
        throw std::logic_error("GaugeRewardContainerUI: no reward row template");
    engine::SceneObject& copy = engine::SceneObject::Instantiate(
        eventRewardUIPrefab->GetSceneObject(), rewardParents.Get());
    // Activated explicitly, so a template that is kept inactive still gives a visible row.
    copy.SetActive(true);
    // The template is itself an EventRewardUI, so its copy carries the component and the pointer
    // is not tested.
    EventRewardUI& reward = *copy.GetComponent<EventRewardUI>();
    PlaceReward(reward, position);
    return reward;
}

void GaugeRewardContainerUI::InstantiateRewards(const std::vector<RoadElementPtr>& elements,
                                                int32_t currentValue,
                                                const std::string& currencySprite) {
    for (const RoadElementPtr& element : elements) {
        // The ratio comes from the gauge's steps and not from value divided by maximum, so a row
        // lines up with the gauge's own scale. A ratio of 0.5 on a parent 600 wide gives position
        // 300. Without a gauge the ratio is 0.
        const float ratio =
            currencyGaugeUI ? currencyGaugeUI->GetRatioFromGaugeSteps(element->value) : 0;
        EventRewardUI& reward = CreateReward(ratio * GaugeLength());
        reward.GetSceneObject().SetName(element->resourceId + "x" +
                                        std::to_string(element->resourceQuantity));
        // Reaching the value exactly is enough: a reward at 100 is Default at 99 and Done at 100.
        reward.SetRewardUI({.RewardId = element->resourceId,
                            .StateName = currentValue < element->value
                                             ? EventRewardUI::DEFAULT_STATE
                                             : EventRewardUI::DONE_STATE,
                            .RewardQuantity = element->resourceQuantity,
                            .Level = 0,
                            .RequiredCurrency = element->value,
                            .RequiredCurrencySprite = currencySprite,
                            .ShortenRequiredCurrency = false});
        _rewardPrefabContainer[element] = &reward;
        // The reward at the maximum gets no bar. With steps 100, 200 and 300, the first two rows
        // have one and the row at 300 does not.
        reward.SetBarActive(element->value < _maxCurrency);
    }
}

// ---- States ------------------------------------------------------------------------------------

void GaugeRewardContainerUI::UpdateGaugeRewardsInstant(int32_t currentValue) {
    // The cast selects the 64-bit overload; without it this method would call itself without end.
    UpdateGaugeRewardsInstant(int64_t(currentValue));
}

void GaugeRewardContainerUI::UpdateGaugeRewardsInstant(int64_t currentValue) {
    // Sets every row again from the value alone, so a row left in the Win state by an animation
    // becomes Default or Done.
    for (const auto& [element, row] : _rewardPrefabContainer) {
        if (!row) continue;
        row->SetState(currentValue < element->value ? EventRewardUI::DEFAULT_STATE
                                                    : EventRewardUI::DONE_STATE);
    }
    SetValue(currentValue);
}

// Moves the gauge only; the states of the rows stay as they are.
void GaugeRewardContainerUI::SetValue(int64_t value) {
    if (currencyGaugeUI) currencyGaugeUI->UpdateGaugeInstantNonLinear(value, _maxCurrency);
}

// Marks the rewards strictly between the two values as won, without moving the gauge. From 100 to
// 300, a reward at 200 gets the Win state, while rewards at 100 and 300 keep theirs.
void GaugeRewardContainerUI::AnimateRewardsInstant(int64_t initialValue, int64_t currentValue) {
    std::vector<RoadElementPtr> above;
    for (const auto& [element, row] : _rewardPrefabContainer)
        if (element->value > initialValue) above.push_back(element);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if ((*it)->value < currentValue) SetRewardState(*it, EventRewardUI::WIN_STATE);
}

// An element without a row is ignored here, unlike in the stepped fill, which throws for it.
void GaugeRewardContainerUI::SetRewardState(const RoadElementPtr& element,
                                            const std::string& stateName) {
    if (EventRewardUI* row = RewardFor(element)) row->SetState(stateName);
}

// Gives null for an element that has no entry. Rows are found by the element pointer they were
// filled with, so pass elements of the road that built them.
EventRewardUI* GaugeRewardContainerUI::RewardFor(const RoadElementPtr& element) const {
    const auto found = _rewardPrefabContainer.find(element);
    return found == _rewardPrefabContainer.end() ? nullptr : found->second.Get();
}

// ---- Timed fill --------------------------------------------------------------------------------

void GaugeRewardContainerUI::AnimateCurrency(int64_t initialValue, int64_t amountToAdd,
                                             float duration) {
    // The gauge must be started before the routine, whose loop runs only while the gauge reports
    // that it is updating. The gauge takes the target first and the start second: adding 50 to 100
    // passes 150, then 100.
    if (currencyGaugeUI)
        currencyGaugeUI->UpdateGaugeNonLinearTimed(initialValue + amountToAdd, initialValue,
                                                   _maxCurrency, duration);
    // Stops the previous routine before it is replaced, so that two of them do not mark rows and
    // report the end side by side.
    _animateRewards.Stop();
    _animateRewards = AnimateRewards(initialValue);
}

// Gives the Win state to pending rewards that the moving gauge has gone past and drops them from
// the list, so each one is set only once. Without a gauge the reached value is 0, and a reward
// with a value of 0 or more stays pending.
void GaugeRewardContainerUI::MarkPassed(std::vector<RoadElementPtr>& pending) {
    const int64_t reached = currencyGaugeUI ? currencyGaugeUI->GaugeLongValueInProgress() : 0;
    // Walks backward because erasing shifts only the entries behind the current one, which have
    // already been visited. The test before the decrement ends the loop at 0 without the unsigned
    // index wrapping around.
    for (size_t i = pending.size(); i-- > 0;) {
        if (pending[i]->value >= reached) continue;
        SetRewardState(pending[i], EventRewardUI::WIN_STATE);
        pending.erase(pending.begin() + std::ptrdiff_t(i));
    }
}

// Follows a fill that AnimateCurrency has already started and checks it once per frame. Rewards at
// or below the initial value are never pending, so they keep their state.
engine::Routine GaugeRewardContainerUI::AnimateRewards(int64_t initialValue) {
    std::vector<RoadElementPtr> pending;
    for (const auto& [element, row] : _rewardPrefabContainer)
        if (element->value > initialValue) pending.push_back(element);
    while (currencyGaugeUI && currencyGaugeUI->IsUpdating() && !pending.empty()) {
        MarkPassed(pending);
        co_await engine::NextFrame{};
    }
    // The gauge can pass more rewards between the loop's last check and its end, so one more pass
    // is made after the loop.
    MarkPassed(pending);
    // Leaves the finished gauge on show for 0.2 seconds before the end is reported.
    co_await engine::WaitSeconds(std::chrono::duration<double>(kEndOfFillWaitSeconds));
    if (onCurrencyAnimationEnd) onCurrencyAnimationEnd();
}

// ---- Stepped fill ------------------------------------------------------------------------------

engine::animation::Tweener GaugeRewardContainerUI::GaugeTween(int64_t startValue, int64_t endValue,
                                                              float duration) {
    // Both ratios are worked out when the tween is built, not when it plays, so the gauge must
    // already have its steps. Changing the steps afterwards does not move the ends of the tween.
    const float from = currencyGaugeUI ? currencyGaugeUI->GetRatioFromGaugeSteps(startValue) : 0;
    const float to = currencyGaugeUI ? currencyGaugeUI->GetRatioFromGaugeSteps(endValue) : 0;
    // The callbacks hold the slider as a Ref and test it on every call, because the tween can
    // still be running when the slider is gone.
    engine::Ref<engine::ui::Slider> slider = currencyGaugeUI ? currencyGaugeUI->Slider() : nullptr;
    engine::animation::Tweener tween;
    tween.duration = duration;
    // Puts the slider at the start of this stretch, wherever it stood before.
    tween.start = [slider, from] {
        if (slider) slider->SetNormalizedValue(from);
    };
    // Interpolates in slider ratios and not in currency: from 0.2 to 0.6, an eased value of 0.5
    // gives 0.4.
    tween.apply = [slider, from, to](float eased) {
        if (slider) slider->SetNormalizedValue(from + (to - from) * eased);
    };
    return tween;
}

// One unbroken stretch that moves the slider only; the states of the rows are left to the caller.
engine::animation::Sequence GaugeRewardContainerUI::AnimateGauge(int64_t startValue,
                                                                 int64_t endValue, float duration) {
    auto sequence = engine::animation::Sequence::Create(*this);
    sequence.Append(GaugeTween(startValue, endValue, duration));
    return sequence;
}

engine::animation::Sequence GaugeRewardContainerUI::AnimateCurrency(int64_t startValue,
                                                                    int64_t endValue,
                                                                    const GaugeRewardRoad& road) {
    // Takes the gauge and the rows back to the starting value as soon as the sequence is built, so
    // milestones ahead stand at Default before they are won.
    UpdateGaugeRewardsInstant(startValue);
    auto sequence = engine::animation::Sequence::Create(*this);
    int64_t from = startValue;
    // Each pass fills up to one milestone, marks it won and pauses. From 50 to 250 with milestones
    // at 100 and 200, the stretches are 50 to 100, 100 to 200 and, after the loop, 200 to 250. The
    // milestones are taken in the order the road returns them.
    for (const RoadElementPtr& milestone : road.GetRewardElementsInRange(startValue, endValue)) {
        sequence.Append(GaugeTween(from, milestone->value, kStepFillSeconds));
        // The milestone's address serves as the key, which gives each milestone a callback of its
        // own under the same owner. The lambda keeps its own copy of the element pointer for the
        // moment it runs.
        sequence.AppendCallback(
            engine::Callback<void()>(this, engine::CallbackKey(milestone.get()), [this, milestone] {
                // The row is looked up when the callback runs, not when the sequence is built, so
                // a missing row throws during playback.
                EventRewardUI* row = RewardFor(milestone);
                if (!row)
                    throw std::out_of_range("GaugeRewardContainerUI: the milestone " +
                                            std::to_string(milestone->value) +
                                            " has no row; fill the road the rows were built from");
                row->SetState(EventRewardUI::WIN_STATE);
            }));
        sequence.AppendInterval(kStepPauseSeconds);
        from = milestone->value;
    }
    // Covers what is left after the last milestone, or the whole way when there was none. It takes
    // its 0.5 seconds even when the last milestone is exactly the end value.
    sequence.Append(GaugeTween(from, endValue, kStepFillSeconds));
    return sequence;
}

// ---- Editor trial ------------------------------------------------------------------------------

void GaugeRewardContainerUI::PlaceDebugRewards() {
    // Without a gauge there are no ratios to place rows by, so nothing is built.
    if (!currencyGaugeUI) return;
    currencyGaugeUI->SetTestValues(float(debugCurrentCurrency), float(debugMaxCurrency));
    std::vector<int64_t> steps;
    for (const DebugReward& reward : debugRewards) steps.push_back(reward.currencyNeeded);
    // The steps are sorted for the gauge, while the rows below are made in the order the debug
    // list has them.
    std::sort(steps.begin(), steps.end());
    currencyGaugeUI->SetGaugeSteps(steps);
    currencyGaugeUI->UpdateGaugeInstantNonLinear(int64_t(debugCurrentCurrency),
                                                 int64_t(debugMaxCurrency));
    for (const DebugReward& debug : debugRewards) {
        EventRewardUI& reward = CreateReward(
            currencyGaugeUI->GetRatioFromGaugeSteps(int64_t(debug.currencyNeeded)) * GaugeLength());
        // These rows are not entered in `_rewardPrefabContainer`, so RewardFor does not find them.
        reward.SetRewardUI({.RewardId = debug.resourceId,
                            .StateName = debugCurrentCurrency < debug.currencyNeeded
                                             ? EventRewardUI::DEFAULT_STATE
                                             : EventRewardUI::DONE_STATE,
                            .RewardQuantity = debug.quantity,
                            .RequiredCurrency = debug.currencyNeeded});
    }
}

// ---- The upright road --------------------------------------------------------------------------

float VerticalGaugeRewardContainerUI::GaugeLength() const {
    // The upright gauge runs along the parent's height instead of its width.
    return rewardParents ? rewardParents->Size().y : 0;
}

// Sets x to 0, where the sideways version keeps the template's own offset on the other axis.
void VerticalGaugeRewardContainerUI::PlaceReward(EventRewardUI& reward, float position) const {
    if (engine::ui::RectTransform* rect = reward.OwnRectTransform())
        rect->SetAnchoredPosition({0, position});
}

// Stores the event before the null test, so a null event also clears the one that
// OnBestRewardClicked reads. The rest runs in a fixed order: steps, maximum and gauge first, then
// the pools, the best reward and the rows.
void VerticalGaugeRewardContainerUI::Initialize(
    const std::shared_ptr<liveevents::ACommunityEvent>& communityEvent) {
    _aCommunityEvent = communityEvent;
    if (!communityEvent) return;
    const int64_t value = communityEvent->GetCommunityProgressionValue();
    const auto road = communityEvent->GaugeRewardRoad();
    std::vector<int64_t> steps = road ? road->GetStepsValues() : std::vector<int64_t>{};
    if (currencyGaugeUI) currencyGaugeUI->SetGaugeSteps(steps);
    // The steps are not sorted here, so the maximum is searched for instead of being read from the
    // end.
    _maxCurrency = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    if (currencyGaugeUI) currencyGaugeUI->UpdateGaugeInstantNonLinear(value, _maxCurrency);

    // Each pool is made once, when its template is set, and serves later fills too.
    if (!_rewardPool && eventRewardUIPrefab)
        _rewardPool = std::make_unique<pool::ComponentObjectPool<EventRewardUI>>(
            eventRewardUIPrefab->GetSceneObject(), nullptr);
    if (!_multiplierRewardPool && multiplierEventRewardPrefab)
        _multiplierRewardPool = std::make_unique<pool::ComponentObjectPool<EventRewardUI>>(
            multiplierEventRewardPrefab->GetSceneObject(), nullptr);

    const std::vector<RoadElementPtr> elements =
        road ? road->RewardElements() : std::vector<RoadElementPtr>{};
    // The last element is taken as the best reward. It gets the fixed widget instead of a pooled
    // row, and is entered in the map so that state changes reach it as well. No state name is
    // passed here; UpdateBestReward sets the state just below.
    if (!elements.empty() && bestRewardUI) {
        _rewardPrefabContainer[elements.back()] = bestRewardUI;
        bestRewardUI->SetRewardUI({.RewardId = elements.back()->resourceId,
                                   .RewardQuantity = elements.back()->resourceQuantity,
                                   .RequiredCurrency = elements.back()->value,
                                   .ShortenRequiredCurrency = true});
    }
    UpdateBestReward(value);
    BuildRows(elements, value);
    // The button's callback holds a Ref and tests it, since it may be called after this widget is
    // gone.
    if (punchScaleButton)
        punchScaleButton->Init(
            [ref = engine::Ref(this)] {
                if (ref) ref->OnBestRewardClicked();
            },
            ui::ActionTriggerMode::OnPunch);
    _isInitialized = true;
}

void VerticalGaugeRewardContainerUI::BuildRows(const std::vector<RoadElementPtr>& elements,
                                               int64_t value) {
    // The last element belongs to the best-reward widget, so a road of one element needs no rows.
    // The test also keeps an empty list away from the loop.
    if (elements.size() < 2) return;
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const RoadElementPtr& element = elements[i];
        const ResourcePtr reward = element->GetReward();
        const bool multiplier =
            dynamic_cast<const MultiplierInventoryResource*>(reward.get()) != nullptr;
        // A multiplier reward uses its own template when there is one and the ordinary pool
        // otherwise. If the chosen pool is missing too, the element is skipped and gets no row.
        auto* pool =
            multiplier && _multiplierRewardPool ? _multiplierRewardPool.get() : _rewardPool.get();
        if (!pool) continue;
        EventRewardUI& row = pool->Get(rewardParents.Get());
        // A pooled row may come back at an old place among its siblings; moving it last keeps the
        // rows in road order.
        row.GetTransform().SetAsLastSibling();
        const float ratio =
            currencyGaugeUI ? currencyGaugeUI->GetRatioFromGaugeSteps(element->value) : 0;
        PlaceReward(row, ratio * GaugeLength());
        std::string shownId = element->resourceId;
        std::string state = EventRewardUI::DONE_STATE;
        // An emoji, skin or coach icon that is not reached yet is shown under its id with the
        // hidden suffix; once reached it appears under its plain id. The object name below uses
        // the plain id in both cases.
        if (value < element->value) {
            state = EventRewardUI::DEFAULT_STATE;
            const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(
                element->resourceId, element->resourceQuantity);
            const IInventoryResource* raw = resource.get();
            if (dynamic_cast<const EmojiInventoryResource*>(raw) ||
                dynamic_cast<const SkinInventoryResource*>(raw) ||
                dynamic_cast<const CoachIconInventoryResource*>(raw))
                shownId += HIDDEN_STATE_SUFFIX;
        }
        row.GetSceneObject().SetName(element->resourceId + "x" +
                                     std::to_string(element->resourceQuantity));
        row.SetRewardUI({.RewardId = shownId,
                         .StateName = state,
                         .RewardQuantity = element->resourceQuantity,
                         .RequiredCurrency = element->value,
                         .ShortenRequiredCurrency = true});
        _rewardPrefabContainer[element] = &row;
    }
}

// The state is Done from the maximum on: with a maximum of 500, 499 gives Default and 500 gives
// Done. The text written here replaces the one that SetRewardUI set in Initialize, so this call
// has to come after it.
void VerticalGaugeRewardContainerUI::UpdateBestReward(int64_t value) {
    if (!bestRewardUI) return;
    bestRewardUI->SetState(value < _maxCurrency ? EventRewardUI::DEFAULT_STATE
                                                : EventRewardUI::DONE_STATE);
    bestRewardUI->SetRequiredCurrency(utils::StringExtensions::Humanize(_maxCurrency));
}

void VerticalGaugeRewardContainerUI::OnBestRewardClicked() {
    const auto road = _aCommunityEvent ? _aCommunityEvent->GaugeRewardRoad() : nullptr;
    if (!road || road->RewardElements().empty()) {
        pellwick::logging::ZemLog::Error("VerticalGaugeRewardContainerUI",
                                         "Reward element list is null or empty, this should not "
                                         "happen");
        return;
    }
    // At the maximum the reward is already reached and no tip opens. The sound comes after the
    // tests, so a click without effect is silent.
    if (_aCommunityEvent->GetCommunityProgressionValue() >= _maxCurrency) return;
    if (!bestRewardUI) return;
    if (GameManager* game = GameManager::Instance())
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayUISelectSound();
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = 400;
    // The tip is anchored to the best-reward widget and shows the translation of the reward's
    // hidden id, the same suffix that BuildRows uses.
    uiflow::TooltipHelper::LaunchTip(
        uiflow::TooltipData(uiflow::Localize::Translate(road->RewardElements().back()->resourceId +
                                                        HIDDEN_STATE_SUFFIX),
                            "", bestRewardUI->OwnRectTransform(), display));
}

// Releases the pooled rows only; the best-reward widget is no pool's row and stays in place.
void VerticalGaugeRewardContainerUI::ResetRewards() {
    if (_rewardPool) _rewardPool->ReleaseAll();
    if (_multiplierRewardPool) _multiplierRewardPool->ReleaseAll();
}

void VerticalGaugeRewardContainerUI::ResetRewardsUIState() {
    // "Not Done" with its blank names no state: each machine shows its first one.
    for (const auto& [element, row] : _rewardPrefabContainer)
        if (row) row->SetState("Not Done");
}

// ---- The squad road ----------------------------------------------------------------------------

int32_t SquadGaugeRewardContainerUI::CurrentRewardIndex(const std::vector<RoadElementPtr>& elements,
                                                        int64_t value) {
    // Gives the index of the reward being worked toward, or -1 when there is none. The elements
    // must be in ascending order of value. With 100, 200 and 300, a value of 50 gives 0, 150 gives
    // 1, 200 gives 2, and 300 or more gives -1.
    if (elements.empty()) return -1;
    if (value < elements.front()->value) return 0;
    if (value > elements.back()->value) return -1;
    // The ranges include their lower end and exclude the upper one, so a value that sits exactly
    // on a reward points to the next.
    for (size_t i = 1; i < elements.size(); ++i)
        if (elements[i - 1]->value <= value && value < elements[i]->value) return int32_t(i);
    return -1;
}

void SquadGaugeRewardContainerUI::InstantiateRewards(const std::vector<RoadElementPtr>& elements,
                                                     int32_t currentValue,
                                                     const std::string& currencySprite) {
    const int32_t current = CurrentRewardIndex(elements, currentValue);
    for (size_t i = 0; i < elements.size(); ++i) {
        const RoadElementPtr& element = elements[i];
        float position =
            (currencyGaugeUI ? currencyGaugeUI->GetRatioFromGaugeSteps(element->value) : 0) *
            GaugeLength();
        // Only the last row is pulled back from its place on the gauge. At ratio 1 on a length of
        // 600, an offset of 40 puts it at 560.
        if (i + 1 == elements.size()) position -= lastRewardOffset;
        EventRewardUI& reward = CreateReward(position);
        reward.GetSceneObject().SetName(element->resourceId + "x" +
                                        std::to_string(element->resourceQuantity));
        // The current reward is tested first because it is also not reached yet and would
        // otherwise become NotDone. A value of 150 on 100, 200 and 300 gives Done, Current and
        // NotDone.
        const char* state = int32_t(i) == current           ? EventRewardUI::CURRENT_STATE
                            : currentValue < element->value ? EventRewardUI::NOT_DONE_STATE
                                                            : EventRewardUI::DONE_STATE;
        reward.SetRewardUI({.RewardId = element->resourceId,
                            .StateName = state,
                            .RewardQuantity = element->resourceQuantity,
                            .RequiredCurrency = element->value,
                            .RequiredCurrencySprite = currencySprite});
        _rewardPrefabContainer[element] = &reward;
    }
}

// ---- Registration ------------------------------------------------------------------------------

REGISTER_TYPE(GaugeRewardContainerUI::DebugReward) {
    type.Field("resourceId", &GaugeRewardContainerUI::DebugReward::resourceId);
    type.Field("quantity", &GaugeRewardContainerUI::DebugReward::quantity);
    type.Field("currencyNeeded", &GaugeRewardContainerUI::DebugReward::currencyNeeded);
}

// The parent, the gauge and the row template are registered without the Optional mark, unlike the
// bubble image and the debug values.
REGISTER_TYPE(GaugeRewardContainerUI, engine::Behaviour) {
    type.FullName("GameEvents.UI.GaugeRewardContainerUI");
    type.Field("rewardParents", &GaugeRewardContainerUI::rewardParents);
    type.Field("currencyGaugeUI", &GaugeRewardContainerUI::currencyGaugeUI);
    type.Field("eventRewardUIPrefab", &GaugeRewardContainerUI::eventRewardUIPrefab);
    type.Field("bubbleCurrencyImage", &GaugeRewardContainerUI::bubbleCurrencyImage,
               engine::Optional);
    type.Field("debugRewards", &GaugeRewardContainerUI::debugRewards, engine::Optional);
    type.Field("debugMaxCurrency", &GaugeRewardContainerUI::debugMaxCurrency, engine::Optional);
    type.Field("debugCurrentCurrency", &GaugeRewardContainerUI::debugCurrentCurrency,
               engine::Optional);
    type.Method("PlaceDebugRewards", &GaugeRewardContainerUI::PlaceDebugRewards);
}

// Registered under GaugeRewardContainerUI, so only the members that the upright road adds are
// listed here.
REGISTER_TYPE(VerticalGaugeRewardContainerUI, GaugeRewardContainerUI) {
    type.FullName("GameEvents.UI.VerticalGaugeRewardContainerUI");
    type.Field("bestRewardUI", &VerticalGaugeRewardContainerUI::bestRewardUI);
    type.Field("punchScaleButton", &VerticalGaugeRewardContainerUI::punchScaleButton,
               engine::Optional);
    type.Field("multiplierEventRewardPrefab",
               &VerticalGaugeRewardContainerUI::multiplierEventRewardPrefab, engine::Optional);
    type.Method("OnBestRewardClicked", &VerticalGaugeRewardContainerUI::OnBestRewardClicked);
}

REGISTER_TYPE(SquadGaugeRewardContainerUI, GaugeRewardContainerUI) {
    type.FullName("GameEvents.UI.SquadGaugeRewardContainerUI");
    type.Field("lastRewardOffset", &SquadGaugeRewardContainerUI::lastRewardOffset,
               engine::Optional);
}

}  // namespace game::events
