/*
 * Draws one section of the mountain quest's reward gauge and plays the climb when footprints are
 * gained. Setup picks the section, builds the milestone views and files them by milestone value.
 * RampUp then sends off a flight of icons, and each landing moves the slider and unlocks the
 * milestones it passes, until OnFlightEnd and EndRampUp close the climb. Rewards passed on the way
 * gather in _climbRewards and go to the inventory only in EndRampUp. Setup has to come before
 * RampUp, because the climb reads the section and the views that Setup stored.
 */
#include "events_screens/mountainquest/mountain_quest_gauge.h"

#include <algorithm>
#include <cmath>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/easing.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "events/mountainquest/mountain_quest_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/magnet/magnet_icons.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {

namespace {

/// Seconds between two sounds of the flying footprints: a flight of twenty stays a patter.
constexpr float FLIGHT_SOUND_COOLDOWN = 0.023f;

// The strings are the state names handed to the view's UIStateMachine, so they have to match the
// states set up there. The return after the switch covers a value outside the enum.
const char* StateName(MountainQuestGaugeReward::State state) {
    switch (state) {
        case MountainQuestGaugeReward::State::StatusToUnlock: return "StatusToUnlock";
        case MountainQuestGaugeReward::State::StatusUnlocked: return "StatusUnlocked";
        case MountainQuestGaugeReward::State::StatusToReveal: return "StatusToReveal";
        case MountainQuestGaugeReward::State::Unlocking: return "Unlocking";
        case MountainQuestGaugeReward::State::Reveal: return "Reveal";
    }
    return "StatusToUnlock";
}

/// A gold milestone pays by the player's league: the table's quantity times the league's
/// multiplier, written into the shared milestone.
void ApplyLeagueGold(GaugeRewardRoadElement& milestone) {
    const ResourcePtr reward = milestone.GetReward();
    if (!dynamic_cast<const GoldInventoryResource*>(reward.get())) return;
    // Stays 1 when the game or the trophy road is not there, so the table's quantity is kept.
    float multiplier = 1;
    if (GameManager* game = GameManager::Instance())
        if (auto* road = game->GetManager<TrophyRoadManager>())
            multiplier = road->GetMultiplierByType("SoftCurrency");
    // Starts from the initial quantity, not the present one, so calling this at each Setup does
    // not compound: 200 at 1.5 is 300 every time. A fraction is cut off.
    milestone.resourceQuantity =
        int32_t(float(milestone.InitialResourceQuantity()) * multiplier);
}

// A milestone without a reward is not choosable, since the cast of a null pointer gives null.
// Setup highlights the views for which this is true.
bool IsChoosable(const GaugeRewardRoadElement& milestone) {
    return dynamic_cast<const ChoosableInventoryResource*>(milestone.GetReward().get()) != nullptr;
}

}  // namespace

// ---- One milestone ------------------------------------------------------------------------------

void MountainQuestGaugeReward::Awake() { TakeOwnParts(); }

// Only looks up what is still missing, so references set beforehand are kept and repeated calls
// cost little.
void MountainQuestGaugeReward::TakeOwnParts() {
    if (!rectTransform) rectTransform = GetComponent<engine::ui::RectTransform>();
    if (!uiStateMachine) uiStateMachine = GetComponent<ui::UIStateMachine>();
}

void MountainQuestGaugeReward::SetStep(float positionRatio, int32_t count,
                                       const RoadElementPtr& milestone, bool highlighted) {
    // A view made while its page is still closed has not woken yet.
    TakeOwnParts();
    if (rectTransform) {
        // Both anchors meet in one point, which pins the view to a share of its holder's height;
        // 0.75 puts it three quarters of the way along, whatever the holder's size.
        rectTransform->SetAnchorMin({0.5f, positionRatio});
        rectTransform->SetAnchorMax({0.5f, positionRatio});
        rectTransform->SetAnchoredPosition({0, 0});
    }
    SetStep(count, milestone, highlighted);
}

