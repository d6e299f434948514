#include "events_screens/christmas_event_page.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/ui/gauge_reward_container_ui.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "rewards/magnet/magnet_icons.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

void ChristmasEventPage::OnOpen(const uiflow::Payload&) {
    EventCenterManager* center = EventCenterManager::Instance();
    const std::shared_ptr<AGameEvent> current = center ? center->CurrentGameEvent() : nullptr;
    _hasReward = false;
    _currentGameEvent = std::dynamic_pointer_cast<PerkChoiceGameEvent>(current);
    if (!_currentGameEvent || _currentGameEvent->GaugeRewardRoadId().empty()) return;
    if (gaugeRewardContainerUI && !gaugeRewardContainerUI->IsInitialized()) {
        const auto road =
            GaugeRewardManager::GetGaugeRewardRoadById(_currentGameEvent->GaugeRewardRoadId());
        Currency* currency = road ? road->LinkedCurrency() : nullptr;
        if (_eventCurrency)
            _eventCurrency->OnCurrencyValueChanged().Remove(this,
                                                            &ChristmasEventPage::QueueCurrency);
        _eventCurrency = engine::Ref<Currency>(currency);
        if (currency) {
            currency->OnCurrencyValueChanged().Add(this, &ChristmasEventPage::QueueCurrency);
            gaugeRewardContainerUI->Initialize(*road, currency->CurrentValue(),
                                               currency->currencyIcon);
            gaugeRewardContainerUI->UpdateGaugeRewardsInstant(currency->CurrentValue());
        }
    }
    _linkedEvent = current;
    BindButtons(true);
    // The countdown and the flight run on the page's frames: a page opened again is shown only
    // after its open listeners ran, so they start as it is shown.
    _startWhenShown = !IsActiveInHierarchy();
    if (_startWhenShown) return;
    StartTimer();
    DequeueCurrency();
}

void ChristmasEventPage::OnEnable() {
    uiflow::AUIFlowBehaviour::OnEnable();
    if (!_startWhenShown) return;
    _startWhenShown = false;
    _showRoutine.Stop();
    _showRoutine = StartWhenShown();
}

engine::Routine ChristmasEventPage::StartWhenShown() {
    // The page's children, the icons' manager among them, are enabled after it.
    co_await engine::NextFrame{};
    StartTimer();
    DequeueCurrency();
}

void ChristmasEventPage::OnClose(const uiflow::Payload&) {
    _startWhenShown = false;
    _showRoutine.Stop();
    BindButtons(false);
    _timerRoutine.Stop();
    // A flight cut short by the close pays nothing: the value shown is saved only once the
    // icons have landed, so the next opening flies the same gain in and pays it then.
    StopMagnet();
    // The way back to the events page is the back button's and the back key's: a close for
    // another page (the event's lobby, the reward page, a page of the bottom bar) leaves that
    // page in front.
}

void ChristmasEventPage::StopMagnet() {
    if (!_magnetAnimator) return;
    _magnetAnimator->onItemAnimationEnd.Remove(this, &ChristmasEventPage::OnCurrencyReachedGauge);
    _magnetAnimator->onGlobalAnimationEnd.Remove(this, &ChristmasEventPage::OnMagnetGlobalEnd);
    _magnetAnimator.reset();
}

void ChristmasEventPage::OnDestroy() {
    uiflow::AUIFlowBehaviour::OnDestroy();
    if (_eventCurrency)
        _eventCurrency->OnCurrencyValueChanged().Remove(this, &ChristmasEventPage::QueueCurrency);
}

void ChristmasEventPage::BindButtons(bool bind) {
    if (startButton) startButton->onClick.Remove(this, &ChristmasEventPage::OnStartButtonClick);
    if (backButton) backButton->onClick.Remove(this, &ChristmasEventPage::OnBackButtonClick);
    if (!bind) return;
    if (startButton) startButton->onClick.Add(this, &ChristmasEventPage::OnStartButtonClick);
    if (backButton) backButton->onClick.Add(this, &ChristmasEventPage::OnBackButtonClick);
}

void ChristmasEventPage::StartTimer() {
    _timerRoutine.Stop();
    _timerRoutine = TimerRoutine();
}

engine::Routine ChristmasEventPage::TimerRoutine() {
    while (_linkedEvent && _linkedEvent->Timer() && _linkedEvent->Timer()->IsInProgress()) {
        const int64_t left = _linkedEvent->Timer()->GetRemainingSeconds();
        if (timerText) timerText->SetText(TimeManager::GetRemainingSignificantTime(left));
        const float delay =
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(static_cast<double>(left)));
        // Real time: the count goes on while a popup holds the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
    }
}

void ChristmasEventPage::QueueCurrency(int32_t, int32_t valueAdded) {
    _queuedCurrency.push_back(valueAdded);
}

std::string ChristmasEventPage::LastShownKey() const {
    return std::string(LAST_SHOWN_KEY_PREFIX) + (_currentGameEvent ? _currentGameEvent->ID() : "");
}

// Saved one above the value, so that 0 stays "never shown".
std::optional<int32_t> ChristmasEventPage::LastShownValue() const {
    InventoryManager* inventory = InventoryManager::Instance();
    const int32_t saved =
        inventory && _currentGameEvent ? inventory->GetQuantity(LastShownKey()) : 0;
    if (saved <= 0) return std::nullopt;
    return saved - 1;
}

