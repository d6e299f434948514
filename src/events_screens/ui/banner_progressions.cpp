/*
 * Fills event banners with reward rows or views, each progression class reading its own source:
 * level index, gauge currency, reward wheels, a single level or hand-placed views. The row
 * builders share one order: the base SetEventProgression, ResetRewards, then one TakeReward per
 * row. The level and gauge classes also keep a list of Refs to their rows, so that placing and
 * animating can find them again by index. Their timed entry points draw the state before the
 * result, wait, then switch row states from a coroutine held in _animation.
 */
#include "events_screens/ui/banner_progressions.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/wheel/random_wheel.h"
#include "rewards/widgets/gauge_widgets.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {

namespace {

constexpr glm::vec2 kMiddleLeft{0, 0.5f};
constexpr glm::vec2 kMiddleCentre{0.5f, 0.5f};

void Anchor(engine::ui::RectTransform& rect, glm::vec2 anchor) { rect.SetAnchors(anchor, anchor); }

// The position is an offset from the anchor, so both arguments are chosen together: x = 0 is the
// parent's left edge with kMiddleLeft and its centre with kMiddleCentre. A row without a rect
// transform is left where it is.
void PlaceRow(EventRewardUI& row, glm::vec2 anchor, glm::vec2 position, float scale) {
    engine::ui::RectTransform* rect = row.OwnRectTransform();
    if (!rect) return;
    Anchor(*rect, anchor);
    rect->SetLocalScale({scale, scale, scale});
    rect->SetAnchoredPosition(position);
}

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Null for an event that is not a GaugeGameEvent, so callers test the result before they use it.
std::shared_ptr<GaugeRewardRoad> GaugeRoadOf(AGameEvent& gameEvent) {
    auto* gauge = dynamic_cast<GaugeGameEvent*>(&gameEvent);
    return gauge ? GaugeRewardManager::GetGaugeRewardRoadById(gauge->GaugeRewardRoadId()) : nullptr;
}

// A road without a linked currency counts as holding 0, which leaves its positive milestones
// unreached.
int64_t CurrencyValue(const GaugeRewardRoad& road) {
    const Currency* currency = road.LinkedCurrency();
    return currency ? currency->CurrentValue() : 0;
}

std::string CurrencyIcon(const GaugeRewardRoad& road) {
    const Currency* currency = road.LinkedCurrency();
    return currency ? currency->currencyIcon : std::string();
}

// An empty id means no condition. Without a requirements factory the condition also counts as met,
// so the reward is shown rather than dropped.
bool RequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(std::optional<std::string>(requirementId));
}

}  // namespace

// ---- Levels ------------------------------------------------------------------------------------

std::string LevelUIProgression::GetStateFromLevelIndex(int32_t currentLevelIndex,
                                                       int32_t levelIndex) {
    // With current level 2, levels 0 and 1 are done, 2 is current and 3 onwards keep the default
    // state. A current index past the last level marks them all done.
    if (currentLevelIndex == levelIndex) return CurrentState;
    return levelIndex < currentLevelIndex ? DoneState : DefaultState;
}

const std::string& LevelUIProgression::LocalizedRace() {
    // Looked up on first use and then kept for the life of the object; an empty translation is
    // asked for again on the next call.
    if (_localizedRace.empty()) _localizedRace = uiflow::Localize::Translate(RaceKey);
    return _localizedRace;
}

// Has to run before BuildRows, which only appends: leftover entries would stay ahead of the new
// rows and shift the indices that PlaceRows turns into positions.
void LevelUIProgression::PrepareRows(AGameEvent& gameEvent) {
    AEventUIProgression::SetEventProgression(gameEvent);
    _levelBasedRewardUI.clear();
    ResetRewards();
}