void MountainQuestGaugeReward::SetStep(int32_t count, const RoadElementPtr& milestone,
                                       bool highlighted) {
    // Without a milestone the view keeps what it shows.
    if (!milestone) return;
    if (resourceDisplayer) {
        if (const ResourcePtr reward = milestone->GetReward()) resourceDisplayer->Set(reward);
        else resourceDisplayer->Clear();
    }
    if (milestoneText) milestoneText->SetText(std::to_string(milestone->value));
    // Reaching the value exactly is enough: a count of 50 unlocks the milestone at 50.
    SetState(count >= milestone->value ? State::StatusUnlocked : State::StatusToUnlock);
    // The plain scale is written too, so a view that was highlighted before shrinks back.
    const float scale = highlighted ? highlightScale : 1.0f;
    for (const auto& target : highLightObjectsToScale)
        if (target) target->SetLocalScale(glm::vec3(scale));
    for (const auto& shown : highLightObjectsToShow)
        if (shown) shown->SetActive(highlighted);
}

void MountainQuestGaugeReward::SetState(State state) {
    // SetState can also be reached before Awake, when the state machine has not been looked up
    // yet.
    TakeOwnParts();
    _state = state;
    if (uiStateMachine) uiStateMachine->SetState(StateName(state));
}

// ---- The gauge ----------------------------------------------------------------------------------

void MountainQuestGauge::Awake() {
    if (!uiStateMachine) uiStateMachine = GetComponent<ui::UIStateMachine>();
}

// A gauge destroyed in mid-climb does not reach EndRampUp, so the input lock has to be released
// here or the input would stay blocked. The sequences are killed because their callbacks work on
// this gauge.
void MountainQuestGauge::OnDestroy() {
    StopFlight();
    _safetyTween.Kill();
    _revealSequence.Kill();
    _endDelay.Kill();
    _focusTween.Kill();
    _inputLock.Release();
}

void MountainQuestGauge::SetCurrencySprite(const Currency& currency) {
    // Kept as well as shown, because RampUp hands the same sprite to the flying icons.
    _currencySprite = currency.currencyIcon;
    if (bubbleImage) bubbleImage->SetSprite(_currencySprite);
}

bool MountainQuestGauge::IsLastSection(const SplitGaugeRoad& section) const {
    if (!_gaugeElements || _gaugeElements->SplitRewardElements().empty()) return true;
    // _currentSection is a copy, so sections are told apart by their end value and not by address.
    // Without a road any section counts as the last.
    return section.endMilestone == _gaugeElements->SplitRewardElements().back().endMilestone;
}

SplitGaugeRoad MountainQuestGauge::LastSection() const {
    if (!_gaugeElements || _gaugeElements->SplitRewardElements().empty()) return SplitGaugeRoad();
    return _gaugeElements->SplitRewardElements().back();
}

void MountainQuestGauge::Setup(int32_t count) {
    _rewardsByMilestone.clear();
    _orderedRewards.clear();
    _currentSection = SplitGaugeRoad();
    if (_gaugeElements && !_gaugeElements->SplitRewardElements().empty()) {
        const auto& sections = _gaugeElements->SplitRewardElements();
        // Takes the first section whose last milestone lies above the count. With sections ending
        // at 50 and 120, a count of 50 already opens the second; a count of 120 or more stays on
        // the last.
        const auto found = std::find_if(sections.begin(), sections.end(), [count](const auto& s) {
            return !s.roadElements.empty() && s.roadElements.back()->value > count;
        });
        _currentSection = found != sections.end() ? *found : sections.back();
    }
    if (rewardHolder) {
        for (engine::Transform* child : rewardHolder->Children())
            engine::Object::Destroy(&child->GetSceneObject());
    }
    const bool last = IsLastSection(_currentSection);
    const auto& milestones = _currentSection.roadElements;
    // In the last section the final milestone gets no copy of its own, because the views in
    // lastGaugeRewardList show it.
    const size_t shown = last && !milestones.empty() ? milestones.size() - 1 : milestones.size();
    for (size_t i = 0; i < shown && gaugeReward && rewardHolder; ++i) {
        const RoadElementPtr& milestone = milestones[i];
        if (!milestone) continue;
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(gaugeReward->GetSceneObject(), rewardHolder.Get());
        copy.SetName("Milestone" + std::to_string(milestone->value));
        copy.SetActive(true);
        auto* view = copy.GetComponent<MountainQuestGaugeReward>();
        if (!view) continue;
        // Has to come before SetStep, which reads the reward to display.
        ApplyLeagueGold(*milestone);
        // Divides by all the milestones of the section, not just those built here, so the views
        // line up with GetSliderRatio. The second of four sits at 0.5, and the slider stands at
        // 1/4 + 1/4 = 0.5 when that milestone is reached.
        view->SetStep(float(i + 1) / float(milestones.size()), count, milestone,
                      IsChoosable(*milestone));
        _rewardsByMilestone[milestone->value].emplace_back(view);
        _orderedRewards.emplace_back(view);
    }
    if (gaugeHolder) {
        // The height follows the number of views built: five views at a distance of 200 give 1000.
        // The layout is updated before the slider is placed.
        gaugeHolder->SetSizeDelta(
            {gaugeHolder->SizeDelta().x, distanceBetweenReawrds * float(_orderedRewards.size())});
        engine::ui::CanvasSystem::UpdateLayout();
    }
    SetSliderValue(count);
    if (gaugeLastReward) gaugeLastReward->GetSceneObject().SetActive(true);
    // The final milestone is the one with the highest value on the whole road, wherever it stands
    // in the list.
    const RoadElementPtr final =
        _gaugeElements && !_gaugeElements->RewardElements().empty()
            ? *std::max_element(_gaugeElements->RewardElements().begin(),
                                _gaugeElements->RewardElements().end(),
                                [](const auto& a, const auto& b) { return a->value < b->value; })
            : nullptr;
    if (final) ApplyLeagueGold(*final);
    for (const auto& view : lastGaugeRewardList)
        if (view && final) view->SetStep(count, final, true);
    // The final views are filed under their value only in the last section, so UnlockUpTo can
    // animate them there. In earlier sections they just show what waits at the end.
    if (last && final) {
        for (const auto& view : lastGaugeRewardList)
            if (view) _rewardsByMilestone[final->value].push_back(view);
    }
    // Also takes the gauge out of the filled state that OnFlightEnd may have left.
    if (uiStateMachine) uiStateMachine->SetState(STATE_DEFAULT);
}

