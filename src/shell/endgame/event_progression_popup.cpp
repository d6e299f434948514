/*
 * Fills the popup shown after an event race: it picks one view from the event's progress type,
 * plays it, then shows the button or buttons that lead on. Opening copies the result into
 * _openParam and casts the event into _currentGameEvent, and the later steps read both. Level,
 * daily and plain gauge progress run straight to the continue buttons. A gauge event whose place
 * earns a wheel goes through GaugeProgressionHandler, whose spin callbacks write the new gauge
 * values into _openParam and may turn the popup from the wheel to the gauge. On leaving, screens
 * are opened at once, after an interstitial, or through RewardManager's reopen list.
 */
#include "shell/endgame/event_progression_popup.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "events_screens/ui/banner_progressions.h"
#include "gadgets/screens/lobby_open_type.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/random_wheel.h"
#include "shell/endgame/end_game_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game {

using events::AGameEvent;
using events::GameEventProgressType;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// Names the ad placement in both routes of OpenOrAddToReopen: the interstitial launched directly
// and the one described in a queued reopen entry.
constexpr const char* END_GAME_INTER_LOCATION = "endgame";

EndGameManager* EndGame() { return RunningManager<EndGameManager>(); }

// Gives null for an empty pointer as well as for an event level of another type, so callers test
// the result before reading a reward id.
std::shared_ptr<events::GameEventLevel> LevelOf(const EndGameOpenParam& param) {
    return std::dynamic_pointer_cast<events::GameEventLevel>(param.currentGameEventLevel);
}

/// The level's ranking element for the place, the last one past the table when asked.
const LeaderboardRewardElement* TableElement(const events::GameEventLevel& level,
                                             int32_t position, bool lastAsDefault) {
    const LeaderboardReward* table = nullptr;
    // The lookup must succeed and also yield a table; a level whose reward id names no leaderboard
    // ends here with null.
    if (!LeaderboardRewardManager::TryGetLeaderboardById(level.RawRewardId(), table) || !table)
        return nullptr;
    return table->GetRewardFromPosition(position, lastAsDefault);
}

/// "+n", the gauge's gain that the level's ranking gives the place.
void ShowGaugeGain(engine::ui::Text* text, const EndGameOpenParam& param) {
    if (!text) return;
    const auto level = LevelOf(param);
    const LeaderboardRewardElement* element =
        level ? TableElement(*level, param.playerPosition, true) : nullptr;
    // With no level or no ranking element the text reads "+0"; an element worth 15 reads "+15".
    // The place is looked up with the last element as default, so a place beyond the table still
    // shows the last element's quantity.
    text->SetText("+" + std::to_string(element ? element->resourceQuantity : 0));
}

}  // namespace

// ---- EventProgressionPopup ----

void EventProgressionPopup::Awake() {
    ProgressionPopupBase::Awake();
    // The handler keeps a reference to this popup and the popup owns the handler, so neither the
    // reference nor the handler outlives the popup.
    _gaugeProgressionHandler = std::make_unique<GaugeProgressionHandler>(*this);
    if (eventPriceContinueButton)
        eventPriceContinueButton->onClick.Add(this, &EventProgressionPopup::OnEventContinue);
    if (eventStopButton) eventStopButton->onClick.Add(this, &EventProgressionPopup::OnEventStop);
    if (eventProgressionTapToContinueButton)
        eventProgressionTapToContinueButton->onClick.Add(this,
                                                         &EventProgressionPopup::OnTapToContinue);
}

