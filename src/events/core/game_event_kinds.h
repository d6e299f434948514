#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/time/date_time.h"
#include "events/core/game_event.h"

namespace game {
class GaugeRewardRoad;
}
namespace game::events {
class Modifier;
}

namespace game::events {

/// A ladder of levels climbed one win at a time; done when every level is won.
class LevelsGameEvent : public AGameEvent {
public:
    using AGameEvent::AGameEvent;

    GameEventProgressType ProgressType() const override { return GameEventProgressType::Levels; }
    bool IsCompleted() override { return CurrentLevelIndex() >= EventLevelsCount(); }
    int32_t GetProgressionResourceQuantity(int32_t position) override;
    /// The last level's reward.
    ResourcePtr GetBestReward() override;
};

/// A levels event that one loss interrupts until the entry is paid again.
class BattleRoyaleGameEvent : public LevelsGameEvent {
public:
    using LevelsGameEvent::LevelsGameEvent;

    GameEventProgressType ProgressType() const override {
        return GameEventProgressType::BattleRoyal;
    }
    void OnLevelLose() override;
    void ResetEvent() override;
};

/// A gauge that races fill; the level run is drawn at random.
class GaugeGameEvent : public AGameEvent {
public:
    GaugeGameEvent(const AGameEventParameters& parameters, GameEventEntryFee entryFee,
                   GameEventRotationInfo rotationInfo,
                   std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer);

    GameEventProgressType ProgressType() const override { return GameEventProgressType::Gauge; }
    const std::string& GaugeRewardRoadId() const { return _gaugeRewardRoadId; }
    /// The event's gauge road; none when the id names no road.
    std::shared_ptr<GaugeRewardRoad> Road() const;
    bool IsCompleted() override;
    float CompletionRate() override;
    void OnLevelLose() override;
    /// A random level change; the value is ignored.
    void UpdateProgression(int32_t value) override;
    int32_t GetProgressionResourceQuantity(int32_t) override { return 1; }
    /// The current level's leaderboard reward for the position, then every milestone of the
    /// road that this reward's quantity passes, counted from the gauge's highest value.
    std::vector<ResourcePtr> GetRewardsOnLevelFinished(int32_t position) override;
    /// The rewards of the milestones after `previousValue` and up to `newValue` of `road`, or of
    /// the event's own road; a milestone whose reward cannot be built is logged and skipped.
    std::vector<ResourcePtr> GetRewardsAtGaugeUpdate(int32_t previousValue, int32_t newValue,
                                                     const GaugeRewardRoad* road = nullptr);
    /// The road's last milestone, its reward settled first.
    ResourcePtr GetBestReward() override;
    std::vector<ResourcePtr> GetAllRewards(bool fromCurrentProgression) override;
    void SetRewards(std::vector<ResourcePtr>& previousUniqueRewards) override;
    void ResetLocalData() override;
    /// Takes the gauge's currency back to 0 besides the base reset.
    void ResetEvent() override;
    /// The base completion, then the first place's reward sized as the whole road.
    void ForceCompleteWinEvent() override;

private:
    std::string _gaugeRewardRoadId;
};

/// A gauge event on a cycle, raced with one of two offered modifiers.
class PerkChoiceGameEvent : public GaugeGameEvent {
public:
    using GaugeGameEvent::GaugeGameEvent;

    GameEventProgressType ProgressType() const override {
        return GameEventProgressType::PerkChoice;
    }
    /// A cyclic timer from the earliest lower online date; no timer without online dates.
    void InitTimer(int32_t durationHours, int32_t startHour,
                   const gamedata::RequirementList* requirements = nullptr) override;
    bool IsAvailable() override;
    bool ShouldResetEvent() override;
    float CompletionRate() override;
    /// The gauge's reset, then the event's temporary currencies are converted.
    void ResetEvent() override;
    /// Only the current level's leaderboard reward for the position.
    std::vector<ResourcePtr> GetRewardsOnLevelFinished(int32_t position) override;
    std::shared_ptr<Modifier> ChosenPerk() override { return ChosenModifier; }

    /// The two modifiers offered before a race: the one the player picked and the other.
    std::shared_ptr<Modifier> ChosenModifier;
    std::shared_ptr<Modifier> RejectedModifier;
};

/// Every race ends on a wheel; the level run is drawn at random.
class WheelGameEvent : public AGameEvent {
public:
    using AGameEvent::AGameEvent;

    GameEventProgressType ProgressType() const override { return GameEventProgressType::Random; }
    void OnLevelWin() override;
    void OnLevelLose() override;
    void UpdateProgression(int32_t value) override;
    std::vector<ResourcePtr> GetRewardsOnLevelFinished(int32_t) override { return {}; }
    int32_t GetProgressionResourceQuantity(int32_t) override { return 1; }
    /// The best reward of the wheel the current level names, directly or through the wheel of
    /// its leaderboard's first place.
    ResourcePtr GetBestReward() override;
};

/// One level per calendar day, whose day turns at its slot's start hour. Each day keeps its own
/// progression, fee and display state under keys that end with the year and the day index.
class DailyGameEvent : public AGameEvent {
public:
    DailyGameEvent(const AGameEventParameters& parameters, GameEventEntryFee entryFee,
                   GameEventRotationInfo rotationInfo,
                   std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer);

    GameEventProgressType ProgressType() const override { return GameEventProgressType::Daily; }
    /// Today's day of the year, or the day before while the slot's start hour is ahead (never
    /// below 1).
    int32_t DailyIndex() const;
    /// Files the level under the day it names unless that day has one; true when filed.
    bool AddLevel(std::shared_ptr<GameEventLevel> level) override;
    std::shared_ptr<GameEventLevel> CurrentEventLevel() override;
    std::shared_ptr<GameEventLevel> GetLevel(int32_t) override { return CurrentEventLevel(); }
    int32_t GetUniqueLevelIndex(const std::shared_ptr<GameEventLevel>&) override {
        return DailyIndex();
    }
    bool IsCompleted() override { return CurrentLevelIndex() > 0; }
    bool CanAccessEventLobby() override;
    void OnEventSeen() override;
    void OnLevelWin() override;
    /// Resets the free tries and the day, then forces on each pool level one of its pool's
    /// custom races, none twice in one pass while others remain.
    void ResetEvent() override;
    ResourcePtr GetBestReward() override;
    int32_t GetProgressionResourceQuantity(int32_t position) override;
    void ForceCompleteWinEvent() override {}
    void ForceCompleteLooseEvent() override {}

    const std::map<int32_t, std::shared_ptr<GameEventLevel>>& ScheduledLevels() const {
        return _scheduledLevels;
    }

    /// Points the day's keys at today's day index. The event center does it as it starts (the
    /// game data is built before the clocks are read) and a sight of the event does it again.
    void SetUpKeys();

private:
    engine::DateTime Today() const;

    std::map<int32_t, std::shared_ptr<GameEventLevel>> _scheduledLevels;
    int32_t _dayOfYear = 1;
};

}  // namespace game::events

// The power-grind kind is a daily event of its own folder; those who name every kind find it here.
#include "events/powergrind/power_grind_event.h"