// Gives each milestone an equal stretch of the slider, however far apart the values are. With a
// start of 0, milestones at 10, 30 and 100 and a count of 20, i is 1 and t is 0.5, so the result
// is 1/3 + 1/6 = 0.5. A section without milestones reads as full.
float MountainQuestGauge::GetSliderRatio(int32_t count) const {
    const auto& milestones = _currentSection.roadElements;
    const size_t n = milestones.size();
    if (n == 0) return 1;
    size_t i = 0;
    while (i < n && milestones[i]->value < count) ++i;
    // The count lies beyond the last milestone of the section, so the slider is full.
    if (i == n) return 1;
    const float lower = float(i == 0 ? _currentSection.startMilestone : milestones[i - 1]->value);
    const float upper = float(milestones[i]->value);
    // Two equal bounds would divide by zero, so t is 0 there.
    const float t = upper == lower ? 0.0f : std::clamp((float(count) - lower) / (upper - lower), 0.0f, 1.0f);
    return float(i) / float(n) + (1.0f / float(n)) * t;
}

void MountainQuestGauge::SetSliderValue(int32_t count) {
    if (slider) slider->SetNormalizedValue(GetSliderRatio(count));
    // The bubble shows the whole count, while the slider shows only the way through the current
    // section.
    if (bubbleText) bubbleText->SetText(std::to_string(count));
}

void MountainQuestGauge::FocusOnSliderTip() {
    if (!scrollViewContent || !magnetEnd) return;
    _focusTween.Kill();
    const float screenHeight = engine::ui::Screen::Size().y;
    // Moves the content so that magnetEnd comes to rest at 0.37 of the screen height. On a screen
    // 2000 high the target is 740, so a tip at 1000 shifts the content by -260.
    const float shift = 0.37f * screenHeight - magnetEnd->Position().y;
    const glm::vec2 from = scrollViewContent->AnchoredPosition();
    const glm::vec2 to = from + glm::vec2(0, shift);
    // The animation holds its own reference and tests it at each step, since the content may be
    // gone before the move ends.
    engine::Ref<engine::ui::RectTransform> content = scrollViewContent;
    engine::animation::Tweener move;
    move.duration = 1;
    move.apply = [content, from, to](float eased) {
        if (content) content->SetAnchoredPosition(from + (to - from) * eased);
    };
    move.SetEase([](float t) { return engine::animation::easing::InOutQuint(t); });
    _focusTween = engine::animation::Sequence::Create(*this);
    _focusTween.Append(std::move(move));
}