// Order matters here: the result is stored and the old tap override dropped before any view is
// filled, since the views, the buttons and the wheel callbacks work from these members.
void EventProgressionPopup::OnOpen(const Payload& payload) {
    const EndGameOpenParam* param = payload.TryAs<EndGameOpenParam>();
    // Without a race's result the popup is the wheel alone, which its host lays out.
    if (!param || !param->currentGameEvent) {
        HideButtons();
        ShowWheelGroup(true);
        ApplyState(RANDOM_STATE);
        return;
    }
    // A copy is kept rather than a pointer into the payload, because the wheel callbacks run long
    // after this call and change the gauge values in it.
    _openParam = *param;
    _currentGameEvent = std::dynamic_pointer_cast<AGameEvent>(param->currentGameEvent);
    // An override left by an earlier gauge wheel would otherwise take the first tap of this
    // opening.
    _tapOverride = nullptr;
    if (randomWheelUI) randomWheelUI->ResetWheel(_openParam);
    if (uiThemeApplier && !_openParam.uiTheme.empty()) {
        // A name that matches no theme leaves the applier as it was.
        if (uiflow::GraphicUITheme* theme =
                uiflow::GraphicUIThemeManager::GetThemeFromName(_openParam.uiTheme))
            uiThemeApplier->ApplyTheme(theme);
    }
    SetProgressionGlobal(_openParam);
    // The part common to all results has been filled by now, so a result whose event fails the
    // cast still gets that much.
    if (!_currentGameEvent) return;
    SetProgressionScreenEvent(_openParam);
}

// Runs on opening and again from OnSubGaugeContinue when another spin is due, so it starts by
// hiding the buttons and the wheel that the previous pass may have shown.
void EventProgressionPopup::SetProgressionScreenEvent(const EndGameOpenParam& param) {
    HideButtons();
    ShowWheelGroup(false);
    AGameEvent& gameEvent = *_currentGameEvent;
    const auto level = LevelOf(param);
    const GameEventProgressType type = gameEvent.ProgressType();
    // Decides whether the level keeps its drawn race and modifier. A lost Levels race keeps them,
    // so the retry meets the same draw; a won one draws again. BattleRoyal keeps them either way,
    // and the other types draw again whatever the result.
    const bool keepsDraw = type == GameEventProgressType::BattleRoyal ||
                           (type == GameEventProgressType::Levels && !param.hasWon);
    if (level && !keepsDraw) {
        level->ResetRandomRaceFromPool();
        level->ResetRandomModifierFromPool();
    }
    const int32_t levelIndex = level ? gameEvent.GetLevelIndex(level) : 0;
    // Stays empty when a gauge event has no gauge view, and then the state machine is left alone
    // at the end.
    std::string state;
    switch (type) {
        case GameEventProgressType::Levels:
        case GameEventProgressType::BattleRoyal:
            state = LEVEL_STATE;
            // The views animate from their routines, so they are shown first.
            ApplyState(state);
            ShowLevelView(param, levelIndex);
            break;
        case GameEventProgressType::Gauge:
            // The handler picks the state itself, wheel or gauge, and hands it back through the
            // last argument.
            if (gaugeUIProgression)
                _gaugeProgressionHandler->HandleGaugeDisplay(param, *gaugeUIProgression, state);
            break;
        case GameEventProgressType::Random:
        case GameEventProgressType::PerkChoice:
            if (ShowWheelView(param)) {
                state = RANDOM_STATE;
            } else {
                // No wheel for the place: the place alone, and the way on, rather than a
                // popup without a button.
                state = PLACE_STATE;
                DisplayTapToContinueEventProgression();
            }
            break;
        case GameEventProgressType::Daily:
            state = UNIQUE_STATE;
            ApplyState(state);
            ShowUniqueView(param);
            break;
        default:
            // Reached by a progress type without a case above; a new type needs its own branch
            // here before its events can end in this popup.
            throw std::runtime_error(fmt::format("Progression for event type : {} is not defined yet",
                                                 static_cast<int32_t>(type)));
    }
    // Random, PerkChoice and the gauge's wheel get their state only here; the branches that start
    // an animation have already applied theirs, and this sets the same one again.
    if (!state.empty()) ApplyState(state);
}

