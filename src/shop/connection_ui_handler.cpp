/*
 * Keeps one count of overlapping waits and, from it, decides whether player input is locked and
 * when the waiting popup opens and closes. Store, connection and rewarded-video events raise the
 * count through StartWait or OnRewardedStart and lower it through EndWait. Two clocks drive
 * Update, and -1 means idle for both: the first runs from a timed start until the popup delay is
 * over, the second from then until the timeout. OnStart has to run before events arrive, because
 * it registers the listeners that OnDestroy later takes off. Store failures also pass through a
 * table of translated messages that Awake fills.
 */
#include "shop/connection_ui_handler.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_info.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "platform/store.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/iap_wrapper_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::iap::IAPErrorCodes;
using uiflow::Localize;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// Prefers the bus asset set on the component and falls back to the running one. The result is null
// when neither exists, so callers test it before use.
events::EventBus* HandlerBus(events::EventBusScriptable* scriptable) {
    if (scriptable) return &scriptable->GetEventBus();
    auto* owner = RunningManager<events::EventBusScriptable>();
    return owner ? &owner->GetEventBus() : nullptr;
}

}  // namespace

void ConnectionUiHandler::Awake() {
    // The texts are translated once and kept, so ErrorMessage later needs no lookup by key.
    _somethingWentWrongLocalized = Localize::Translate(SOMETHING_WENT_WRONG_LOCA_KEY);
    const std::string offline = Localize::Translate(CHECK_CONNECTION_LOCA_KEY);
    const std::string alreadyBought = Localize::Translate(IAP_ALREADY_BOUGHT_LOCA_KEY);
    // An entry with an empty text is not the same as no entry: the empty text makes OnIAPFailed
    // stay silent, while a code absent from the table gets the general "something went wrong"
    // text.
    _iapErrorMessages = {
        {IAPErrorCodes::NO_ERROR, ""},
        {103, offline},
        // The purchase service reports a store it cannot reach as an unregistered purchase.
        {IAPErrorCodes::PRODUCT_NOT_REGISTERED_PURCHASE, offline},
        {IAPErrorCodes::ALREADY_IN_PROGRESS, Localize::Translate(IAP_ALREADY_IN_PROGRESS_LOCA_KEY)},
        {IAPErrorCodes::BILLING_NOT_ALLOWED, Localize::Translate(IAP_BILLING_NOT_ALLOWED_LOCA_KEY)},
        {IAPErrorCodes::PURCHASE_NOT_SAVED, Localize::Translate(IAP_NOT_SAVED_LOCA_KEY)},
        {800, alreadyBought},
        {801, alreadyBought},
        {802, ""},
        {IAPErrorCodes::USER_CANCELLED, Localize::Translate(IAP_USER_CANCELED_LOCA_KEY)},
    };
}

void ConnectionUiHandler::OnStart() {
    // A second call would add every listener again, and one event would then count as two waits.
    if (_started) return;
    _started = true;
    Listen(true);
    if (!_customAdsManager) _customAdsManager = CustomAdsManager::Instance();
    if (CustomAdsManager* ads = _customAdsManager.Get()) {
        ads->onRewardedStart.Add(this, &ConnectionUiHandler::OnRewardedStart);
        ads->onRewardedEnd.Add(this, &ConnectionUiHandler::OnRewardedEnd);
    }
    _currentDelayToShowWaiting = _defaultDelayToShowWaiting;
}

void ConnectionUiHandler::OnDestroy() {
    if (_started) {
        Listen(false);
        if (CustomAdsManager* ads = _customAdsManager.Get()) {
            ads->onRewardedStart.Remove(this, &ConnectionUiHandler::OnRewardedStart);
            ads->onRewardedEnd.Remove(this, &ConnectionUiHandler::OnRewardedEnd);
        }
    }
    // The lock is given up whatever the count says, so waits still open when the component goes do
    // not leave input held.
    _inputLock.Release();
    engine::Behaviour::OnDestroy();
}