void LevelUIProgression::SetEventProgression(AGameEvent& gameEvent) {
    PrepareRows(gameEvent);
    BuildRows(gameEvent, gameEvent.GetLevelIndex(gameEvent.CurrentEventLevel()));
    PlaceRows(gameEvent);
    if (!_levelProgressionText) return;
    const int32_t count = gameEvent.EventLevelsCount();
    // CurrentLevelIndex is zero-based, so index 2 of 5 levels reads "3/5". A completed event shows
    // the full count, "5/5", whatever its index.
    const int32_t reached = gameEvent.IsCompleted() ? count : gameEvent.CurrentLevelIndex() + 1;
    _levelProgressionText->SetText(LocalizedRace() + " " + std::to_string(reached) + "/" +
                                   std::to_string(count));
}

void LevelUIProgression::BuildRows(AGameEvent& gameEvent, int32_t currentLevelIndex) {
    for (int32_t i = 0; i < gameEvent.EventLevelsCount(); ++i) {
        const std::shared_ptr<GameEventLevel> level = gameEvent.GetLevel(i);
        // A missing level gets no row. The levels after it keep their own number, i + 1, but move
        // up one place in the row list.
        if (!level) continue;
        EventRewardUI& row = TakeReward();
        _levelBasedRewardUI.emplace_back(&row);
        std::string rewardId = level->RewardId();
        int32_t quantity = level->RewardQuantity();
        // The best reward, when there is one, replaces both id and quantity, so the row never
        // mixes one resource's id with another's amount.
        if (const ResourcePtr best = level->TryGetBestReward()) {
            rewardId = best->ResourceId();
            quantity = best->Quantity();
        }
        row.GetSceneObject().SetName(rewardId + "x" + std::to_string(quantity));
        row.SetRewardUI({.RewardId = rewardId,
                         .StateName = GetStateFromLevelIndex(currentLevelIndex, i),
                         .RewardQuantity = quantity,
                         .Level = i + 1});
    }
}

// Lays the rows out by the event's own CurrentLevelIndex, not by the index given to BuildRows.
// Below _centerAfterReward the ladder starts at the left edge; from there on it is centred. With
// the default of 3, indices 0 to 2 are left-aligned and 3 is the first centred one.
void LevelUIProgression::PlaceRows(AGameEvent& gameEvent) {
    const int32_t reference = gameEvent.CurrentLevelIndex();
    const int32_t count = int32_t(_levelBasedRewardUI.size());
    const bool leftAligned = reference < _centerAfterReward;
    int32_t centre = _centerMode == CenterMode::CenterOnLastWon ? reference - 1 : reference;
    // The inner max keeps the upper bound at 0 or more when there are no rows, since std::clamp
    // needs its low bound not to exceed the high one. The clamp also keeps CenterOnLastWon from
    // giving -1 at level 0, and a finished ladder from centring past its last row.
    centre = std::clamp(centre, 0, std::max(0, count - 1));
    for (int32_t i = 0; i < count; ++i) {
        EventRewardUI* row = _levelBasedRewardUI[size_t(i)].Get();
        if (!row) continue;
        // At a distance of 100 with centre 4, row 4 sits at 0, row 2 at -200 and row 5 at 100.
        // Left-aligned, row 2 sits at 200 plus _leftSpacing.
        if (leftAligned)
            PlaceRow(*row, kMiddleLeft, {_rewardDistance * float(i) + _leftSpacing, 0},
                     _rewardScale);
        else
            PlaceRow(*row, kMiddleCentre, {_rewardDistance * float(i - centre), 0}, _rewardScale);
    }
    if (!_levelLink) return;
    // The link takes the same anchor as the rows, because the x read from the first row below is
    // only meaningful against that anchor.
    Anchor(*_levelLink, leftAligned ? kMiddleLeft : kMiddleCentre);
    const float firstX = count > 0 && _levelBasedRewardUI[0]
                             ? _levelBasedRewardUI[0]->OwnRectTransform()->AnchoredPosition().x
                             : 0;
    _levelLink->SetAnchoredPosition({firstX, _levelLinkYOffset});
    // The link spans the gaps between rows, one fewer than the rows: 5 rows at a distance of 100
    // give 400, and one row or none gives 0. The size is worked out against the current anchors,
    // so it is set after Anchor.
    _levelLink->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal,
                                          _rewardDistance * float(std::max(0, count - 1)));
}