// Chooses what follows the animation. With a fee of 20, a loss with no free tries left leads to
// the paid continue and stop buttons; a win, a loss with a free try, or a fee of 0 leads to the
// plain tap button.
void EventProgressionPopup::ShowLevelView(const EndGameOpenParam& param, int32_t levelIndex) {
    ShowWheelGroup(false);
    AGameEvent& gameEvent = *_currentGameEvent;
    events::GameEventEntryFee& fee = gameEvent.EntryFee();
    auto onEnd = engine::Callback<void()>(
        this, &EventProgressionPopup::DisplayTapToContinueEventProgression);
    if (fee.FeeAmount() != 0) {
        if (param.hasWon) {
            // Showing a win changes the event: its fee is marked as paid before the view starts.
            fee.SetHasBeenPaid(true);
        } else if (!fee.FreeTriesAvailable()) {
            onEnd = engine::Callback<void()>(
                this, &EventProgressionPopup::DisplayPriceContinueEventProgression);
        }
    }
    // Without a view nothing would ever call the callback, so it is called directly and the player
    // still gets a button.
    if (!levelUIProgression) {
        onEnd();
        return;
    }
    levelUIProgression->SetEventLevelProgressionTimed(gameEvent, levelIndex, param.hasWon, onEnd);
}

// Returns whether a wheel was found; on false the wheel group stays hidden and the caller falls
// back to the place alone. The level's reward id is read in two ways: as a leaderboard, which
// gives a wheel per place, or, if no such leaderboard exists, as the id of the wheel itself.
bool EventProgressionPopup::ShowWheelView(const EndGameOpenParam& param) {
    const auto level = LevelOf(param);
    if (!level) return false;
    std::string wheelId;
    const LeaderboardReward* table = nullptr;
    if (LeaderboardRewardManager::TryGetLeaderboardById(level->RawRewardId(), table) && table) {
        // No default is asked for, unlike in ShowGaugeGain: a place outside the table earns no
        // wheel instead of the last place's.
        const LeaderboardRewardElement* element =
            table->GetRewardFromPosition(param.playerPosition, false);
        if (!element ||
            !LeaderboardRewardManager::TryGetLeaderboardWheel(level->RawRewardId(), wheelId,
                                                              param.playerPosition))
            return false;
    } else {
        wheelId = level->RawRewardId();
    }
    std::shared_ptr<rewards::RandomWheel> wheel;
    if (!rewards::RandomWheelManager::TryGetWheelById(wheelId, wheel) || !wheel) return false;
    // Shown only once the wheel is certain, and before the wheel view is initialised.
    ShowWheelGroup(true);
    if (randomUIProgression) randomUIProgression->ResetRewards();
    if (randomWheelUI) {
        randomWheelUI->SetCurrentEvent(_currentGameEvent);
        randomWheelUI->Init(wheel, param.wheelSpinCount);
    }
    return true;
}

void EventProgressionPopup::ShowUniqueView(const EndGameOpenParam& param) {
    ShowWheelGroup(false);
    if (uniqueRewardProgression) {
        uniqueRewardProgression->ResetRewards();
        uniqueRewardProgression->SetEventProgression(*_currentGameEvent, param.hasWon);
    }
    // Nothing is waited for here: the tap button's delay starts as soon as the reward view has
    // been set, not at the end of an animation.
    DisplayTapToContinueEventProgression();
}

void EventProgressionPopup::HideButtons() {
    if (eventProgressionTapToContinueButton)
        eventProgressionTapToContinueButton->GetSceneObject().SetActive(false);
    if (eventPriceContinueButton) eventPriceContinueButton->GetSceneObject().SetActive(false);
    if (eventStopButton) eventStopButton->GetSceneObject().SetActive(false);
    if (gemsCounterSceneObject) gemsCounterSceneObject->SetActive(false);
}

void EventProgressionPopup::ShowWheelGroup(bool shown) {
    if (randomWheelProgression) randomWheelProgression->SetActive(shown);
}

void EventProgressionPopup::ApplyState(const std::string& state) {
    if (eventUIStateMachine) eventUIStateMachine->SetState(state);
}

void EventProgressionPopup::DisplayTapToContinueEventProgression() {
    // The routine is held in a member, so a second call replaces the one held from the first.
    _tapToContinue = ShowTapToContinueLater();
}

