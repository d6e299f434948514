#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/core/game_event_kinds.h"
#include "gamedata/tables/event_tables.h"

namespace game {
class ARace;
class Currency;
class GaugeRewardRoad;
class GaugeRewardRoadElement;
class RaceManager;
class RefreshableCurrency;
struct CollectibleGameplayCollectEvent;
}  // namespace game
namespace game::uiflow {
class Payload;
}

namespace game::events {

/// The running count of a power-grind race, sent after each pickup; the in-race counter shows it.
struct CollectibleGameplayCountChangedEvent : IEvent {
    int32_t collectibleValue = 0;
};

/// How the power-grind lobby is opened: from the end of one of its races, its gauge fills with
/// what the race collected.
struct PowerGrindEventLobbyOpenParam {
    bool openFromEndOfRace = false;
};

/// How the power-grind rules popup is opened: with the button that leads to the event, or not.
struct PowerGrindRulesPopupOpenParam {
    bool goButtonEnable = false;
};

/// The player's choices for the current run of the power-grind event, saved whole under
/// "event.powerGrind" at every change.
struct PowerGrindEventOnlineSave {
    static constexpr const char* POWER_GRIND_EVENT_DATA_KEY = "event.powerGrind";

    std::string chosenTrainingType;
    bool chosenTrainingIsLocked = false;
    int32_t rewardedSeenForTheDay = 0;

    /// The saved choices, or none made.
    static PowerGrindEventOnlineSave Load();
    void Save() const;
};

/// The power-grind event: its races run in real time in a lobby of their own. Each run the
/// player picks one of four trainings, which picks the level raced and the gauge road filled;
/// a won race adds what the player collected to the gauge and grants the milestones passed.
/// Main thread only.
class PowerGrindGameEvent : public DailyGameEvent {
public:
    static constexpr const char* POWER_GRIND_EVENT_ID = "powergrind";
    static constexpr const char* POWER_GRIND_EVENT_LOCATION = "training_playground";
    static constexpr const char* LOG_EMITTER = "PowerGrindGameEvent";
    /// The trainings, in the order their roads are read.
    static const std::vector<std::string>& TrainingTypes();

    PowerGrindGameEvent(const AGameEventParameters& parameters, GameEventEntryFee entryFee,
                        GameEventRotationInfo rotationInfo,
                        std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer,
                        const gamedata::SerializeEventSpecialCostItem& specialCost);
    ~PowerGrindGameEvent() override;

    GameEventProgressType ProgressType() const override {
        return GameEventProgressType::PowerGrind;
    }
    bool IsCompleted() override { return false; }
    float CompletionRate() override;
    void ResetEvent() override;
    void OnLevelWin() override;
    std::vector<ResourcePtr> GetAllRewards(bool fromCurrentProgression) override;
    /// Every level stays in the one list, whatever its day.
    bool AddLevel(std::shared_ptr<GameEventLevel> level) override;
    /// The first level whose race pool ends with the chosen training; the first level (logged)
    /// when none does; none without levels.
    std::shared_ptr<GameEventLevel> CurrentEventLevel() override;
    std::shared_ptr<GameEventLevel> GetLevel(int32_t) override { return CurrentEventLevel(); }
    /// The run's power-grind keys and its gauge's, read before the next run resets them.
    void FillAnalyticsGameEventEnd(pellwick::analytics::AnalyticsParameters& parameters) override;

    // The run's choices.
    std::string ChosenTrainingType() const { return _powerGrindEventOnlineSave.chosenTrainingType; }
    void SetChosenTrainingType(const std::string& type);
    bool ChosenTrainingIsLocked() const { return _powerGrindEventOnlineSave.chosenTrainingIsLocked; }
    void SetChosenTrainingIsLocked(bool locked);
    int32_t RewardedSeenForTheDay() const {
        return _powerGrindEventOnlineSave.rewardedSeenForTheDay;
    }
    void SetRewardedSeenForTheDay(int32_t count);
    /// Lower-cases the type and saves it when it changes; the lock is not looked at.
    void ChoseTraining(const std::string& bagType);
    void LockChosenTraining() { SetChosenTrainingIsLocked(true); }
    bool IsTrainingLockedForTheDay() const { return ChosenTrainingIsLocked(); }
    bool HaveEnoughRewardedVideo() const { return RewardedSeenForTheDay() < RewardedEntryPerDay; }

    // The race and its gauge.
    bool NewRewardWon() const { return _newRewardWon; }
    int32_t CollectedAmount() const { return _collectedAmount; }
    const std::string& GaugeRewardRoadId() const { return _gaugeRewardRoadId; }
    const std::string& GaugeRewardFullRoadId() const { return _gaugeRewardFullRoadId; }
    Currency* GaugeCurrency() const { return _gaugeCurrency.Get(); }
    std::shared_ptr<GaugeRewardRoad> GaugeRewardRoad() const;
    /// The full road's milestones.
    std::vector<std::shared_ptr<GaugeRewardRoadElement>> RewardGaugeUIItems() const;
    /// The ticket currency, looked up until found.
    Currency* Ticket();
    const std::string& TicketCurrencyID() const { return _ticketCurrencyID; }

    /// A pickup of the player's in a race.
    void OnCollectHandler(CollectibleGameplayCollectEvent event);
    /// Every race starts counting again, and forgets the last win's reward.
    void OnRaceStartHandler();
    /// The first opening of the events page settles the gauge's currency.
    void OnEventsPageOpen(const uiflow::Payload& payload);
    /// Follows the pickups on the game's bus and the race starts, once both exist.
    void Subscribe();

    int32_t RewardedEntryPerDay = 0;
    int32_t GemCost = 0;

private:
    /// Draws another race of the current level's pool, up to 20 times until it differs.
    void RerollRace();
    void Unsubscribe();

    PowerGrindEventOnlineSave _powerGrindEventOnlineSave;
    bool _newRewardWon = false;
    int32_t _collectedAmount = 0;
    std::string _gaugeRewardFullRoadId;
    std::string _gaugeRewardRoadId;
    engine::Ref<Currency> _gaugeCurrency;
    bool _gaugeCurrencySettled = false;
    std::string _ticketCurrencyID;
    engine::Ref<Currency> _ticket;
    engine::Ref<EventBusScriptable> _bus;
    engine::Ref<RaceManager> _raceManager;
};

/// Owns the power-grind event's ticket and its one-time rules popup. A plain manager.
class PowerGrindEventManager : public VIZORManager {
public:
    static constexpr const char* POWER_GRIND_POPUP_DISPLAYED_KEY = "powergrind_popup_displayed";

    PowerGrindEventManager();
    static PowerGrindEventManager* Instance();

    int32_t Priority() const override { return 0; }
    RefreshableCurrency* Ticket() const { return _ticket.Get(); }
    const std::shared_ptr<PowerGrindGameEvent>& PowerGrindGameEvent() const {
        return _powerGrindGameEvent;
    }
    bool HasPopupBeenDisplayed() const;
    void SetHasPopupBeenDisplayed(bool displayed);
    bool ShouldDisplayPopup();
    /// Opens the rules popup once, filling the tickets; true when it opened.
    bool TryOpenRulesPopup();

protected:
    void OnStart() override;

private:
    REFLECT(PowerGrindEventManager);

    void OnEventsPageOpen(const uiflow::Payload& payload);

    bool _eventExist = false;
    engine::Ref<RefreshableCurrency> _ticket;
    std::shared_ptr<events::PowerGrindGameEvent> _powerGrindGameEvent;
    bool _listening = false;
};

}  // namespace game::events