// currentLevelIndex is the level just played and decides the row states shown before the result.
// The rows are drawn at once; the wait and the switch to won or lost belong to AnimateLevel.
void LevelUIProgression::SetEventLevelProgressionTimed(AGameEvent& gameEvent,
                                                       int32_t currentLevelIndex, bool hasWon,
                                                       engine::Callback<void()> onEnd) {
    PrepareRows(gameEvent);
    BuildRows(gameEvent, currentLevelIndex);
    PlaceRows(gameEvent);
    // The previous coroutine is stopped before its handle is replaced, so that only one of them
    // drives the rows.
    _animation.Stop();
    _animation = AnimateLevel(hasWon, std::move(onEnd));
}

engine::Routine LevelUIProgression::AnimateLevel(bool hasWon, engine::Callback<void()> onEnd) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(_waitBeforeAnimation));
    // Works on a copy taken after the wait: onEnd may lead back into code that rebuilds
    // _levelBasedRewardUI, which would invalidate iterators into the member. The Refs are tested
    // one by one, as a row may be gone by its turn.
    const std::vector<engine::Ref<EventRewardUI>> rows = _levelBasedRewardUI;
    for (const engine::Ref<EventRewardUI>& row : rows) {
        if (!row) continue;
        ui::UIStateMachine* machine = row->UIStateMachine();
        const std::optional<std::string> state =
            machine ? machine->CurrentState() : std::optional<std::string>();
        // A row with no state to compare still reports the end, so a caller waiting on onEnd is
        // not held up by it.
        if (!state) {
            if (onEnd) onEnd();
            continue;
        }
        // Only the row that BuildRows marked as current changes; done and default rows keep their
        // look.
        if (*state != CurrentState) continue;
        if (uiflow::SoundManager* sounds = Sounds()) {
            if (hasWon)
                sounds->PlayUIValidSound();
            else
                sounds->PlayUIFailSound();
        }
        row->SetState(hasWon ? WinState : LoseState);
        if (onEnd) onEnd();
    }
}

// The base call builds the ladder, then the groups are shown or hidden through their alpha alone,
// so their objects stay active throughout. The ladder and the disqualified view exclude each
// other.
void BattleRoyalUIProgression::SetEventProgression(AGameEvent& gameEvent) {
    LevelUIProgression::SetEventProgression(gameEvent);
    const bool lost = gameEvent.StateHandler().WasLost();
    const GameEventEntryFee& fee = gameEvent.EntryFee();
    // One free try used out of two still leaves a free entry; a maximum of 0 never gives one.
    const bool free = fee.EventFreeTriesUsed() < fee.MaxFreeTries();
    auto alpha = [](const engine::Ref<engine::ui::CanvasGroup>& group, bool shown) {
        if (group) group->SetAlpha(shown ? 1 : 0);
    };
    alpha(_disqualifiedCanvasGroup, lost);
    alpha(_winLoseCrossCanvasGroup, lost);
    alpha(_progressionCanvasGroup, !lost);
    // A free entry takes the place of the paid restart, so these two are not shown together. The
    // free entry itself does not depend on a loss.
    alpha(_restartCanvasGroup, lost && !free);
    alpha(_freeEntryCanvasGroup, free);
    // Reads back the alphas set just above, so it has to come after them. A group that is not
    // assigned does not count: with a free try but no free entry group, the footer stays hidden.
    const bool footer = (_freeEntryCanvasGroup && _freeEntryCanvasGroup->Alpha() > 0) ||
                        (_restartCanvasGroup && _restartCanvasGroup->Alpha() > 0);
    alpha(_footerEntryFee, footer);
}

// ---- Gauge -------------------------------------------------------------------------------------

