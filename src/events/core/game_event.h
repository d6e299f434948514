#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/gameevents/current_game_event.h"
#include "events/core/game_event_entry_fee.h"
#include "events/core/game_event_state.h"
#include "events/levels/game_event_level.h"
#include "events/rolling/rolling_item.h"
#include "gamedata/tables/event_tables.h"
#include "inventory/resources/inventory_resource.h"

namespace game::upgrader {
class PowerTrainingContainer;
}
namespace game::gamedata {
class EventNotification;
}

namespace game::events {

/// Where an event stands among the special events: its category orders the slot.
enum class GameEventCategory : int32_t { None = 0, Cyclic = 1, Unique = 2 };
/// The value of that exact name, else `None`.
GameEventCategory GameEventCategoryFromName(const std::string& name);
const char* GameEventCategoryName(GameEventCategory category);

/// A time-boxed race event of the events page: a rolling item with a ladder of levels, an entry
/// fee, a saved state, display data and rotation data. The level to play next, the respawn
/// time and the base power are player inventory quantities keyed by the event's id; its first
/// play is a record of the synchronised data cache. Made once by the game data's generators,
/// then driven by the event center. Main thread only.
class AGameEvent : public RollingItem,
                   public IGameEvent,
                   public std::enable_shared_from_this<AGameEvent> {
public:
    static constexpr const char* KEY_PREFIX_EVENT_PROGRESSION = "event_progression_";
    static constexpr const char* KEY_PREFIX_POWER_BASE = "game.event.power_base_";
    static constexpr const char* KEY_PREFIX_RESPAWN_TIME = "game.event.respawn_time_";
    static constexpr const char* KEY_PREFIX_FIRST_TIME_PLAYED = "game.event_first_time_played_";
    static constexpr const char* KEY_PREFIX_LAST_RESET = "date_last_event_reset.";

    /// The saved first play: server UTC seconds, -1 when never played.
    struct DTO {
        int64_t firstTimePlayed = -1;
    };

    struct AGameEventParameters {
        std::string eventId;
        std::shared_ptr<GameEventDisplayInfo> displayInfo;
        int32_t slotPriority = 0;
        bool resetProgressionOnEnded = false;
        std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory;
        std::string progressionResourceId;
        std::string gaugeRewardRoadId;
        std::string specialEventCategory;
        std::string specialBannerId;
        int32_t weight = 0;
        std::string archetypeGroup;
    };

    AGameEvent(const AGameEventParameters& parameters, GameEventEntryFee entryFee,
               GameEventRotationInfo rotationInfo,
               std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer);
    ~AGameEvent() override;

    // The race's view.
    std::string Id() const override { return ID(); }
    GameEventProgressType ProgressType() const override = 0;
    std::shared_ptr<IGameEventLevel> CurrentLevel() override { return CurrentEventLevel(); }
    int32_t CurrentLevelIndex() const override;
    bool IsSubEvent() const override { return _isSubEvent; }
    std::string ThemeId() const override { return _displayInfo->ThemeId; }
    std::optional<int32_t> TrophiesUnlockValue() override;
    std::string CurrentRaceUniqueId() override;
    bool HasEnded() override;
    int32_t LevelsCount() const override { return EventLevelsCount(); }
    std::shared_ptr<IGameEventLevel> LevelAt(int32_t index) override { return GetLevel(index); }
    std::string RaceUniqueIdOfLevel(int32_t index) override;
    std::shared_ptr<Modifier> ChosenPerk() override { return nullptr; }
    std::string ForcedAiPerkModifierId() override;
    const upgrader::PowerTrainingContainer* PowerContainer() const override {
        return _powerTrainingContainer.get();
    }

    // Rolling item.
    virtual std::string ToString();
    void SetSlot(const std::shared_ptr<EventSlot>& slot) override;
    bool AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement) override;
    using RollingItem::AddRequirement;
    bool IsAvailable() override;
    bool IsInProgress() override;
    void SetPreviousItems(const std::vector<std::shared_ptr<RollingItem>>& previous) override;
    void ResetLocalData() override;

