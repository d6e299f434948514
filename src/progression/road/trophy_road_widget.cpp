/*
 * Turns a trophy count into a number, a gauge, a league badge, a reward card and a background, and
 * animates the step from one count to another. The road manager supplies the data:
 * UpdateTrophiesInstant looks up the leagues around the count first and the reward levels second,
 * and the timed count calls that same method for each trophy, so both ways draw a count alike.
 * Lock state has to be settled before the league is refreshed, because the choice of background
 * reads it. A companion button opens the road page or says what unlocks it, and a popup fills
 * itself from the league in its payload.
 */
#include "progression/road/trophy_road_widget.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/weekly_theme_reminder.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_open_params.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {

using uiflow::UIFlowManager;

namespace {

// The scene objects passed here are registered as optional, so an unset one is passed over.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

// ---- LeagueUI ----

void LeagueUI::OnOpen() {
    UIFlowComponent::OnOpen();
    // With type None the badge waits for its owner to hand it a league, so opening must not
    // overwrite that one.
    if (leagueType != LeagueType::None) UpdateLeague();
}

// Picks the league from leagueType: None resolves linkedLeague by id, Slider changes nothing, and
// the other types start from the player's trophies.
void LeagueUI::UpdateLeague() {
    TrophyRoadManager* road = RoadScreenManager();
    if (leagueType == LeagueType::None) {
        LeaguePtr league;
        // The tests run left to right, so the road is known to exist before it is asked for the
        // id.
        if (linkedLeague.empty() || !road || !road->TryGetLeagueFromId(linkedLeague, league)) {
            engine::Log::Warning("Can't auto update league UI with type None and no linked league",
                                 "LeagueUI");
            return;
        }
        UpdateLeague(league);
        return;
    }
    if (leagueType == LeagueType::Slider || !road) return;
    const Currency* trophies = road->Trophies();
    // A missing currency counts as 0 trophies.
    const int32_t count = trophies ? trophies->CurrentValue() : 0;
    if (leagueType == LeagueType::NextLeague) {
        UpdateLeague(road->GetNextLeagueFromTrophies(count));
        return;
    }
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Sub-leagues need both loaded game data and the config switch; otherwise the whole league is
    // shown.
    const bool subLeagues = data && data->GeneralConfig().SubLeagueIcons();
    UpdateLeague(subLeagues ? road->GetSubLeagueFromTrophies(count)
                            : road->GetLeagueFromTrophies(count));
}

// A null league leaves the badge as it was, so callers can pass on a lookup that found nothing.
void LeagueUI::UpdateLeague(const LeaguePtr& league) {
    if (!league) return;
    for (const auto& text : {leagueLongText, leagueText, leagueShortText})
        if (text) text->SetText(league->LocalizedDisplayName());
    if (leagueLevel) leagueLevel->SetText({});
    if (!leagueImage) return;
    // Sources are tried in order, each only while the name is still empty: Sprite2D for the
    // champion league alone, then Sprite, then the name derived from SpriteId. If all come out
    // empty, the image keeps its present picture.
    std::string sprite;
    if (league->LeagueId() == "league_champion") sprite = league->Sprite2D();
    if (sprite.empty()) sprite = league->Sprite();
    if (sprite.empty()) sprite = ResourceSpriteName(league->SpriteId());
    if (!sprite.empty()) leagueImage->SetSprite(sprite);
}

// ---- TrophyRoadWidget ----

TrophyRoadManager* TrophyRoadWidget::Manager() const { return RoadScreenManager(); }

void TrophyRoadWidget::Awake() {
    // OnOpen calls UpdateLockState only when lock state is in use, so a widget without it gets its
    // unlocked look here, once.
    if (!useLockState) {
        _isLocked = false;
        Show(_tophyRoadGreyedBackground, false);
    }
    // With no linked screen nothing refreshes the widget on opening, and its owner has to call the
    // updates.
    if (linkedScreen != uiflow::UIIds::None)
        UIFlowManager::AddListener(UIFlowManager::State::Open, linkedScreen,
                                   uiflow::CallbackDelegate(this, &TrophyRoadWidget::OnOpen));
}

// Mirrors Awake with the same state, screen and delegate. linkedScreen must not change in between,
// or the removal would name a different registration from the one that was added.
void TrophyRoadWidget::OnDestroy() {
    if (linkedScreen != uiflow::UIIds::None)
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, linkedScreen,
                                      uiflow::CallbackDelegate(this, &TrophyRoadWidget::OnOpen));
}