// Holds the tap button back for half a second. The button field is tested after the wait, at the
// moment it is used.
engine::Routine EventProgressionPopup::ShowTapToContinueLater() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.5));
    if (eventProgressionTapToContinueButton)
        eventProgressionTapToContinueButton->GetSceneObject().SetActive(true);
}

// The paid way on after a lost level: both buttons and the gems counter appear together, without
// the delay of the tap button, and the price is the event's current fee amount.
void EventProgressionPopup::DisplayPriceContinueEventProgression() {
    if (eventPriceContinueButton) eventPriceContinueButton->GetSceneObject().SetActive(true);
    if (eventStopButton) eventStopButton->GetSceneObject().SetActive(true);
    if (gemsCounterSceneObject) gemsCounterSceneObject->SetActive(true);
    if (continueEventGemsPrice && _currentGameEvent)
        continueEventGemsPrice->SetText(std::to_string(_currentGameEvent->EntryFee().FeeAmount()));
}

// An override serves one tap only. It is moved to a local and the member cleared before the call,
// so the handler can redraw the popup or install a new override without its own callable being
// replaced while it runs.
void EventProgressionPopup::OnTapToContinue() {
    if (_tapOverride) {
        const auto handler = std::move(_tapOverride);
        _tapOverride = nullptr;
        handler();
        return;
    }
    UIFlowManager::CloseElement(UIIds::EventProgressionPopup);
}

void EventProgressionPopup::OnEventStop() { UIFlowManager::CloseElement(UIIds::EventProgressionPopup); }

// Closes first, with a payload asking for no interstitial, then opens the entry popup for the same
// event. OnEventStop closes without that payload.
void EventProgressionPopup::OnEventContinue() {
    UIFlowManager::CloseElement(UIIds::EventProgressionPopup,
                                Payload::Of(EndGameCloseParam{.skipInterstitial = true}));
    if (_currentGameEvent)
        UIFlowManager::OpenElement(UIIds::PopupEntryEvent, Payload::Of(_currentGameEvent));
}

// ---- GaugeProgressionHandler ----

void GaugeProgressionHandler::HandleGaugeDisplay(const EndGameOpenParam& param,
                                                 events::GaugeUIProgression& gaugeView,
                                                 std::string& stateToSet) {
    // A place that earns a wheel spins first; otherwise, and also when the level cast fails, the
    // gauge animates straight away.
    const auto level = LevelOf(param);
    std::string wheelId;
    if (level && LeaderboardRewardManager::TryGetLeaderboardWheel(level->RawRewardId(), wheelId,
                                                                  param.playerPosition)) {
        // The state is only handed back here, and the caller applies it once the wheel is set up.
        // PlainGauge applies its own because its view animates as soon as it is started.
        stateToSet = EventProgressionPopup::RANDOM_STATE;
        StartGaugeWheel(param, wheelId);
        return;
    }
    PlainGauge(param, gaugeView, stateToSet);
}

void GaugeProgressionHandler::PlainGauge(const EndGameOpenParam& param,
                                         events::GaugeUIProgression& gaugeView,
                                         std::string& stateToSet) {
    EventProgressionPopup& popup = _eventProgressionPopup;
    stateToSet = EventProgressionPopup::GAUGE_STATE;
    popup.ApplyState(stateToSet);
    popup.ShowWheelGroup(false);
    ShowGaugeGain(popup.currencyWonGauge.Get(), param);
    // Animates between the two values that came with the race result; no spin has touched them on
    // this path.
    gaugeView.SetEventGaugeProgressionTimed(
        *popup._currentGameEvent, param.previousEventGaugeValue, param.nextEventGaugeValue,
        engine::Callback<void()>(&popup,
                                 &EventProgressionPopup::DisplayTapToContinueEventProgression));
}

