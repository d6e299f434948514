#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "liveevents/core/live_event.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_offer_synchronizer.h"

namespace game {
class Currency;
struct AfterInventoryAddEvent;
}  // namespace game

namespace game::liveevents {

/// Sent on the game's bus once a squad reset has gone through.
struct ResetSquadEvent : events::IEvent {};

/// The live event played with a squad of friends: every squad power the player is granted adds
/// to their share, the squad's shares together fill a gauge of rewards, and each run of its
/// cycle starts with a reset of the squad. Its season's record is in the player's synchronised
/// data, the last status the squad page showed on the device. Main thread only.
class SquadTrainingEvent : public ALiveEvent {
public:
    static constexpr const char* LAST_SQUAD_STATUS_KEY = "last_squad_status";
    static constexpr const char* DEFAULT_SEASON_ID = "hw24";
    static constexpr const char* SQUAD_POWER_CURRENCY_ID = "currency_squadpower";
    static constexpr uiflow::UIIds STAY_IN_TOUCH_UIID = uiflow::UIIds::PopupSquadStayInTouch;
    static constexpr uiflow::UIIds POPUP_NEW_SQUAD_EVENT_ID = uiflow::UIIds::PopupNewSquadEvent;

    ~SquadTrainingEvent() override;

    uiflow::UIIds CompensationPopup() const override { return uiflow::UIIds::PopupEndSquadEvent; }
    uiflow::UIIds PreEventPage() const override { return uiflow::UIIds::SocialPreHalloweenEvent; }
    uiflow::UIIds PostEventPage() const override { return uiflow::UIIds::SocialTeasingPage; }
    uiflow::UIIds LockedEventPage() const override { return uiflow::UIIds::SquadEventPageLocked; }

    void Init(LiveEventManager& manager) override;
    void Reset() override;
    bool ShouldReset() override;
    /// One server reset at a time: a call while one runs waits for it and does nothing more.
    engine::Task<void> ResetSquad();
    engine::Owned<events::LiveTimer> GetLiveTimer(
        const gamedata::SerializedLiveEvent& row) override;

    /// The squad's total; without a fetched status, what the gauge last showed.
    int32_t GetTotalContribution(bool includePlayer);
    int32_t PlayerContribution() const { return _squadSave->playerContribution; }
    int32_t LastSeenGroupContribution() const { return _squadSave->lastSeenGroupContribution; }
    void SetLastSeenGroupContribution(int32_t value) {
        _squadSave->SetLastSeenGroupContribution(value);
    }
    int32_t LastSeenPlayerContribution() const { return _squadSave->lastSeenPlayerContribution; }
    void SetLastSeenPlayerContribution(int32_t value) {
        _squadSave->SetLastSeenPlayerContribution(value);
    }
    bool IsFtueDone() const { return _squadSave->isFtueDone; }
    void SetIsFtueDone(bool done) { _squadSave->SetIsFtueDone(done); }
    const SquadOfferSaveObject& GetSquadOfferSaveObject() const {
        return _squadSave->squadOfferSaveObject;
    }
    void SetSquadOfferSaveObject(SquadOfferSaveObject value) {
        _squadSave->SetSquadOfferSaveObject(std::move(value));
    }
    void SaveSquadOfferSaveObject() { _squadSave->SaveSquadOfferSaveObject(); }

    /// The status the squad page last showed, on this device; the current one when none.
    std::shared_ptr<SquadStatus> LastSavedStatus() const;
    void SetLastSavedStatus(std::shared_ptr<SquadStatus> status);
    std::shared_ptr<SquadStatus> CurrentStatus;
    std::shared_ptr<GaugeRewardRoad> GaugeRewardRoad() const;
    const std::shared_ptr<SquadNetworkHandler>& NetworkHandler() const { return _handler; }
    /// The squad offers bought, announced and received; made at `Init`.
    const std::shared_ptr<SquadOfferSynchronizer>& OfferSynchronizer() const {
        return _offerSynchronizer;
    }
    const std::shared_ptr<SquadSaveObject>& SquadSave() const { return _squadSave; }
    /// The squad power currency, once found at `Init`.
    Currency* SquadCurrency() const;

    bool HasUnclaimedReward() override;
    bool CanClaimCompensation() override;
    void OnClickWidget() override;
    bool TryGetNewEventPopup(uiflow::UIConfig*& config) override;
    uiflow::UIConfig* GetPopupToReopen() override;
    int64_t GetMaxProgressionValue() override;

    bool IsUserInSquad(const std::string& userId) const;
    int32_t GetTrophyRequirementValue() const;
    void ResetWakeUp();

    /// Counts the squad power of a grant as the player's share.
    void OnPowerAdded(const AfterInventoryAddEvent& event);
    void OnShopPageOpen();

private:
    friend class ALiveEvent;
    explicit SquadTrainingEvent(const gamedata::SerializedLiveEvent& row);

    engine::Task<void> InitCurrentStatus();
    engine::Task<bool> RunReset();
    void AfterReset();
    static engine::Task<bool> AwaitReset(std::shared_ptr<engine::Task<bool>> reset);

    class Listener;
    engine::Owned<Listener> _listener;
    std::shared_ptr<SquadNetworkHandler> _handler;
    std::shared_ptr<SquadOfferSynchronizer> _offerSynchronizer;
    std::shared_ptr<SquadSaveObject> _squadSave;
    std::string _gaugeId;
    std::shared_ptr<engine::Task<bool>> _resetTask;
    bool _isResetting = false;
    engine::Ref<Currency> _currency;
    int32_t _durationHours = 0;
    int32_t _intervalDays = 0;
    int32_t _startOffsetDays = 0;
};

}  // namespace game::liveevents