void TrophyRoadWidget::OnOpen(const uiflow::Payload&) {
    // Comes before the trophies, whose refresh can reach UpdateButtonState, which reads _isLocked.
    if (useLockState) UpdateLockState();
    if (autoUpdate) UpdateTrophiesInstant(true);
}

void TrophyRoadWidget::UpdateLockState() {
    // Locked takes all three: lock state in use, a condition set, and that condition unmet. A
    // widget with no condition counts as unlocked.
    _isLocked = useLockState && unlockCondition && !unlockCondition->IsUnlocked();
    Show(_tophyRoadGreyedBackground, _isLocked);
}

void TrophyRoadWidget::UpdateTrophiesInstant(bool updateReward) {
    if (!trophies) return;
    UpdateTrophiesInstant(trophies->CurrentValue(), trophies->MaxCurrencyReached(), updateReward);
}

void TrophyRoadWidget::ShowGauge(float minimum, float maximum, float value) {
    if (!slider) return;
    // The range is written before the value, so the value is set against the new bounds and not
    // those of the previous reward.
    slider->minValue = minimum;
    slider->maxValue = maximum;
    slider->SetValueWithoutNotify(value);
}

// Fills the gauge without touching its range, for the moment in CountRoutine when a reward or
// league is reached but the range has not yet moved on.
void TrophyRoadWidget::FillGauge() {
    if (slider) slider->SetValueWithoutNotify(slider->maxValue);
}

// v is the count to show and m the highest count reached. The two differ after a loss of trophies,
// and only the search for the next reward uses m.
void TrophyRoadWidget::UpdateTrophiesInstant(int32_t v, int32_t m, bool updateReward) {
    TrophyRoadManager* manager = Manager();
    if (!manager) return;
    if (trophiesText) trophiesText->SetText(std::to_string(v));
    // Kept for CountRoutine, and set before the slider test so that a widget without a gauge still
    // has it.
    _nextLeague = manager->GetNextLeagueFromTrophies(v);
    UpdateLeague(manager->GetLeagueFromTrophies(v));
    // Without a slider the reward levels, the next target text and the reward card are all left
    // alone.
    if (!slider) return;
    _previousRewardLevel = manager->GetPreviousRewardTrophyRoadLevel(v, v > 110);
    // Starting from the larger count keeps rewards already passed from being offered again after a
    // loss: with v = 300 and m = 450 the search starts at 450.
    _nextRewardLevel = manager->GetNextRewardTrophyRoadLevel(std::max(m, v), v > 50);
    if (!_nextRewardLevel) return;
    if (nextTrophiesText) nextTrophiesText->SetText(std::to_string(_nextRewardLevel->ToTrophies()));
    // Below 110 trophies the gauge starts at 0; from 110 on it starts at the previous reward
    // level, if there is one.
    float minimum = 0;
    if (v >= 110 && _previousRewardLevel)
        minimum = static_cast<float>(_previousRewardLevel->ToTrophies());
    // The same level on both ends would leave an empty range.
    if (minimum != 0 && _previousRewardLevel == _nextRewardLevel) minimum -= 1;
    // With the previous reward at 150, the next at 200 and v = 180, the gauge runs from 150 to 200
    // and stands at 30 of 50, or 60%.
    ShowGauge(minimum, static_cast<float>(_nextRewardLevel->ToTrophies()), static_cast<float>(v));
    // CountRoutine passes false, so the card keeps its reward while the number runs.
    if (updateReward && rewardUI)
        rewardUI->Set(InventoryResourceFactory::ResourceFromResourceId(
            _nextRewardLevel->RewardId(), _nextRewardLevel->RewardQuantity()));
}

void TrophyRoadWidget::UpdateLeague(const LeaguePtr& league) {
    TrophyRoadManager* manager = Manager();
    if (!league || !manager) return;
    // A count moving inside one league below the champion threshold stops here, so badge and
    // background are not redone for each trophy. Leagues at or above the threshold go on every
    // time, even when unchanged.
    if (league == _currentLeague && league->Trophies() < manager->ChampionTrophiesValue()) return;
    _currentLeague = league;
    if (leagueUI) leagueUI->UpdateLeague(league);
    UpdateButtonState();
}