// Returns false only when no flight could be started; the last seen footprint is then left alone.
// A true result means that a climb is under way or that the road was already full before.
bool MountainQuestGauge::RampUp(int32_t previous, int32_t current, bool& nextGaugeAnimation) {
    nextGaugeAnimation = false;
    auto* quest = MountainQuestManager::Instance();
    // Past the end of the road there is nothing left to climb, so the footprint is marked as seen
    // at once.
    if (_gaugeElements && previous >= _gaugeElements->MaxValue()) {
        if (quest) quest->SetLastSeenFootprint(current);
        return true;
    }
    const auto& milestones = _currentSection.roadElements;
    // A climb ends at the top of its section. From 40 to 130 in a section ending at 100 it covers
    // 60, and EndRampUp records 100 as seen, which leaves the other 30 for a later climb.
    if (!milestones.empty()) current = std::min<int32_t>(current, int32_t(milestones.back()->value));
    // Tells the caller that this climb fills the section and that the road goes on behind it.
    nextGaugeAnimation = !milestones.empty() && current == milestones.back()->value &&
                         _gaugeElements && _currentSection.endMilestone != _gaugeElements->MaxValue();
    const int32_t gained = current - previous;
    _safetyTween.Kill();
    if (magnetHolder) magnetHolder->SetAlpha(1);
    // An earlier flight has to lose its handlers before a new one starts, or its landings would
    // move the slider of the new climb.
    StopFlight();
    if (magnetIconManager && magnetStart && magnetEnd)
        _magnetAnimator = magnetIconManager->StartMagnet(_currencySprite,
                                                         std::min(gained, maxMagnetAmount),
                                                         magnetStart, magnetEnd);
    if (!_magnetAnimator) {
        if (magnetHolder) magnetHolder->SetAlpha(0);
        return false;
    }
    // Taken only once a flight exists, so the failed start above leaves the input free. EndRampUp
    // or OnDestroy gives it back.
    _inputLock = engine::ui::EventSystem::LockInput();
    _previous = previous;
    _current = current;
    _climbRewards.clear();
    _nextMilestone = 0;
    // Milestones up to the previous count were passed before this climb, so they are skipped and
    // not paid again.
    while (_nextMilestone < milestones.size() && milestones[_nextMilestone]->value <= previous)
        ++_nextMilestone;
    // The handlers are added after the climb's counters are set, because they compute with them
    // from the first landing on.
    _magnetAnimator->onItemAnimationStart.Add(this, &MountainQuestGauge::OnIconSpawned);
    _magnetAnimator->onItemAnimationEnd.Add(this, &MountainQuestGauge::OnIconLanded);
    _magnetAnimator->onGlobalAnimationEnd.Add(this, &MountainQuestGauge::OnFlightEnd);
    // However the icons fare, they are all in after a while.
    _safetyTween = engine::animation::Sequence::Create(*this);
    _safetyTween.AppendInterval(maxFlyingCurrencyTime)
        .AppendCallback(engine::Callback<void()>(this, engine::CallbackKey(this), [this] {
            // StopFlight may have cleared the animator by the time this runs.
            if (_magnetAnimator) _magnetAnimator->InstantCompleteMovingItems();
        }));
    return true;
}

// _nextMilestone only moves forward during a climb, so each milestone is unlocked once, even when
// a landing and OnFlightEnd pass the same count. A jump from 5 to 25 over milestones at 10 and 20
// unlocks both in one call.
void MountainQuestGauge::UnlockUpTo(int32_t count) {
    const auto& milestones = _currentSection.roadElements;
    while (_nextMilestone < milestones.size() && milestones[_nextMilestone]->value <= count) {
        const RoadElementPtr& milestone = milestones[_nextMilestone];
        // Keeps a copy of the reward, because the milestone is shared and its quantity can be
        // rewritten before the rewards are paid. A milestone without a view still adds its reward.
        if (ResourcePtr reward = milestone->GetReward()) _climbRewards.push_back(reward->Clone());
        const auto views = _rewardsByMilestone.find(milestone->value);
        if (views != _rewardsByMilestone.end())
            for (const auto& view : views->second)
                if (view) view->SetState(MountainQuestGaugeReward::State::Unlocking);
        ++_nextMilestone;
    }
}

void MountainQuestGauge::OnIconSpawned(int32_t, int32_t) {
    if (auto* sounds = RunningManager<uiflow::SoundManager>())
        sounds->PlayIconSpawnSound(FLIGHT_SOUND_COOLDOWN);
}