void GaugeProgressionHandler::StartGaugeWheel(const EndGameOpenParam& param,
                                              const std::string& wheelId) {
    EventProgressionPopup& popup = _eventProgressionPopup;
    const auto gauge = std::dynamic_pointer_cast<events::GaugeGameEvent>(popup._currentGameEvent);
    if (!gauge) return;
    const auto road = gauge->Road();
    Currency* currency = road ? road->LinkedCurrency() : nullptr;
    const std::string gaugeCurrency = currency ? currency->additionalId : std::string();
    // Each callback tests this reference first, since the popup may be gone by the time the wheel
    // calls back. The test also covers the captured handler, which the popup owns.
    engine::Ref<EventProgressionPopup> owner = &popup;
    // Leaving the wheel clears the manager's opening flag, closes the popup and takes the direct
    // route to the menu, which may pass through an interstitial.
    _randomWheelInitCallbackParams.leaveWheelCallback = [this, owner] {
        if (!owner) return;
        if (EndGameManager* endGame = EndGame()) endGame->SetIsOpeningWheel(false);
        UIFlowManager::CloseElement(UIIds::EventProgressionPopup);
        BackToMenu(owner->_openParam, false);
    };
    // Records the gauge's span while the prize is not yet in the inventory. Holding 40 and winning
    // 15 stores 40 and 55, which ShowSubGauge animates later. Read after the prize was added, the
    // start would already be 55.
    _randomWheelInitCallbackParams.launchWheelCallback = [owner] {
        if (!owner || !owner->randomWheelUI) return;
        const ResourcePtr prize = owner->randomWheelUI->Item();
        if (!prize) return;
        InventoryManager* inventory = InventoryManager::Instance();
        const int32_t before = inventory ? inventory->GetQuantity(prize->ResourceId()) : 0;
        owner->_openParam.previousEventGaugeValue = before;
        owner->_openParam.nextEventGaugeValue = before + prize->Quantity();
    };
    _randomWheelInitCallbackParams.endOfSpinCallback =
        [this, owner, gaugeCurrency](ResourcePtr prize, InventoryAnalyticsParams analytics) {
            if (!owner || !prize) return;
            // A reference, not a copy, so the values stored at launch reach ShowSubGauge and the
            // reopen payload.
            EndGameOpenParam& open = owner->_openParam;
            // The list is emptied before one entry is added, so only this spin's destination
            // remains: the end screen if another spin is due, otherwise the event lobby.
            RewardManager::ClearUIConfigsToReopen();
            if (CanReSpin(open))
                RewardManager::AddUIConfigToReopen(UIIds::EndGameView, Payload::Of(open));
            else
                RewardManager::AddUIConfigToReopen(UIIds::LobbyPageEvents,
                                                   Payload::Of(LobbyOpenType::EVENT));
            const bool isGaugeCurrency = prize->ResourceId() == gaugeCurrency;
            RewardsVisibilityParams shown;
            shown.addRewards = true;
            // Gauge currency is added without the reward display, because the gauge animation that
            // follows presents it; other prizes are displayed.
            shown.showRewards = !isGaugeCurrency;
            if (InventoryManager* inventory = InventoryManager::Instance())
                inventory->AddResourceToInventory(prize->Clone(), shown, analytics);
            // Gauge currency keeps the popup open and moves on to the gauge. Any other prize ends
            // here: the popup closes and the end screen is removed.
            if (isGaugeCurrency) {
                ShowSubGauge(open, analytics);
                return;
            }
            UIFlowManager::CloseElement(UIIds::EventProgressionPopup);
            UIFlowManager::RemoveElement(UIIds::EndGameView);
        };
    popup.ShowWheelGroup(true);
    if (popup.randomWheelUI) {
        std::shared_ptr<rewards::RandomWheel> wheel;
        rewards::RandomWheelManager::TryGetWheelById(wheelId, wheel);
        popup.randomWheelUI->SetCurrentEvent(popup._currentGameEvent);
        popup.randomWheelUI->Init(wheel, param.wheelSpinCount, _randomWheelInitCallbackParams);
    }
}