bool GaugeUIProgression::IsNextGaugeReward(int64_t milestoneValue, int64_t currencyValue,
                                           const std::vector<int64_t>& stepValues) {
    // The next milestone is the first step strictly above the currency, which relies on the steps
    // being in ascending order. The loop leaves out the last step because that one is the
    // fallback: with steps 10, 20 and 30, a currency of 10 gives 20, and both 25 and 35 give 30.
    // No steps means no next milestone.
    if (stepValues.empty()) return false;
    for (size_t i = 0; i + 1 < stepValues.size(); ++i)
        if (stepValues[i] > currencyValue) return milestoneValue == stepValues[i];
    return milestoneValue == stepValues.back();
}

std::string GaugeUIProgression::GetStateForGaugeReward(int64_t milestoneValue,
                                                       int64_t currencyValue,
                                                       const std::vector<int64_t>& stepValues) {
    // Tested first because IsNextGaugeReward still names the last step once it is passed: at a
    // currency of 35, milestone 30 has to be done, not current.
    if (currencyValue >= milestoneValue) return DoneState;
    return IsNextGaugeReward(milestoneValue, currencyValue, stepValues) ? CurrentState
                                                                        : DefaultState;
}

const std::vector<engine::Ref<EventRewardUI>>& GaugeUIProgression::GaugeRewards() const {
    return _gaugeBasedRewardUI;
}

// Empties the banner without drawing anything, since AnimateGauge draws the rows from the earlier
// value rather than from the currency held now.
void GaugeUIProgression::ClearRows(AGameEvent& gameEvent) {
    AEventUIProgression::SetEventProgression(gameEvent);
    _gaugeBasedRewardUI.clear();
    ResetRewards();
}

void GaugeUIProgression::SetEventProgression(AGameEvent& gameEvent) {
    AEventUIProgression::SetEventProgression(gameEvent);
    if (_currencyGaugeUi) _currencyGaugeUi->SetBubbleActive(!gameEvent.IsCompleted());
    _gaugeBasedRewardUI.clear();
    ResetRewards();
    const auto road = GaugeRoadOf(gameEvent);
    // Without a road the banner stays emptied, with no rows and the bar untouched.
    if (!road) return;
    // Read once and handed to both the bar and the rows, so that the fill and the row states
    // describe the same amount.
    const int64_t value = CurrencyValue(*road);
    FillBar(*road, value);
    BuildRows(*road, value);
    PlaceRows(*road);
    ShowTokens(*road);
}

void GaugeUIProgression::FillBar(const GaugeRewardRoad& road, int64_t value) {
    if (!_currencyGaugeUi) return;
    // One distance per reward: 5 rewards at 100 give a bar of 500, the same span as from the
    // slider's start to the last row in PlaceRows.
    _currencyGaugeUi->SetGaugeWidth(_rewardDistance * float(road.RewardElements().size()));
    std::vector<int64_t> steps = road.GetStepsValues();
    _currencyGaugeUi->UpdateGaugeInstantNonLinear(float(value), float(road.MaxValue()), steps);
}

void GaugeUIProgression::BuildRows(const GaugeRewardRoad& road, int64_t value) {
    const std::vector<int64_t> steps = road.GetStepsValues();
    const std::string icon = CurrencyIcon(road);
    const auto& elements = road.RewardElements();
    // Rows are added in road order, one per element, so index i means the same reward in
    // _gaugeBasedRewardUI and in the road's elements. PlaceRows and SetRewards rely on that.
    for (size_t i = 0; i < elements.size(); ++i) {
        const RoadElementPtr& element = elements[i];
        EventRewardUI& row = TakeReward();
        if (engine::ui::RectTransform* rect = row.OwnRectTransform())
            rect->SetLocalScale({_rewardScale, _rewardScale, _rewardScale});
        _gaugeBasedRewardUI.emplace_back(&row);
        row.GetSceneObject().SetName(element->resourceId + "x" +
                                     std::to_string(element->resourceQuantity));
        row.SetRewardUI({.RewardId = element->resourceId,
                         .StateName = GetStateForGaugeReward(element->value, value, steps),
                         .RewardQuantity = element->resourceQuantity,
                         .RequiredCurrency = element->value,
                         .RequiredCurrencySprite = icon});
        // The row's own bar is on for each reward but the last, which has no neighbour after it.
        row.SetBarActive(i + 1 < elements.size());
    }
}