void ConnectionUiHandler::Listen(bool listen) {
    events::EventBus* bus = HandlerBus(_eventBusScriptable.Get());
    if (!bus) return;
    if (listen) {
        bus->AddListener(this, &ConnectionUiHandler::OnIAPStart);
        bus->AddListener(this, &ConnectionUiHandler::OnIAPSuccess);
        bus->AddListener(this, &ConnectionUiHandler::OnIAPFailed);
        // The game events' online-time retries hold the overlay while they run.
        bus->AddListener(this, &ConnectionUiHandler::DisplayConnectionUIEventHandler);
        bus->AddListener(this, &ConnectionUiHandler::HideConnectionUIEventHandler);
    } else {
        bus->RemoveListener(this, &ConnectionUiHandler::OnIAPStart);
        bus->RemoveListener(this, &ConnectionUiHandler::OnIAPSuccess);
        bus->RemoveListener(this, &ConnectionUiHandler::OnIAPFailed);
        bus->RemoveListener(this, &ConnectionUiHandler::DisplayConnectionUIEventHandler);
        bus->RemoveListener(this, &ConnectionUiHandler::HideConnectionUIEventHandler);
    }
}

// ---- waits --------------------------------------------------------------------------------

void ConnectionUiHandler::StartWait(bool timed) {
    ++_counter;
    EnableInputs(false);
    // A timed wait restarts the popup clock, even if another was already running. An untimed one,
    // from AddCounter, holds input but leaves the clock as it is.
    if (timed) _elapsedTimeFromConnectionStart = 0;
}

void ConnectionUiHandler::EndWait() {
    // An end without a matching start stops at zero; a negative count would swallow the next wait.
    if (_counter > 0) --_counter;
    // Rewarded waits are part of the count and can never exceed it, or the difference below would
    // go negative.
    if (_rewardedWaits > _counter) _rewardedWaits = _counter;
    // Input depends on the waits that are not videos. With a purchase and a video open the count
    // is 2 and the rewarded share 1; when the purchase ends, 1 - 1 = 0 and input returns although
    // the video still counts.
    EnableInputs(_counter - _rewardedWaits <= 0);
}

void ConnectionUiHandler::OnIAPStart(IAPStartEvent) {
    // The delay must be in place before the clock starts, as Update compares the two.
    _currentDelayToShowWaiting = StorePurchaseDelay();
    StartWait(true);
}

float ConnectionUiHandler::StorePurchaseDelay() const {
    constexpr float kDefault = 1.0f;
    engine::Object* data = _connectionUIHandlerData.Get();
    if (!data) return kDefault;
    const engine::FieldInfo* field = data->GetType().FindField("iapDelayShowConnectionUI");
    // The field's type has to be exactly float before its memory is read as one. A missing asset,
    // a missing field or another type gives the default of one second.
    if (!field || &field->Type() != &engine::TypeOf<float>()) return kDefault;
    return *static_cast<const float*>(field->In(data));
}

void ConnectionUiHandler::DisplayConnectionUIEventHandler(DisplayConnectionUIEvent) {
    StartWait(true);
}

void ConnectionUiHandler::OnRewardedStart() {
    // Both counts rise together, so their difference, and with it the input state, stays as it
    // was. StartWait is not used because it would lock input and start the popup clock.
    ++_rewardedWaits;
    ++_counter;
}

void ConnectionUiHandler::AddCounter() { StartWait(false); }

void ConnectionUiHandler::OnIAPSuccess(IAPSuccessEvent) { CloseWaitingResponsePopup(); }

void ConnectionUiHandler::HideConnectionUIEventHandler(HideConnectionUIEvent) {
    CloseWaitingResponsePopup();
}

void ConnectionUiHandler::OnIAPFailed(IAPFailedEvent event) {
    // The wait ends before the message is looked up, so a silent error code also frees the input
    // and the popup.
    CloseWaitingResponsePopup();
    const std::string message = ErrorMessage(event.errorCode, event.errorMessage);
    if (message.empty()) return;
    if (events::EventBus* bus = HandlerBus(_eventBusScriptable.Get()))
        bus->DispatchEvent(FlyingTextEvent(message, ""));
}