void ChristmasEventPage::SetLastShownValue(int32_t value) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (inventory && _currentGameEvent) inventory->SetQuantity(LastShownKey(), value + 1);
}

void ChristmasEventPage::DequeueCurrency() {
    // The amounts heard are only this session's, and a race's grant reaches the currency
    // unheard: the gain to show is what the currency holds beyond the value the page last
    // showed, which is saved, so that no milestone passed meanwhile is lost.
    int32_t queued = 0;
    for (const int32_t amount : _queuedCurrency) queued += amount;
    _queuedCurrency.clear();
    const int32_t current = _eventCurrency ? _eventCurrency->CurrentValue() : 0;
    // Never shown yet: what was heard since the page first listened.
    int32_t shown = LastShownValue().value_or(current - queued);
    // Below the value shown, the currency was spent or converted: the road starts afresh.
    if (current < shown) {
        shown = current;
        SetLastShownValue(current);
    }
    _currencyToAdd = current - shown;
    if (_currencyToAdd <= 0 && _eventCurrency) SetLastShownValue(current);
    if (_currencyToAdd <= 0 || !magnetIconManager || !_eventCurrency) {
        if (gaugeRewardContainerUI) gaugeRewardContainerUI->UpdateGaugeRewardsInstant(current);
        return;
    }
    _totalMagnet = std::min(maxMagnetItemCount, _currencyToAdd);
    _initialValue = shown;
    _magnetAnimator = magnetIconManager->StartMagnet(_eventCurrency->currencyIcon, _totalMagnet,
                                                     startMagnet, targetMagnet);
    if (!_magnetAnimator) {
        OnCurrencyAnimationEnd();
        return;
    }
    _magnetAnimator->onItemAnimationEnd.Add(this, &ChristmasEventPage::OnCurrencyReachedGauge);
    _magnetAnimator->onGlobalAnimationEnd.Add(this, &ChristmasEventPage::OnMagnetGlobalEnd);
}

void ChristmasEventPage::OnCurrencyReachedGauge(int32_t count, int32_t total) {
    if (!gaugeRewardContainerUI || total <= 0) return;
    // Single precision, as the gauge's steps were authored.
    const float ratio = float(count) / float(total);
    const int32_t value = int32_t(std::ceil(ratio * float(_currencyToAdd) + float(_initialValue)));
    gaugeRewardContainerUI->SetValue(value);
    gaugeRewardContainerUI->AnimateRewardsInstant(_initialValue, value);
}

void ChristmasEventPage::OnMagnetGlobalEnd(int32_t) {
    StopMagnet();
    OnCurrencyAnimationEnd();
}

void ChristmasEventPage::OnCurrencyAnimationEnd() {
    const int32_t current = _eventCurrency ? _eventCurrency->CurrentValue() : 0;
    if (gaugeRewardContainerUI) {
        gaugeRewardContainerUI->SetValue(current);
        gaugeRewardContainerUI->AnimateRewardsInstant(_initialValue, current);
    }
    if (!_currentGameEvent || _currentGameEvent->GaugeRewardRoadId().empty()) return;
    const auto road =
        GaugeRewardManager::GetGaugeRewardRoadById(_currentGameEvent->GaugeRewardRoadId());
    if (!road) return;
    // Shown before it is paid, as the mountain quest's climb: a milestone is never paid twice.
    SetLastShownValue(current);
    std::vector<ResourcePtr> rewards;
    for (const RoadElementPtr& milestone : road->GetRewardElementsInRange(_initialValue, current)) {
        ResourcePtr reward = InventoryResourceFactory::ResourceFromResourceId(
            milestone->resourceId, milestone->resourceQuantity);
        if (reward) rewards.push_back(std::move(reward));
    }
    _hasReward = !rewards.empty();
    if (!_hasReward) return;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    visibility.showAllCurrencies = true;
    InventoryAnalyticsParams analytics;
    analytics.Extra().insert_or_assign(LIVE_OPS_PARAMETER, _currentGameEvent->ID());
    inventory->AddResourcesToInventory(rewards, visibility, std::move(analytics));
}

void ChristmasEventPage::OnStartButtonClick() {
    if (_hasReward || !_linkedEvent) return;
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        center->DownloadRaceAsync(_linkedEvent));
}

void ChristmasEventPage::OnBackButtonClick() {
    if (_hasReward) return;
    uiflow::LeavePageFor(Id(), uiflow::UIIds::EventsPage);
}

REGISTER_TYPE(ChristmasEventPage, uiflow::AUIFlowBehaviour) {
    using T = ChristmasEventPage;
    type.FullName("GameEvents.UI.ChristmasEventPage");
    type.Field("gaugeRewardContainerUI", &T::gaugeRewardContainerUI);
    type.Field("magnetIconManager", &T::magnetIconManager);
    type.Field("startButton", &T::startButton);
    type.Field("backButton", &T::backButton);
    type.Field("timerText", &T::timerText);
    type.Field("startMagnet", &T::startMagnet);
    type.Field("targetMagnet", &T::targetMagnet);
    type.Field("maxMagnetItemCount", &T::maxMagnetItemCount);
}

}  // namespace game::events