    /// Expired last, then in progress, seen, higher category, lower priority at equal respawn
    /// times, else the later respawn first. Refreshes the expiry flag.
    virtual int32_t CompareTo(AGameEvent& other);
    using RollingItem::CompareTo;
    virtual bool CanAccessEventLobby() { return _entryFee.IsAvailable(); }
    virtual float CompletionRate();
    virtual void ResetEvent();
    virtual void OnEventSeen();
    virtual bool ShouldResetEvent() { return false; }
    virtual void OnLevelWin();
    virtual void OnLevelLose();
    virtual void OnEventPurchased() { _entryFee.SetHasBeenPaid(true); }
    /// The best reward of each level; with `fromCurrentProgression`, of the levels after the
    /// current one only.
    virtual std::vector<ResourcePtr> GetAllRewards(bool fromCurrentProgression);
    virtual void SetRewards(std::vector<ResourcePtr>& previousUniqueRewards);
    /// The current level's reward for the finishing position, if it pays one.
    virtual std::vector<ResourcePtr> GetRewardsOnLevelFinished(int32_t position);
    virtual ResourcePtr GetBestReward() = 0;
    virtual int32_t GetProgressionResourceQuantity(int32_t position) = 0;
    virtual void ForceCompleteWinEvent();
    virtual void ForceCompleteLooseEvent();
    /// Appends it unless the ladder holds it; true when added.
    virtual bool AddLevel(std::shared_ptr<GameEventLevel> level);
    /// Throws `std::out_of_range` past the ladder.
    virtual std::shared_ptr<GameEventLevel> GetLevel(int32_t levelIndex);
    /// The level at the current index, held at the last level once the ladder is done; none
    /// without levels.
    virtual std::shared_ptr<GameEventLevel> CurrentEventLevel();
    virtual int32_t GetUniqueLevelIndex(const std::shared_ptr<GameEventLevel>& level) {
        return GetLevelIndex(level);
    }
    virtual void UpdateProgression(int32_t value) { SetCurrentLevelIndex(value); }
    /// What the kind adds to the analytics of a run's end; nothing for most kinds.
    virtual void FillAnalyticsGameEventEnd(pellwick::analytics::AnalyticsParameters&) {}

    void OnLevelFinished(bool hasWon);
    void OnStartEvent();
    void ResetProgression();
    /// Sets a respawn some days ahead for a finished, uncompleted event that comes back.
    bool TrySetRespawnTime();
    void OnEventCompleted();
    void ForceCompleteEvent();
    int32_t GetLevelIndex(const std::shared_ptr<GameEventLevel>& level) const;

    void SetCurrentLevelIndex(int32_t index);
    /// Device seconds; 0 for none.
    int32_t RespawnTime() const;
    void SetRespawnTime(int32_t seconds);
    /// The player's training power when the run started.
    float EventPowerBase() override;
    void SetEventPowerBase(float power);
    /// Server UTC seconds of the first finished race; -1 before.
    int64_t FirstTimePlayed();
    void SetFirstTimePlayed(int64_t seconds);

    const std::vector<std::shared_ptr<GameEventLevel>>& EventLevels() const { return _eventLevels; }
    int32_t EventLevelsCount() const { return int32_t(_eventLevels.size()); }
    bool IsLiveOps() const;
    /// A lost race throws the run away.
    bool ResetProgressionOnEnded() const { return _resetProgressionOnEnded; }
    GameEventCategory Category() const { return _gameEventCategory; }
    void SetIsSubEvent(bool subEvent) { _isSubEvent = subEvent; }
    const std::string& ProgressionResourceId() const { return _progressionResourceId; }
    GameEventDisplayInfo& DisplayInfo() const { return *_displayInfo; }
    GameEventEntryFee& EntryFee() { return _entryFee; }
    GameEventStateHandler& StateHandler() { return *_stateHandler; }
    const GameEventRotationInfo& RotationInfo() const { return _rotationInfo; }
    const std::shared_ptr<upgrader::PowerTrainingContainer>& PowerTrainingContainer() const {
        return _powerTrainingContainer;
    }
    void SetPowerTrainingContainer(std::shared_ptr<upgrader::PowerTrainingContainer> container) {
        _powerTrainingContainer = std::move(container);
    }

    /// The balancing row the event was made from.
    const gamedata::SerializeGameEventItem& Row() const { return _row; }
    void SetRow(gamedata::SerializeGameEventItem row) { _row = std::move(row); }

    std::shared_ptr<gamedata::EventNotification> EventNotification;

protected:
    /// True inside the reset that starts the event's first run (no run was reset before it).
    bool StartsFirstRun() const { return _startsFirstRun; }

    std::vector<std::shared_ptr<GameEventLevel>> _eventLevels;
    std::string _dataCacheFullProgressionKey;
    std::string _dataCacheEventPowerBaseKey;
    std::string _dataCacheRespawnTimeKey;
    std::string _dataCacheFirstTimePlayedKey;
    std::string _newDataCacheFirstTimePlayedKey;
    std::shared_ptr<GameEventDisplayInfo> _displayInfo;
    GameEventEntryFee _entryFee;

private:
    bool _resetProgressionOnEnded;
    bool _startsFirstRun = false;
    std::shared_ptr<upgrader::PowerTrainingContainer> _powerTrainingContainer;
    GameEventCategory _gameEventCategory;
    bool _isSubEvent;
    std::string _progressionResourceId;
    GameEventRotationInfo _rotationInfo;
    std::unique_ptr<GameEventStateHandler> _stateHandler;
    gamedata::SerializeGameEventItem _row;
};

}  // namespace game::events