void GaugeUIProgression::PlaceRows(const GaugeRewardRoad& road) {
    const std::vector<int64_t> steps = road.GetStepsValues();
    // Uses the linked currency's present value even when BuildRows was given another one, as
    // AnimateGauge does. The layout is therefore settled before the fill starts and does not shift
    // during it.
    const int64_t value = CurrencyValue(road);
    const auto& elements = road.RewardElements();
    int32_t next = -1;
    for (size_t i = 0; i < elements.size() && next < 0; ++i)
        if (IsNextGaugeReward(elements[i]->value, value, steps)) next = int32_t(i);
    // Reached when the road has no steps, or when no element's value equals the next step. A
    // currency past the end does not lead here by itself, as the last step then counts as next.
    if (next < 0) throw std::runtime_error("Couldn't find the next gauge reward");

    const int32_t count = int32_t(_gaugeBasedRewardUI.size());
    engine::ui::RectTransform* slider =
        _currencyGaugeUi ? _currencyGaugeUi->SliderTransform() : nullptr;
    // Both conditions must hold. With the defaults of 3 and 5, a road of 4 rewards is always
    // left-aligned, and a road of 5 is centred once the fourth reward, index 3, is next.
    if (next >= _centerAfterReward && count >= _requiredNumberOfRewardToCenter) {
        const int32_t centre = _centerMode == CenterMode::CenterOnLastWon ? next - 1 : next;
        for (int32_t i = 0; i < count; ++i)
            if (EventRewardUI* row = _gaugeBasedRewardUI[size_t(i)].Get())
                PlaceRow(*row, kMiddleCentre, {_rewardDistance * float(i - centre), _rewardHeight},
                         _rewardScale);
        if (slider) {
            Anchor(*slider, kMiddleCentre);
            // Keeps the slider's start one distance left of the first row. With centre 3 and a
            // distance of 100, row 0 is at -300 and the slider at -400.
            slider->SetAnchoredPosition(
                {-_rewardDistance * float(centre + 1), DefaultSliderYPosition});
        }
        return;
    }
    // The first row stands one distance in, as the gauge starts from zero before its first
    // milestone. With a distance of 100 and an offset of 20, the slider starts at 20 and the rows
    // stand at 120, 220 and so on.
    for (int32_t i = 0; i < count; ++i)
        if (EventRewardUI* row = _gaugeBasedRewardUI[size_t(i)].Get())
            PlaceRow(*row, kMiddleLeft,
                     {_rewardDistance * float(i + 1) + _rewardXOffset, _rewardHeight},
                     _rewardScale);
    if (slider) {
        Anchor(*slider, kMiddleLeft);
        slider->SetAnchoredPosition({_rewardXOffset, DefaultSliderYPosition});
    }
}

void GaugeUIProgression::ShowTokens(const GaugeRewardRoad& road) {
    const std::string icon = CurrencyIcon(road);
    // Without an icon the tokens keep the sprite they already have.
    if (icon.empty()) return;
    for (const auto& token : _currenciesToken)
        if (token) token->SetSprite(icon);
}

void GaugeUIProgression::SetEventGaugeProgressionTimed(AGameEvent& gameEvent, int64_t previousValue,
                                                       int64_t newValue,
                                                       engine::Callback<void()> onEnd) {
    ClearRows(gameEvent);
    _animation.Stop();
    _animation = AnimateGauge(GaugeRoadOf(gameEvent), previousValue, newValue, std::move(onEnd));
}

// Pairs entry i of _bumped with row i. It is called on each frame of the fill, so the flag is what
// keeps a row from being won again, even if its state has changed since.
void GaugeUIProgression::SetRewards(int64_t value) {
    for (size_t i = 0; i < _bumped.size(); ++i) {
        auto& [key, bumped] = _bumped[i];
        if (float(value) < key || bumped) continue;
        // Steps and rows come from separate lists, so an entry without a live row is passed over
        // and stays unmarked.
        if (i >= _gaugeBasedRewardUI.size() || !_gaugeBasedRewardUI[i]) continue;
        EventRewardUI& row = *_gaugeBasedRewardUI[i];
        const auto& state = row.UIStateMachine() ? row.UIStateMachine()->CurrentState()
                                                 : std::optional<std::string>();
        if (state && *state == WinState) continue;
        bumped = true;
        row.SetState(WinState);
    }
}