std::string ConnectionUiHandler::ErrorMessage(int32_t code, std::string_view message) const {
    if (code < 1) return {};
    const std::string unreachable =
        "[" +
        std::string(platform::NameOf(platform::StorePurchaseFailureReason::PurchasingUnavailable)) +
        "]";
    // A native failure counts as an unreachable store only if the bracketed reason stands at the
    // very start of the message. It then takes the code whose table entry asks for the connection.
    if (code == IAPErrorCodes::NATIVE_PURCHASE_FAILED && message.starts_with(unreachable))
        code = IAPErrorCodes::PRODUCT_NOT_REGISTERED_PURCHASE;
    const auto found = _iapErrorMessages.find(code);
    if (found == _iapErrorMessages.end()) return _somethingWentWrongLocalized;
    return found->second;
}

void ConnectionUiHandler::CloseWaitingResponsePopup() {
    EndWait();
    if (UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(UIIds::WaitingPopup))
        UIFlowManager::CloseElement(UIIds::WaitingPopup);
    // Both clocks go idle. An answer that comes within the delay therefore leaves the popup
    // unopened.
    _elapsedTimeFromConnectionStart = -1;
    _waitingStartDisplayTime = -1;
}

void ConnectionUiHandler::OnRewardedEnd() {
    // The video's share must drop before EndWait compares the counts. With a purchase still open,
    // 2 and 1 become 1 and 0, so input stays held; in the other order EndWait would see 1 - 1 = 0
    // and release it.
    if (_rewardedWaits > 0) --_rewardedWaits;
    EndWait();
}

void ConnectionUiHandler::SubCounter() { EndWait(); }

// Counts down as EndWait does but leaves the lock as it stands, so a lock already held waits for a
// later EndWait or EnableInputs(true).
void ConnectionUiHandler::SubCounterNoInputs() {
    if (_counter > 0) --_counter;
    if (_rewardedWaits > _counter) _rewardedWaits = _counter;
}

void ConnectionUiHandler::EnableInputs(bool enabled) {
    if (enabled) {
        _inputLock.Release();
    } else if (!_inputLock.Holds()) {
        _inputLock = engine::ui::EventSystem::LockInput();
    }
}

void ConnectionUiHandler::Update() {
    // Unscaled time keeps the clock going while the game's time scale is slowed or zero.
    if (_elapsedTimeFromConnectionStart >= 0)
        _elapsedTimeFromConnectionStart += float(engine::Clock::UnscaledDeltaTime());
    if (_elapsedTimeFromConnectionStart > _currentDelayToShowWaiting) {
        // Going idle here makes the popup open once per timed wait instead of on every later
        // frame.
        _elapsedTimeFromConnectionStart = -1;
        _waitingStartDisplayTime = engine::Clock::UnscaledTime();
        if (UIFlowManager::ConfigsSet()) UIFlowManager::OpenElement(UIIds::WaitingPopup);
    }
    // The timeout ends a wait just as an answer would. If it was the only one, a late answer finds
    // the count at 0 and EndWait's floor keeps it there.
    if (_waitingStartDisplayTime >= 0 &&
        engine::Clock::UnscaledTime() - _waitingStartDisplayTime > _waitingDefaultTimeout &&
        UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(UIIds::WaitingPopup))
        CloseWaitingResponsePopup();
}

// The two references marked Optional have fallbacks in code: CustomAdsManager::Instance() in
// OnStart and the running bus in HandlerBus.
REGISTER_TYPE(ConnectionUiHandler, engine::Behaviour) {
    type.FullName("Game.Shop.ConnectionUiHandler");
    type.Field("_customAdsManager", &ConnectionUiHandler::_customAdsManager, engine::Optional);
    type.Field("_connectionUIHandlerData", &ConnectionUiHandler::_connectionUIHandlerData);
    type.Field("_eventBusScriptable", &ConnectionUiHandler::_eventBusScriptable, engine::Optional);
    type.Method("OnStart", &ConnectionUiHandler::OnStart);
    type.Method("AddCounter", &ConnectionUiHandler::AddCounter);
    type.Method("SubCounter", &ConnectionUiHandler::SubCounter);
    type.Method("SubCounterNoInputs", &ConnectionUiHandler::SubCounterNoInputs);
    type.Method("CloseWaitingResponsePopup", &ConnectionUiHandler::CloseWaitingResponsePopup);
}

}  // namespace game