void GaugeProgressionHandler::ShowSubGauge(const EndGameOpenParam& param,
                                           const InventoryAnalyticsParams& analytics) {
    // Turns the popup from the wheel to the gauge after a spin that won gauge currency, using the
    // span recorded at launch.
    EventProgressionPopup& popup = _eventProgressionPopup;
    popup.ShowWheelGroup(false);
    popup.ApplyState(EventProgressionPopup::GAUGE_STATE);
    ShowGaugeGain(popup.currencyWonGauge.Get(), param);
    bool hasGaugeRewards = false;
    if (const auto gauge = std::dynamic_pointer_cast<events::GaugeGameEvent>(popup._currentGameEvent)) {
        // Rewards that the gauge's move brings are added now, before the animation has finished
        // and before any tap; the tap only decides which screen comes next.
        std::vector<ResourcePtr> rewards = gauge->GetRewardsAtGaugeUpdate(
            param.previousEventGaugeValue, param.nextEventGaugeValue);
        if (!rewards.empty()) {
            hasGaugeRewards = true;
            RewardsVisibilityParams shown;
            shown.addRewards = true;
            if (InventoryManager* inventory = InventoryManager::Instance())
                inventory->AddResourcesToInventory(rewards, shown, analytics);
        }
    }
    if (popup.gaugeUIProgression)
        popup.gaugeUIProgression->SetEventGaugeProgressionTimed(
            *popup._currentGameEvent, param.previousEventGaugeValue, param.nextEventGaugeValue,
            engine::Callback<void()>(&popup,
                                     &EventProgressionPopup::DisplayTapToContinueEventProgression));
    popup.ApplyState(EventProgressionPopup::GAUGE_STATE);
    engine::Ref<EventProgressionPopup> owner = &popup;
    // Replaces the plain close for the next tap. Whether rewards were found is captured by value,
    // while the result is read from the popup when the tap comes.
    popup.SetTapToContinueOverride([this, owner, hasGaugeRewards] {
        if (owner) OnSubGaugeContinue(owner->_openParam, hasGaugeRewards);
    });
}

void GaugeProgressionHandler::OnSubGaugeContinue(const EndGameOpenParam& param,
                                                 bool hasGaugeRewards) {
    // Taken once, so the manager's flag and the branches below agree even after the popup has been
    // closed.
    const bool canReSpin = CanReSpin(param);
    if (EndGameManager* endGame = EndGame()) endGame->SetIsOpeningWheel(canReSpin);
    // The reopen list has to be settled before the reward page opens. With another spin due the
    // end screen is queued; otherwise the lobby entry queued at the end of the spin is cleared so
    // that BackToMenu can queue its own choice, which also carries the interstitial.
    if (hasGaugeRewards) {
        if (canReSpin)
            RewardManager::AddUIConfigToReopen(UIIds::EndGameView, Payload::Of(param));
        else
            RewardManager::ClearUIConfigsToReopen();
        UIFlowManager::CloseElement(UIIds::EventProgressionPopup);
        if (!canReSpin) BackToMenu(param, true);
        UIFlowManager::OpenElement(UIIds::RewardPage);
        return;
    }
    if (canReSpin) {
        // The popup stays open and is laid out again for the next spin, with no trip through a
        // menu.
        _eventProgressionPopup.SetProgressionScreenEvent(param);
        return;
    }
    UIFlowManager::CloseElement(UIIds::EventProgressionPopup);
    BackToMenu(param, false);
}

bool GaugeProgressionHandler::CanReSpin(const EndGameOpenParam&) const {
    const auto& gameEvent = _eventProgressionPopup._currentGameEvent;
    const rewards::RandomWheelUI* wheel = _eventProgressionPopup.randomWheelUI.Get();
    // Another spin needs an event that is not completed and a wheel that has not already been spun
    // again. A missing wheel view counts as not spun again.
    return gameEvent && !gameEvent->IsCompleted() && !(wheel && wheel->DidReSpin());
}

void GaugeProgressionHandler::BackToMenu(const EndGameOpenParam&, bool fromRewardPage) {
    const auto& gameEvent = _eventProgressionPopup._currentGameEvent;
    // The event lobby is offered only while the event is still running for the player and lets
    // them in; a completed event, or one without lobby access, leads to the events page with an
    // empty payload.
    if (!gameEvent || gameEvent->IsCompleted() || !gameEvent->CanAccessEventLobby()) {
        OpenOrAddToReopen(UIIds::EventsPage, fromRewardPage, {});
        return;
    }
    OpenOrAddToReopen(UIIds::LobbyPageEvents, fromRewardPage, Payload::Of(LobbyOpenType::EVENT));
}