// The road is taken by value so that the coroutine shares ownership of it across its waits. The
// banner first shows previousValue in full, then the gauge runs towards newValue while the rows
// are switched to won along the way.
engine::Routine GaugeUIProgression::AnimateGauge(std::shared_ptr<GaugeRewardRoad> road,
                                                 int64_t previousValue, int64_t newValue,
                                                 engine::Callback<void()> onEnd) {
    if (!road) co_return;
    FillBar(*road, previousValue);
    BuildRows(*road, previousValue);
    PlaceRows(*road);
    ShowTokens(*road);
    co_await engine::WaitSeconds(std::chrono::duration<double>(_waitBeforeAnimation));

    if (_currencyGaugeUi)
        _currencyGaugeUi->UpdateGaugeNonLinearTimed(float(newValue), float(previousValue),
                                                    float(road->MaxValue()));
    // Steps already reached by previousValue start out marked, so their rows stay done instead of
    // being won again. With steps 10, 20 and 30, going from 10 to 25 wins only the row at 20.
    _bumped.clear();
    for (const int64_t step : road->GetStepsValues())
        _bumped.emplace_back(float(step), step <= previousValue);
    // Follows the value the gauge is showing, frame by frame, so that a row is won as the fill
    // gets to it. The value is rounded to a whole number: 19.6 already counts as 20. Without a
    // gauge the loop is skipped.
    while (_currencyGaugeUi && _currencyGaugeUi->IsUpdating()) {
        SetRewards(
            int64_t(engine::RoundHalfToEven(double(_currencyGaugeUi->GaugeValueInProgress()))));
        co_await engine::NextFrame{};
    }
    // Settles on the exact final value, which wins the milestones that the last polled frame had
    // not reached yet, or all the new ones when there is no gauge to follow.
    SetRewards(newValue);
    if (onEnd) onEnd();
}

// ---- Random ------------------------------------------------------------------------------------

void RandomUIProgression::AddRow(const std::string& resourceId, int32_t quantity) {
    EventRewardUI& row = TakeReward();
    row.GetSceneObject().SetName(resourceId + "x" + std::to_string(quantity));
    row.SetRewardUI(
        {.RewardId = resourceId, .StateName = DefaultState, .RewardQuantity = quantity});
}

// The level's reward id is tried first as a leaderboard, then as a wheel. An id that is neither
// leaves the banner without rows.
void RandomUIProgression::SetEventProgression(AGameEvent& gameEvent) {
    AEventUIProgression::SetEventProgression(gameEvent);
    ResetRewards();
    const std::shared_ptr<GameEventLevel> level = gameEvent.CurrentEventLevel();
    if (!level) return;
    const LeaderboardReward* leaderboard = nullptr;
    if (LeaderboardRewardManager::TryGetLeaderboardById(level->RewardId(), leaderboard) &&
        leaderboard) {
        // Reversed in a copy, since the leaderboard found is read-only here. The wheel of its last
        // element is therefore shown first.
        std::vector<LeaderboardRewardElement> elements = leaderboard->rewardElements;
        std::reverse(elements.begin(), elements.end());
        for (const LeaderboardRewardElement& element : elements) {
            std::shared_ptr<rewards::RandomWheel> wheel;
            // Elements of the ranking that are not wheels give no rows. For those that are, each
            // banner reward whose requirement holds is shown, with no limit on the number.
            if (!rewards::RandomWheelManager::TryGetWheelById(element.resourceId, wheel) || !wheel)
                continue;
            for (const rewards::WheelElementPtr& shown : wheel->BannerWheelElements)
                if (shown && RequirementHolds(shown->requirementId))
                    AddRow(shown->resourceId, shown->resourceQuantity);
        }
        return;
    }
    const ResourcePtr best = gameEvent.GetBestReward();
    std::shared_ptr<rewards::RandomWheel> wheel;
    if (!rewards::RandomWheelManager::TryGetWheelById(level->RewardId(), wheel) || !wheel) return;
    const auto& banner = wheel->BannerWheelElements;
    if (banner.empty()) return;
    // One place is held back for the best reward, which is not repeated in these rows: 6 banner
    // rewards with a maximum of 4 give 4, and 3 give 2. The empty check above keeps the unsigned
    // size() - 1 from wrapping, and a negative maximum becomes 0.
    const size_t limit = std::min(banner.size() - 1, size_t(std::max(0, maxBestRewardsDisplayed)));
    size_t shown = 0;
    for (const rewards::WheelElementPtr& element : banner) {
        if (shown >= limit) break;
        if (!element) continue;
        // Id and quantity must both match; the same resource in another amount is still shown.
        if (best && element->resourceId == best->ResourceId() &&
            element->resourceQuantity == best->Quantity())
            continue;
        if (!RequirementHolds(element->requirementId)) continue;
        AddRow(element->resourceId, element->resourceQuantity);
        // Only rewards really shown are counted, so those skipped above do not use up a place.
        ++shown;
    }
}