void MountainQuestGauge::OnIconLanded(int32_t landed, int32_t total) {
    if (auto* sounds = RunningManager<uiflow::SoundManager>())
        sounds->PlayGaugeUpSimpleSound(FLIGHT_SOUND_COOLDOWN);
    // Guards the division below; the landing sound has played by then.
    if (total <= 0) return;
    // Each landing moves the count by its share of the gain. From 40 to 100 with 20 icons, the
    // seventh gives 7 / 20 * 60 = 21 and so 61. Halves go to the even number: 2.5 counts as 2.
    const float share = float(landed) / float(total) * float(_current - _previous);
    const int32_t count = _previous + int32_t(engine::RoundHalfToEven(share));
    SetSliderValue(count);
    if (currencyBump) currencyBump->StartBump();
    UnlockUpTo(count);
}

void MountainQuestGauge::OnFlightEnd(int32_t) {
    _safetyTween.Kill();
    if (magnetHolder) magnetHolder->SetAlpha(0);
    // Sets the exact end value whatever the landings added up to, and the next line unlocks any
    // milestone they did not reach.
    SetSliderValue(_current);
    UnlockUpTo(_current);
    const auto& milestones = _currentSection.roadElements;
    // The same test as for nextGaugeAnimation in RampUp; the two have to agree, or the filled
    // state would not match what the caller was told.
    const bool filled = !milestones.empty() && _current == milestones.back()->value &&
                        _gaugeElements && _currentSection.endMilestone != _gaugeElements->MaxValue();
    if (filled && uiStateMachine) uiStateMachine->SetState(STATE_GAUGEFILLED);
    _endDelay.Kill();
    // The input stays locked and the rewards stay unpaid until this delay is over.
    _endDelay = engine::animation::Sequence::Create(*this);
    _endDelay.AppendInterval(endRampUpDelay)
        .AppendCallback(engine::Callback<void()>(this, &MountainQuestGauge::EndRampUp));
}

void MountainQuestGauge::EndRampUp() {
    // The animator is disposed of here and not in OnFlightEnd, which runs inside the animator's
    // own end event.
    StopFlight();
    // Recorded before the callbacks and the reward page, so whatever they open already finds this
    // climb marked as seen.
    if (auto* quest = MountainQuestManager::Instance()) quest->SetLastSeenFootprint(_current);
    _inputLock.Release();
    // Input comes back before the rewards: their page closes this one, which then no longer
    // hears the end of the climb.
    onRampUpEnd.Invoke();
    if (!_climbRewards.empty()) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = true;
        InventoryAnalyticsParams analytics;
        analytics.location = GADGET_ASCENT;
        analytics.source = PERK_CHOICE;
        analytics.Extra()["menu"] = linkedConfig ? linkedConfig->Name() : std::string();
        // The rewards leave _climbRewards before the inventory is called, so the same list cannot
        // be paid a second time.
        std::vector<ResourcePtr> rewards = std::move(_climbRewards);
        _climbRewards.clear();
        if (auto* inventory = InventoryManager::Instance())
            inventory->AddResourcesToInventory(rewards, visibility, std::move(analytics));
    }
}

// Does nothing without a flight, so it can be called at any time. The handlers are removed before
// the animator is disposed of, so nothing it raises while ending can reach this gauge.
void MountainQuestGauge::StopFlight() {
    if (!_magnetAnimator) return;
    _magnetAnimator->onItemAnimationStart.Remove(this, &MountainQuestGauge::OnIconSpawned);
    _magnetAnimator->onItemAnimationEnd.Remove(this, &MountainQuestGauge::OnIconLanded);
    _magnetAnimator->onGlobalAnimationEnd.Remove(this, &MountainQuestGauge::OnFlightEnd);
    if (magnetIconManager) magnetIconManager->DisposeMagnetIconAnimator(_magnetAnimator);
    _magnetAnimator = nullptr;
}

void MountainQuestGauge::BeforeRewardReveal() {
    // A reveal still running would otherwise turn views back to Reveal after they have been hidden
    // here.
    _revealSequence.Kill();
    for (const auto& view : _orderedRewards)
        if (view) view->SetState(MountainQuestGaugeReward::State::StatusToReveal);
}

