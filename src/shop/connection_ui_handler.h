#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/events/connection_events.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace game {
namespace events {
class EventBusScriptable;
}

class CustomAdsManager;
struct IAPFailedEvent;
struct IAPStartEvent;
struct IAPSuccessEvent;

/// While the game needs an answer before it can go on (a store payment, a rewarded video, the
/// server's time), the player's taps are held. A wait longer than a moment brings up the waiting
/// popup, which goes with the answer or after ten seconds at most; a store error floats up as a
/// short message. Waits overlap and are counted: input comes back when the
/// last one ends. A rewarded video counts as a wait but leaves input on, for the ad's own close
/// and claim buttons. A component of the main scene; main thread.
class ConnectionUiHandler : public engine::Behaviour {
public:
    static constexpr const char* SOMETHING_WENT_WRONG_LOCA_KEY = "SOMETHING_WENT_WRONG";
    static constexpr const char* CHECK_CONNECTION_LOCA_KEY =
        "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";
    static constexpr const char* IAP_ALREADY_IN_PROGRESS_LOCA_KEY = "IAP_ALREADY_IN_PROGRESS";
    static constexpr const char* IAP_BILLING_NOT_ALLOWED_LOCA_KEY = "IAP_BILLING_NOT_ALLOWED";
    static constexpr const char* IAP_ALREADY_BOUGHT_LOCA_KEY = "IAP_ALREADY_BOUGHT";
    static constexpr const char* IAP_USER_CANCELED_LOCA_KEY = "IAP_USER_CANCELED";
    static constexpr const char* IAP_NOT_SAVED_LOCA_KEY = "IAP_NOT_SAVED";
    /// Seconds before the popup shows for a wait that is not a store purchase.
    static constexpr float _defaultDelayToShowWaiting = 0.1f;
    /// Seconds of real time the popup stays up without an answer.
    static constexpr float _waitingDefaultTimeout = 10.0f;

    /// Sets the handler up, once: bound in the scene to its start event.
    void OnStart();

    void OnIAPStart(IAPStartEvent event);
    void OnIAPSuccess(IAPSuccessEvent event);
    void OnIAPFailed(IAPFailedEvent event);
    /// A connection check of the game events starts and ends.
    void DisplayConnectionUIEventHandler(DisplayConnectionUIEvent event);
    void HideConnectionUIEventHandler(HideConnectionUIEvent event);
    void OnRewardedStart();
    void OnRewardedEnd();

    void AddCounter();
    void SubCounter();
    /// Ends a wait without touching input.
    void SubCounterNoInputs();
    /// Ends a wait and takes the waiting popup down.
    void CloseWaitingResponsePopup();
    void EnableInputs(bool enabled);

    int32_t Counter() const { return _counter; }
    bool InputsEnabled() const { return !_inputLock.Holds(); }
    /// The floating message of a store error code; empty for none. A store that could not be
    /// reached, as its reason at the head of the message tells, asks for the connection.
    std::string ErrorMessage(int32_t code, std::string_view message = {}) const;

    engine::Ref<CustomAdsManager> _customAdsManager;
    /// The connection overlay's data asset: its store-purchase delay is read by field name, the
    /// asset's type living with the features above the shop.
    engine::Ref<engine::Object> _connectionUIHandlerData;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(ConnectionUiHandler);

    void StartWait(bool timed);
    /// One wait less, never below none; input comes back with the last.
    void EndWait();
    void Listen(bool listen);
    float StorePurchaseDelay() const;

    float _elapsedTimeFromConnectionStart = -1;
    double _waitingStartDisplayTime = -1;
    int32_t _counter = 0;
    /// The waits of rewarded videos among the counted ones: they hold no input.
    int32_t _rewardedWaits = 0;
    float _currentDelayToShowWaiting = _defaultDelayToShowWaiting;
    std::string _somethingWentWrongLocalized;
    std::map<int32_t, std::string> _iapErrorMessages;
    engine::ui::InputLock _inputLock;
    bool _started = false;
};

}  // namespace game