// ---- Unique and explicit -----------------------------------------------------------------------

void UniqueRewardProgression::SetEventProgression(AGameEvent& gameEvent) {
    // Reads level 0 alone and writes to a displayer placed on the banner; it takes no reward rows
    // and does not call the base.
    const std::shared_ptr<GameEventLevel> level = gameEvent.GetLevel(0);
    if (level && resourceDisplayer)
        resourceDisplayer->Set(level->RewardId(), level->RewardQuantity());
}

// Each object in both lists is set every time, so showing a loss after a win also hides what the
// win had shown.
void UniqueRewardProgression::SetEventProgression(AGameEvent& gameEvent, bool hasWon) {
    SetEventProgression(gameEvent);
    for (const auto& object : _showOnWin)
        if (object) object->SetActive(hasWon);
    for (const auto& object : _showOnLose)
        if (object) object->SetActive(!hasWon);
}

void ExplicitRewardProgression::SetEventProgression(AGameEvent& gameEvent) {
    const auto road = GaugeRoadOf(gameEvent);
    if (!road) return;
    const int64_t value = CurrencyValue(*road);
    for (const RewardStateMachine& reward : rewards) {
        const auto& elements = road->RewardElements();
        // The first element paying this resource decides. If the road pays it at 100 and again at
        // 300, the view is done from 100.
        const auto found =
            std::find_if(elements.begin(), elements.end(),
                         [&](const RoadElementPtr& e) { return e->resourceId == reward.rewardId; });
        if (found == elements.end() || !reward.stateMachine) continue;
        // Reaching the milestone exactly is enough: for a milestone of 20, 19 keeps the default
        // state and 20 is done.
        reward.stateMachine->SetState(value < (*found)->value ? DefaultState : DoneState);
    }
}

// ---- Registration ------------------------------------------------------------------------------

REGISTER_TYPE(LevelUIProgression::CenterMode) {
    type.Value("CenterOnCurrent", LevelUIProgression::CenterMode::CenterOnCurrent);
    type.Value("CenterOnLastWon", LevelUIProgression::CenterMode::CenterOnLastWon);
}

REGISTER_TYPE(GaugeUIProgression::CenterMode) {
    type.Value("CenterOnCurrent", GaugeUIProgression::CenterMode::CenterOnCurrent);
    type.Value("CenterOnLastWon", GaugeUIProgression::CenterMode::CenterOnLastWon);
}

