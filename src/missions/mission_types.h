/*
 * Declares the concrete missions that count races, currencies, training, ads, levels and days.
 * They derive from AMission, which holds the counter; the race missions do so through
 * ARaceMission, which filters by race kind before its subclasses see a result. A direct subclass
 * chooses its events in Subscribe, a race mission judges a race in OnFilteredRaceEvent. Only the
 * level and day missions add saved state of their own, through the three payload methods.
 */
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "missions/mission.h"
#include "missions/mission_events.h"

namespace game::missions {

/// The base of the race missions: counts only the race kinds its sub-type names.
class ARaceMission : public AMission {
public:
    static constexpr const char* TROPHY_ROAD = "trophy_road";
    static constexpr const char* EVENT = "event";
    static constexpr const char* DAILY = "daily";

    // Reads the sub-type once to choose the filter; the allowed kinds do not change afterwards.
    explicit ARaceMission(const MissionInitParameters& parameters);
    /// The race kinds of each filter a sub-type may name, looked up in this order.
    static const std::vector<std::pair<std::string, std::set<MissionRaceType>>>& raceParamToRaceType();
    const std::string& Filter() const { return _filter; }
    /// Every race kind but `None` when absent.
    const std::optional<std::set<MissionRaceType>>& MissionsAllowed() const { return missionsAllowed; }
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_flag); }

protected:
    void Subscribe() override;
    // Called only for races that passed the kind filter, lost ones included, so an override must
    // check hasWon itself if it matters.
    virtual void OnFilteredRaceEvent(const RaceEndMissionEvent& event) = 0;

private:
    std::string _filter = ANY;
    // Absent means no restriction, which differs from an empty set: that would refuse every race.
    std::optional<std::set<MissionRaceType>> missionsAllowed;
};

// Adds 1 for each admitted win; losses leave the count as it is.
class WinRaceMission : public ARaceMission {
public:
    using ARaceMission::ARaceMission;

protected:
    void OnFilteredRaceEvent(const RaceEndMissionEvent& event) override;
};

// Adds 1 for each admitted race, won or lost.
class PlayRaceMission : public ARaceMission {
public:
    using ARaceMission::ARaceMission;

protected:
    void OnFilteredRaceEvent(const RaceEndMissionEvent& event) override;
};

// Needs consecutive wins among the admitted races. A race its filter refuses neither adds to the
// streak nor breaks it.
class WinRaceRowMission : public ARaceMission {
public:
    using ARaceMission::ARaceMission;

protected:
    void OnFilteredRaceEvent(const RaceEndMissionEvent& event) override;
};

// Its sub-type names the equipment's rarity, so it normally matches no race filter and wins of any
// race kind can count.
class WinUsingGadgetMission : public ARaceMission {
public:
    explicit WinUsingGadgetMission(const MissionInitParameters& parameters);

protected:
    void OnFilteredRaceEvent(const RaceEndMissionEvent& event) override;

private:
    // Kept in lowercase; the event's rarity is lowercased before the comparison.
    std::string _gadgetRarity;
};

class SpinWheelMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_event); }

protected:
    void Subscribe() override;
};

// Counts the amount spent in one currency, or for tickets in the temporary currencies too.
class SpendCurrencyMission : public AMission {
public:
    explicit SpendCurrencyMission(const MissionInitParameters& parameters);
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_shop); }
    const std::vector<std::string>& RewardsIdToSpend() const { return rewardsIdToSpend; }

protected:
    void Subscribe() override;

private:
    // Inventory keys, not currency names, since spend events are matched by reward id. The
    // constructor puts at least one in.
    std::vector<std::string> rewardsIdToSpend;
};

// Counts the amount collected under a single inventory key. Several sub-types, gold among them,
// are turned into trophies.
class CollectCurrencyMission : public AMission {
public:
    explicit CollectCurrencyMission(const MissionInitParameters& parameters);
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_shop); }
    const std::string& RewardIdToCollect() const { return rewardIdToCollect; }

protected:
    void Subscribe() override;

private:
    std::string rewardIdToCollect;
};

// Adds up the quantity of the training resources opened, for one sub-type or for any.
class OpenTrainingMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_training); }

protected:
    void Subscribe() override;
};

class DailyDealMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_shop); }

protected:
    void Subscribe() override;
};

class WatchAdMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_shop); }

protected:
    void Subscribe() override;
};

// Counts races in which the player showed an emoji, at most one per race.
class UseMojisMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_flag); }

protected:
    void Subscribe() override;

private:
    // Set by the player's emoji and cleared at the next race end. It is in no payload this class
    // writes.
    bool mojiUsed = false;
};

// Asks the player to climb a number of levels from where the mission began. Current and total are
// both measured from the start index, so they must be recomputed whenever it moves.
class ReachRaceMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_trophy); }
    std::string GeneratePayload() const override;
    int32_t StartLevelIndex() const { return _startLevelIndex; }
    int32_t EndLevelIndex() const { return _endLevelIndex; }

protected:
    void Subscribe() override;
    void OnEmptyPayload() override;
    void OnFilledPayload(const std::string& payload) override;
    std::string BuildMissionDescription(const std::string& translated) const override;

private:
    int32_t _startLevelIndex = 0;
    // Fixed when the mission starts and then only restored from the payload; road updates move the
    // start, never this.
    int32_t _endLevelIndex = 0;
};

// Counts trophy-road levels above the highest one seen, and champion race wins besides.
class DiscoverNewRaceMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_trophy); }
    std::string GeneratePayload() const override;
    const std::vector<int32_t>& SeenLevelIndex() const { return _seenLevelIndex; }

protected:
    void Subscribe() override;
    void OnEmptyPayload() override;
    void OnFilledPayload(const std::string& payload) override;

private:
    // Begins with the highest level at the mission's start; a new index is added only if it
    // exceeds those present, so play keeps the list rising.
    std::vector<int32_t> _seenLevelIndex;
};

// Adds up the power points gained, for the terrain its sub-type names or for any.
class EarnPowerMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_training); }

protected:
    void Subscribe() override;
};

class TournamentPromotionMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_tournament); }

protected:
    void Subscribe() override;
};

// Counts separate days on which the home page was opened; the days need not follow one another.
class PlayForDaysMission : public AMission {
public:
    using AMission::AMission;
    std::string TagResourceId() const override { return MissionTagName(MissionTags::mission_tag_clock); }
    std::string GeneratePayload() const override;
    const std::vector<std::string>& DaysPlayed() const { return _daysPlayed; }
    /// The home page opened: counts today once.
    void OnMainPageOpened();

protected:
    void Subscribe() override;
    void OnEmptyPayload() override;
    void OnFilledPayload(const std::string& payload) override;

private:
    // Days already counted, as date texts. They are saved with the count so that a restart on the
    // same day does not count it again.
    std::vector<std::string> _daysPlayed;
};

}  // namespace game::missions