// Hides every variant first and then shows at most one, in the order locked, master, champion,
// classic; the first that applies wins.
void TrophyRoadWidget::UpdateButtonState() {
    if (weeklyThemeReminder) weeklyThemeReminder->Close();
    if (_isLocked) {
        Show(trophyRoadChampionBackground, false);
        Show(_tophyRoadClassicBackground, false);
        Show(_tophyRoadGreyedBackground, true);
        return;
    }
    Show(_tophyRoadClassicBackground, false);
    Show(trophyRoadChampionBackground, false);
    TrophyRoadManager* manager = Manager();
    if (!manager) return;
    // The manager is asked about its own state, not about the count on display, so during a count
    // the background need not follow the number shown.
    if (manager->IsInMaster()) {
        if (weeklyThemeReminder) weeklyThemeReminder->Open(false);
        return;
    }
    if (manager->IsInChampion()) {
        Show(trophyRoadChampionBackground, true);
        // The background appears at once, while the title may have to wait for its island.
        _championTitle = ShowChampionIslandRoutine();
        return;
    }
    Show(_tophyRoadClassicBackground, true);
}

engine::Routine TrophyRoadWidget::ShowChampionIslandRoutine() {
    // The cycle loads its island over frames after a start or a change of island.
    for (;;) {
        // Looked up afresh on each pass, since the island can change between frames and a pointer
        // kept across the wait could be out of date. The test comes before the wait, so a loaded
        // island fills the title without delay.
        const GeneratedIsland* island = RoadScreenIsland();
        if (island && island->islandSo()) {
            if (championTrophyText) championTrophyText->Set(island->islandSo());
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// Shows the stretch between two repeating champion rewards. With the next reward at 5200 and 100
// trophies between rewards, the gauge runs from 5100 to 5200.
void TrophyRoadWidget::SetWidgetForChampionLeague(const LeaguePtr&) {
    TrophyRoadManager* manager = Manager();
    if (!manager || !slider) return;
    const float maximum = static_cast<float>(manager->GetNextChampionRewardValue());
    const float minimum =
        maximum - static_cast<float>(manager->NumberOfTrophiesBetweenChampionRewards());
    const float current = trophies ? static_cast<float>(trophies->CurrentValue()) : minimum;
    // A count below the stretch is raised to its start, so 5040 in a gauge from 5100 shows as
    // empty, as does a missing currency.
    ShowGauge(minimum, maximum, std::max(current, minimum));
    if (!rewardUI) return;
    TrophyRoadLevelPtr last = manager->GetLastTrophyRoadLevel();
    if (last && !last->RewardId().empty()) {
        rewardUI->Set(InventoryResourceFactory::ResourceFromResourceId(last->RewardId(),
                                                                       last->RewardQuantity()));
    } else if (_currentLeague && _nextRewardLevel) {
        rewardUI->Set(InventoryResourceFactory::ResourceFromResourceId(
            _currentLeague->LeagueId(), _nextRewardLevel->RewardQuantity()));
    }
}

// Only stores the request; nothing moves until UpdateTrophiesTimed is called without arguments. A
// second request before that replaces the first.
void TrophyRoadWidget::SetNextTrophiesUpdate(float timePerTrophy, int32_t startValue,
                                             int32_t endValue) {
    timePerTrophyUpdate = timePerTrophy;
    trophyStartValue = startValue;
    trophyEndValue = endValue;
    shouldUpdate = true;
}

void TrophyRoadWidget::UpdateTrophiesTimed() {
    if (!shouldUpdate) return;
    // Cleared before the count starts, so one request gives one count and further calls do nothing
    // until a new request is stored.
    shouldUpdate = false;
    UpdateTrophiesTimed(timePerTrophyUpdate, trophyStartValue, trophyEndValue);
}

void TrophyRoadWidget::UpdateTrophiesTimed(float timePerTrophy, int32_t startValue,
                                           int32_t endValue) {
    GameManager* host = GameManager::Instance();
    // Without a game manager no count starts, and neither fill event is raised.
    if (!host) return;
    CountRoutine(host, this, timePerTrophy, startValue, endValue);
}

// Works through a Ref and not through this, because the widget can be destroyed during any wait;
// the Ref is tested again after a wait before the widget is touched. A count cut short that way
// never raises onEndFill.
engine::Routine TrophyRoadWidget::CountRoutine(GameManager*, engine::Ref<TrophyRoadWidget> widget,
                                               float timePerTrophy, int32_t start, int32_t end) {
    widget->onStartFill.Invoke(*widget, "onStartFill");
    // Set after the start event, so listeners of onStartFill still see the earlier value.
    widget->isProcessing = true;
    // With nothing to count, the currency's own value is shown instead of start, and both events
    // fire without any wait between them.
    if (start == end) {
        widget->UpdateTrophiesInstant(false);
        widget->isProcessing = false;
        widget->onEndFill.Invoke(*widget, "onEndFill");
        co_return;
    }
    widget->UpdateTrophiesInstant(start, start, false);
    co_await Wait(widget->waitBefore);
    if (!widget) co_return;
    if (start < end) {
        // Both ends are drawn, and a wait follows each pass, the last included: 100 to 103 at 0.05
        // seconds per trophy makes four passes and 0.2 seconds, holds aside.
        for (int32_t i = start; i <= end; ++i) {
            if (!widget) co_return;
            widget->UpdateTrophiesInstant(i, i, false);
            // Holds the gauge full just before a reward. With a reward at 150, pass 149 already
            // writes 150, fills the gauge and bumps, and pass 150 then works out the range anew. A
            // count that ends at 149 skips this, and a delay of 0 turns it off. The reference
            // points into the widget, so it must not be read after the wait.
            const TrophyRoadLevelPtr& next = widget->_nextRewardLevel;
            if (next && next->ToTrophies() == i + 1 && widget->onRewardReachAnimationDelay != 0 &&
                i != end) {
                if (widget->trophiesText) widget->trophiesText->SetText(std::to_string(i + 1));
                widget->FillGauge();
                if (widget->_bumpBehaviour) widget->_bumpBehaviour->StartBump();
                co_await Wait(widget->onRewardReachAnimationDelay);
                if (!widget) co_return;
            }
            // The same hold for a new league, with its own delay. When a reward and a league share
            // a count, the holds run one after the other: 0.4 and 0.8 seconds pause for 1.2.
            const LeaguePtr& league = widget->_nextLeague;
            if (league && league->Trophies() == i + 1 &&
                widget->onRewardReachAnimationDelayLeague != 0 && i != end) {
                if (widget->trophiesText) widget->trophiesText->SetText(std::to_string(i + 1));
                widget->FillGauge();
                if (widget->_bumpBehaviour) widget->_bumpBehaviour->StartBump();
                co_await Wait(widget->onRewardReachAnimationDelayLeague);
                if (!widget) co_return;
            }
            co_await Wait(timePerTrophy);
        }
    } else {
        // Counting down has no holds, as no reward or league is reached on the way.
        for (int32_t i = start; i >= end; --i) {
            if (!widget) co_return;
            widget->UpdateTrophiesInstant(i, i, false);
            co_await Wait(timePerTrophy);
        }
    }
    // The last wait of either loop is followed by no test inside it, so the widget is checked here
    // before waitAfter is read.
    if (!widget) co_return;
    co_await Wait(widget->waitAfter);
    if (!widget) co_return;
    // Cleared before the end event, so a listener of onEndFill already finds the count finished
    // and can start another.
    widget->isProcessing = false;
    widget->onEndFill.Invoke(*widget, "onEndFill");
    co_await engine::NextFrame{};
}

// ---- TrophyRoadWidgetButton ----

void TrophyRoadWidgetButton::Awake() {
    if (linkedButton) linkedButton->onClick.Add(this, &TrophyRoadWidgetButton::OnButtonClick);
}

void TrophyRoadWidgetButton::OnDestroy() {
    // The listener is bound to this object, so it has to go before the object does.
    if (linkedButton) linkedButton->onClick.Remove(this, &TrophyRoadWidgetButton::OnButtonClick);
}

std::string TrophyRoadWidgetButton::LockedMessage() {
    // The translation is stored with its tag still in place, and the tag is replaced in a copy, so
    // the unlock value is read again for each message.
    if (_localizedUnlockAt.empty()) _localizedUnlockAt = uiflow::Localize::Translate(UNLOCK_AT_KEY);
    std::string message = _localizedUnlockAt;
    const std::string tag = "{[UNLOCK]}";
    const std::string value = unlockCondition ? std::to_string(unlockCondition->Value()) : "";
    // Replaces every tag: "Reach {[UNLOCK]}" with a value of 200 becomes "Reach 200". Searching on
    // from the same spot ends because the inserted number holds no tag.
    for (size_t at = message.find(tag); at != std::string::npos; at = message.find(tag, at))
        message.replace(at, tag.size(), value);
    return message;
}

void TrophyRoadWidgetButton::OnButtonClick() {
    // No condition means the road is open. This test also ensures that LockedMessage is called
    // from here with a condition to read.
    if (!unlockCondition || unlockCondition->IsUnlocked()) {
        UIFlowManager::OpenElement(uiflow::UIIds::TrophyRoadPage);
        return;
    }
    auto* holder = RunningManager<events::EventBusScriptable>();
    // Without a running event bus the click on a locked road shows nothing.
    if (holder) holder->GetEventBus().DispatchEvent(FlyingTextEvent(LockedMessage(), "Trophy"));
}

// ---- LeagueInfoPopup ----

void LeagueInfoPopup::Awake() {
    // The base class is set up first here and torn down last in OnDestroy, so the button listeners
    // live inside its lifetime.
    AUIFlowBehaviour::Awake();
    if (_weeklyThemeButton)
        _weeklyThemeButton->onClick.Add(this, &LeagueInfoPopup::OnClickWeeklyThemeInfo);
    if (_trophyCupButton)
        _trophyCupButton->onClick.Add(this, &LeagueInfoPopup::OnClickTrophyCupInfo);
}

void LeagueInfoPopup::OnDestroy() {
    if (_weeklyThemeButton)
        _weeklyThemeButton->onClick.Remove(this, &LeagueInfoPopup::OnClickWeeklyThemeInfo);
    if (_trophyCupButton)
        _trophyCupButton->onClick.Remove(this, &LeagueInfoPopup::OnClickTrophyCupInfo);
    AUIFlowBehaviour::OnDestroy();
}

void LeagueInfoPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    // An open without a league in its payload stops here and leaves the earlier contents standing.
    if (!param || !param->league) return;
    _league = param->league;
    const League& league = *_league;
    if (_leagueIcon) {
        // Unlike LeagueUI, the popup does not look at Sprite2D, so the champion league takes the
        // same two steps as the others.
        const std::string sprite =
            league.Sprite().empty() ? ResourceSpriteName(league.SpriteId()) : league.Sprite();
        if (!sprite.empty()) _leagueIcon->SetSprite(sprite);
    }
    if (_leagueNameText) _leagueNameText->SetText(league.LocalizedDisplayName());
    if (_topPlayerText)
        _topPlayerText->SetText(uiflow::Localize::TranslateSingleXParam(
            "TOP_OF_PLAYERS", std::to_string(league.PercentDisplay())));
    if (_coinMultiplierText)
        _coinMultiplierText->SetText(fmt::format("{}", league.CurrencyMultiplier()));
    if (_gadgetMultiplierText)
        _gadgetMultiplierText->SetText(fmt::format("{}", league.GadgetMultiplier()));
    // Both sections are set on each valid open, so one left visible by an earlier league is hidden
    // again.
    Show(_weeklyThemeSection, league.LeagueId() == TrophyRoadManager::MASTER_LEAGUE_ID);
    Show(_trophyCupSection, league.LeagueId() == TrophyRoadManager::CHAMPION_LEAGUE_ID);
    if (_animation && !_openAnimationClip.empty()) _animation->Play(_openAnimationClip);
}

void LeagueInfoPopup::OnClickWeeklyThemeInfo() {
    UIFlowManager::OpenElement(uiflow::UIIds::PopupWeeklyThemeRules,
                               uiflow::Payload::Of(WeeklyThemeRulesOpenParam{false}));
}

void LeagueInfoPopup::OnClickTrophyCupInfo() {
    UIFlowManager::OpenElement(uiflow::UIIds::TrophyCupInfoPopup);
}

// ---- Registration ----

REGISTER_TYPE(LeagueUI::LeagueType) {
    // The values are registered under text names, so data that spells a name has to change along
    // with it.
    type.Value("CurrentLeague", LeagueUI::LeagueType::CurrentLeague);
    type.Value("NextLeague", LeagueUI::LeagueType::NextLeague);
    type.Value("None", LeagueUI::LeagueType::None);
    type.Value("Slider", LeagueUI::LeagueType::Slider);
}

REGISTER_TYPE(LeagueUI, uiflow::UIFlowComponent) {
    // Every field is optional, which is why the methods of LeagueUI test each reference before
    // using it.
    type.Field("leagueType", &LeagueUI::leagueType, engine::Optional);
    type.Field("leagueLongText", &LeagueUI::leagueLongText, engine::Optional);
    type.Field("leagueText", &LeagueUI::leagueText, engine::Optional);
    type.Field("leagueShortText", &LeagueUI::leagueShortText, engine::Optional);
    type.Field("leagueLevel", &LeagueUI::leagueLevel, engine::Optional);
    type.Field("leagueImage", &LeagueUI::leagueImage, engine::Optional);
    type.Field("linkedLeague", &LeagueUI::linkedLeague, engine::Optional);
}

REGISTER_TYPE(TrophyRoadWidget, engine::Behaviour) {
    using W = TrophyRoadWidget;
    // The object references are optional and are tested for null above; a reference added here in
    // the same way needs the same test. The flags, delays, events and linkedScreen are not marked
    // optional. The key strings repeat the members' exact spelling, so both have to be renamed
    // together.
    type.Field("trophiesText", &W::trophiesText, engine::Optional);
    type.Field("nextTrophiesText", &W::nextTrophiesText, engine::Optional);
    type.Field("championTrophyText", &W::championTrophyText, engine::Optional);
    type.Field("slider", &W::slider, engine::Optional);
    type.Field("trophies", &W::trophies, engine::Optional);
    type.Field("rewardUI", &W::rewardUI, engine::Optional);
    type.Field("leagueUI", &W::leagueUI, engine::Optional);
    type.Field("autoUpdate", &W::autoUpdate);
    type.Field("waitBefore", &W::waitBefore);
    type.Field("waitAfter", &W::waitAfter);
    type.Field("onRewardReachAnimationDelay", &W::onRewardReachAnimationDelay);
    type.Field("onRewardReachAnimationDelayLeague", &W::onRewardReachAnimationDelayLeague);
    type.Field("_bumpBehaviour", &W::_bumpBehaviour, engine::Optional);
    type.Field("trophyRoadChampionBackground", &W::trophyRoadChampionBackground, engine::Optional);
    type.Field("_tophyRoadClassicBackground", &W::_tophyRoadClassicBackground, engine::Optional);
    type.Field("_tophyRoadGreyedBackground", &W::_tophyRoadGreyedBackground, engine::Optional);
    type.Field("weeklyThemeReminder", &W::weeklyThemeReminder, engine::Optional);
    type.Field("useLockState", &W::useLockState);
    type.Field("unlockCondition", &W::unlockCondition, engine::Optional);
    type.Field("onStartFill", &W::onStartFill);
    type.Field("onEndFill", &W::onEndFill);
    type.Field("linkedScreen", &W::linkedScreen);
}

REGISTER_TYPE(TrophyRoadWidgetButton, engine::Behaviour) {
    type.Field("unlockCondition", &TrophyRoadWidgetButton::unlockCondition, engine::Optional);
    type.Field("linkedButton", &TrophyRoadWidgetButton::linkedButton, engine::Optional);
}

REGISTER_TYPE(LeagueInfoPopup, uiflow::AUIFlowBehaviour) {
    using P = LeagueInfoPopup;
    type.Field("_animation", &P::_animation, engine::Optional);
    // The one field here not marked optional; it may still be empty, in which case OnOpen plays no
    // clip.
    type.Field("_openAnimationClip", &P::_openAnimationClip);
    type.Field("_leagueIcon", &P::_leagueIcon, engine::Optional);
    type.Field("_leagueNameText", &P::_leagueNameText, engine::Optional);
    type.Field("_topPlayerText", &P::_topPlayerText, engine::Optional);
    type.Field("_coinMultiplierText", &P::_coinMultiplierText, engine::Optional);
    type.Field("_gadgetMultiplierText", &P::_gadgetMultiplierText, engine::Optional);
    type.Field("_weeklyThemeSection", &P::_weeklyThemeSection, engine::Optional);
    type.Field("_weeklyThemeButton", &P::_weeklyThemeButton, engine::Optional);
    type.Field("_trophyCupSection", &P::_trophyCupSection, engine::Optional);
    type.Field("_trophyCupButton", &P::_trophyCupButton, engine::Optional);
}

}  // namespace game