// _rewardDistance, _rewardScale and _leftSpacing, which PlaceRows also reads, belong to the base
// class and are not listed again here.
REGISTER_TYPE(LevelUIProgression, AEventUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.LevelUIProgression");
    type.Field("_waitBeforeAnimation", &LevelUIProgression::_waitBeforeAnimation, engine::Optional);
    type.Field("_levelLink", &LevelUIProgression::_levelLink, engine::Optional);
    type.Field("_levelProgressionText", &LevelUIProgression::_levelProgressionText,
               engine::Optional);
    type.Field("_centerAfterReward", &LevelUIProgression::_centerAfterReward, engine::Optional);
    type.Field("_centerMode", &LevelUIProgression::_centerMode, engine::Optional);
    type.Field("_levelLinkYOffset", &LevelUIProgression::_levelLinkYOffset, engine::Optional);
}

// Adds only the canvas groups; the ladder's own fields come with LevelUIProgression as the base.
REGISTER_TYPE(BattleRoyalUIProgression, LevelUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.BattleRoyalUIProgression");
    type.Field("_disqualifiedCanvasGroup", &BattleRoyalUIProgression::_disqualifiedCanvasGroup,
               engine::Optional);
    type.Field("_progressionCanvasGroup", &BattleRoyalUIProgression::_progressionCanvasGroup,
               engine::Optional);
    type.Field("_winLoseCrossCanvasGroup", &BattleRoyalUIProgression::_winLoseCrossCanvasGroup,
               engine::Optional);
    type.Field("_restartCanvasGroup", &BattleRoyalUIProgression::_restartCanvasGroup,
               engine::Optional);
    type.Field("_freeEntryCanvasGroup", &BattleRoyalUIProgression::_freeEntryCanvasGroup,
               engine::Optional);
    type.Field("_footerEntryFee", &BattleRoyalUIProgression::_footerEntryFee, engine::Optional);
}

REGISTER_TYPE(GaugeUIProgression, AEventUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.GaugeUIProgression");
    // The one field of this class not marked optional, though the code above still tests it before
    // each use.
    type.Field("_currencyGaugeUi", &GaugeUIProgression::_currencyGaugeUi);
    type.Field("_rewardHeight", &GaugeUIProgression::_rewardHeight, engine::Optional);
    type.Field("_waitBeforeAnimation", &GaugeUIProgression::_waitBeforeAnimation, engine::Optional);
    type.Field("_centerAfterReward", &GaugeUIProgression::_centerAfterReward, engine::Optional);
    type.Field("_requiredNumberOfRewardToCenter",
               &GaugeUIProgression::_requiredNumberOfRewardToCenter, engine::Optional);
    type.Field("_centerMode", &GaugeUIProgression::_centerMode, engine::Optional);
    type.Field("_rewardXOffset", &GaugeUIProgression::_rewardXOffset, engine::Optional);
    type.Field("_currenciesToken", &GaugeUIProgression::_currenciesToken, engine::Optional);
}

REGISTER_TYPE(RandomUIProgression, AEventUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.RandomUIProgression");
    type.Field("maxBestRewardsDisplayed", &RandomUIProgression::maxBestRewardsDisplayed,
               engine::Optional);
}

REGISTER_TYPE(UniqueRewardProgression, AEventUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.UniqueRewardProgression");
    type.Field("resourceDisplayer", &UniqueRewardProgression::resourceDisplayer);
    type.Field("_showOnWin", &UniqueRewardProgression::_showOnWin, engine::Optional);
    type.Field("_showOnLose", &UniqueRewardProgression::_showOnLose, engine::Optional);
}

// Registered on its own because ExplicitRewardProgression holds a list of these; both of its
// fields are needed to match a view to a reward.
REGISTER_TYPE(ExplicitRewardProgression::RewardStateMachine) {
    type.Field("rewardId", &ExplicitRewardProgression::RewardStateMachine::rewardId);
    type.Field("stateMachine", &ExplicitRewardProgression::RewardStateMachine::stateMachine);
}

REGISTER_TYPE(ExplicitRewardProgression, AEventUIProgression) {
    type.FullName("GameEvents.UI.EventBanners.ExplicitRewardProgression");
    type.Field("rewards", &ExplicitRewardProgression::rewards, engine::Optional);
}

}  // namespace game::events