// Reveals the section's own views one after the other in road order; the views of
// lastGaugeRewardList are not part of it. With four views the last one turns after three delays.
void MountainQuestGauge::RewardReveal() {
    _revealSequence.Kill();
    _revealSequence = engine::animation::Sequence::Create(*this);
    for (size_t i = 0; i < _orderedRewards.size(); ++i) {
        // The callback keeps its own reference and tests it, since a new Setup may destroy the
        // view before its turn.
        engine::Ref<MountainQuestGaugeReward> view = _orderedRewards[i];
        _revealSequence.AppendCallback(engine::Callback<void()>(
            this, engine::CallbackKey(view.Get()), [view] {
                if (view) view->SetState(MountainQuestGaugeReward::State::Reveal);
            }));
        // No pause follows the last view, so the sequence ends with its reveal.
        if (i + 1 < _orderedRewards.size()) _revealSequence.AppendInterval(delayBetweenRewardReveal);
    }
}

REGISTER_TYPE(MountainQuestGaugeReward, engine::Behaviour) {
    type.FullName("Game.Events.MountainQuestGaugeReward");
    type.Field("milestoneText", &MountainQuestGaugeReward::milestoneText);
    type.Field("resourceDisplayer", &MountainQuestGaugeReward::resourceDisplayer);
    type.Field("highLightObjectsToShow", &MountainQuestGaugeReward::highLightObjectsToShow,
               engine::Optional);
    type.Field("highLightObjectsToScale", &MountainQuestGaugeReward::highLightObjectsToScale,
               engine::Optional);
    type.Field("highlightScale", &MountainQuestGaugeReward::highlightScale, engine::Optional);
    type.Field("rectTransform", &MountainQuestGaugeReward::rectTransform, engine::Optional);
    type.Field("uiStateMachine", &MountainQuestGaugeReward::uiStateMachine, engine::Optional);
    // These three methods are registered by name along with the fields, so a rename has to cover
    // the string as well.
    type.Method("BeforeReveal", &MountainQuestGaugeReward::BeforeReveal);
    type.Method("OnValueUnlocked", &MountainQuestGaugeReward::OnValueUnlocked);
    type.Method("Reveal", &MountainQuestGaugeReward::Reveal);
}

// Several references that are not marked Optional, such as slider, bubbleText and the magnet ends,
// are still tested for null in the methods above.
REGISTER_TYPE(MountainQuestGauge, engine::Behaviour) {
    type.FullName("Game.Events.MountainQuestGauge");
    type.Field("linkedConfig", &MountainQuestGauge::linkedConfig, engine::Optional);
    type.Field("gaugeReward", &MountainQuestGauge::gaugeReward);
    type.Field("slider", &MountainQuestGauge::slider);
    type.Field("rewardHolder", &MountainQuestGauge::rewardHolder);
    type.Field("uiStateMachine", &MountainQuestGauge::uiStateMachine, engine::Optional);
    type.Field("delayBetweenRewardReveal", &MountainQuestGauge::delayBetweenRewardReveal,
               engine::Optional);
    type.Field("magnetIconManager", &MountainQuestGauge::magnetIconManager);
    type.Field("maxMagnetAmount", &MountainQuestGauge::maxMagnetAmount, engine::Optional);
    type.Field("magnetStart", &MountainQuestGauge::magnetStart);
    type.Field("magnetEnd", &MountainQuestGauge::magnetEnd);
    type.Field("magnetHolder", &MountainQuestGauge::magnetHolder, engine::Optional);
    type.Field("currencyBump", &MountainQuestGauge::currencyBump, engine::Optional);
    type.Field("endRampUpDelay", &MountainQuestGauge::endRampUpDelay, engine::Optional);
    type.Field("bubbleText", &MountainQuestGauge::bubbleText);
    type.Field("bubbleImage", &MountainQuestGauge::bubbleImage, engine::Optional);
    type.Field("scrollViewContent", &MountainQuestGauge::scrollViewContent, engine::Optional);
    type.Field("gaugeHolder", &MountainQuestGauge::gaugeHolder, engine::Optional);
    type.Field("distanceBetweenReawrds", &MountainQuestGauge::distanceBetweenReawrds,
               engine::Optional);
    type.Field("gaugeLastReward", &MountainQuestGauge::gaugeLastReward, engine::Optional);
    type.Field("lastGaugeRewardList", &MountainQuestGauge::lastGaugeRewardList, engine::Optional);
    type.Field("maxFlyingCurrencyTime", &MountainQuestGauge::maxFlyingCurrencyTime,
               engine::Optional);
}

}  // namespace game::events