void GaugeProgressionHandler::OpenOrAddToReopen(UIIds id, bool fromRewardPage, Payload payload) {
    // Behind the reward page nothing may open yet, so the screen is queued together with its
    // interstitial details. An id without a config queues nothing.
    if (fromRewardPage) {
        uiflow::UIConfig* config = nullptr;
        if (!UIFlowManager::TryGetConfig(id, config) || !config) return;
        RewardManager::ConfigToReopen reopen;
        reopen.config = config;
        reopen.payload = std::move(payload);
        reopen.fromInter = true;
        reopen.interLocation = END_GAME_INTER_LOCATION;
        RewardManager::AddUIConfigToReopen(std::move(reopen));
        return;
    }
    CustomAdsManager* ads = CustomAdsManager::Instance();
    // With no ads manager, or no interstitial ready, the screen opens immediately.
    if (!ads || !ads->CanShowInterstitialNow()) {
        UIFlowManager::OpenElement(id, std::move(payload));
        return;
    }
    // Otherwise the screen opens from the ad's callback, which ignores both of its arguments and
    // so opens it whatever result is reported. Id and payload are captured by copy because this
    // function has returned by then.
    ads->LaunchInterstitial(END_GAME_INTER_LOCATION,
                            [id, payload](bool, const std::string&) {
                                UIFlowManager::OpenElement(id, payload);
                            });
}

// ---- Registration ----

REGISTER_TYPE(EventProgressionPopup, ProgressionPopupBase) {
    // The widget fields are registered as optional, which is why the code above tests each one
    // before use; a layout may leave out the parts it does not show. The strings repeat the member
    // names, so renaming a member means checking its string too.
    type.FullName("Game.EventProgressionPopup");
    type.Field("eventProgressionTapToContinueButton",
               &EventProgressionPopup::eventProgressionTapToContinueButton, engine::Optional);
    type.Field("eventPriceContinueButton", &EventProgressionPopup::eventPriceContinueButton,
               engine::Optional);
    type.Field("eventStopButton", &EventProgressionPopup::eventStopButton, engine::Optional);
    type.Field("gemsCounterSceneObject", &EventProgressionPopup::gemsCounterSceneObject,
               engine::Optional);
    type.Field("continueEventGemsPrice", &EventProgressionPopup::continueEventGemsPrice,
               engine::Optional);
    type.Field("randomWheelProgression", &EventProgressionPopup::randomWheelProgression,
               engine::Optional);
    type.Field("randomWheelUI", &EventProgressionPopup::randomWheelUI, engine::Optional);
    type.Field("levelUIProgression", &EventProgressionPopup::levelUIProgression, engine::Optional);
    type.Field("randomUIProgression", &EventProgressionPopup::randomUIProgression,
               engine::Optional);
    type.Field("gaugeUIProgression", &EventProgressionPopup::gaugeUIProgression, engine::Optional);
    type.Field("uniqueRewardProgression", &EventProgressionPopup::uniqueRewardProgression,
               engine::Optional);
    type.Field("currencyWonGauge", &EventProgressionPopup::currencyWonGauge, engine::Optional);
    type.Field("eventUIStateMachine", &EventProgressionPopup::eventUIStateMachine,
               engine::Optional);
    type.Field("uiThemeApplier", &EventProgressionPopup::uiThemeApplier, engine::Optional);
    // The three button handlers are also registered by name, besides being attached to their
    // buttons in Awake.
    type.Method("OnTapToContinue", &EventProgressionPopup::OnTapToContinue);
    type.Method("OnEventStop", &EventProgressionPopup::OnEventStop);
    type.Method("OnEventContinue", &EventProgressionPopup::OnEventContinue);
}

}  // namespace game
