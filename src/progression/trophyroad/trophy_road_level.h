#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace game::events {
class Modifier;
}

namespace game {

/// How a level's reward is drawn on the road.
enum class RewardDisplayTypeEnum : int32_t { SMALL = 0, BIG = 1 };

/// One level of the trophy road: a half-open trophy range [FromTrophies, ToTrophies) with the
/// race played there, the opponents' AI profile, the reward for finishing it, its leaderboard,
/// modifiers and unlocks. Levels are shared by `shared_ptr` and compared by identity; the weekly
/// master levels and the endless island levels are levels too. Main thread only.
class TrophyRoadLevel {
public:
    using ModifierList = std::vector<std::shared_ptr<events::Modifier>>;

    /// `rewardDisplayType` is the table's text ("SMALL" or "BIG", matched exactly); anything
    /// else, and a level without reward, shows small.
    TrophyRoadLevel(std::string leagueId, int32_t fromTrophies, int32_t toTrophies,
                    std::string raceId, std::string aiId, std::string rewardId,
                    int32_t rewardQuantity, std::string leaderBoardId, std::string modifierId,
                    std::string overrideRaceName, const std::string& rewardDisplayType,
                    std::string featureUnlock, std::string biomeId, int32_t numberOfChamps);
    /// An empty level, for the JSON reader of saved levels.
    TrophyRoadLevel() = default;
    virtual ~TrophyRoadLevel() = default;

    const std::string& LeagueId() const { return _leagueId; }
    int32_t FromTrophies() const { return _fromTrophies; }
    int32_t ToTrophies() const { return _toTrophies; }
    const std::string& RaceId() const { return _raceId; }
    const std::string& AiId() const { return _aiId; }
    const std::string& ModifierID() const { return _modifierId; }
    const std::string& RewardId() const { return _rewardId; }
    int32_t RewardQuantity() const { return _rewardQuantity; }
    const std::string& LeaderBoardId() const { return _leaderBoardId; }
    const std::string& EventUnlockId() const { return _eventUnlockId; }
    const std::string& OverrideRaceName() const { return _overrideRaceName; }
    const std::string& FeatureUnlock() const { return _featureUnlock; }
    const std::string& BiomeId() const { return biomeId; }
    /// 0 when the table leaves it empty; the race set-up applies its own default.
    int32_t NumberOfChamps() const { return numberOfChamps; }
    RewardDisplayTypeEnum RewardDisplayType() const { return _rewardDisplayType; }
    /// The race modifiers listed under the modifier id; an empty list when it has none.
    virtual ModifierList Modifiers() const;

    bool HasModifier() const { return !_modifierId.empty(); }
    bool HasReward() const { return !_rewardId.empty() && _rewardQuantity != 0; }
    /// A reward whose id contains "league" (the display's test; grants use the league map).
    bool HasLeagueReward() const;
    /// A reward whose id contains "skin".
    bool HasSkinReward() const;
    bool HasSpecificReward(const std::string& text) const;
    bool HasEventUnlock() const { return !_eventUnlockId.empty(); }
    bool HasFeatureUnlock() const { return !_featureUnlock.empty(); }

    /// The weekly generator moves a level's lower bound.
    void OverrideFromTrophies(int32_t trophies) { _fromTrophies = trophies; }
    /// The game event unlocked at the upper bound, once the events are known.
    void SetEventUnlockId(std::string eventId) { _eventUnlockId = std::move(eventId); }
    /// Looks up the game event that unlocks exactly at the upper bound, keeping the one found
    /// before when the events are not known yet; true when the level unlocks one.
    bool ResolveEventUnlock();

    /// 0 for the same level, 1 for none, otherwise the order of the upper bounds.
    int CompareTo(const TrophyRoadLevel* other) const;
    /// Twelve labelled lines for logs.
    virtual std::string ToString() const;

    std::string biomeId;
    int32_t numberOfChamps = 0;

protected:
    /// For derived levels: the event unlock starts empty and the feature unlock is given.
    TrophyRoadLevel(std::string leagueId, int32_t fromTrophies, int32_t toTrophies,
                    std::string raceId, std::string aiId, std::string rewardId,
                    int32_t rewardQuantity, std::string leaderBoardId, std::string modifierId,
                    const std::string& rewardDisplayType, std::string biomeId,
                    int32_t numberOfChamps)
        : TrophyRoadLevel(std::move(leagueId), fromTrophies, toTrophies, std::move(raceId),
                          std::move(aiId), std::move(rewardId), rewardQuantity,
                          std::move(leaderBoardId), std::move(modifierId), std::string(),
                          rewardDisplayType, std::string(), std::move(biomeId), numberOfChamps) {}

private:
    REFLECT(TrophyRoadLevel);

    std::string _leagueId;
    int32_t _fromTrophies = 0;
    int32_t _toTrophies = 0;
    std::string _raceId;
    std::string _aiId;
    std::string _rewardId;
    int32_t _rewardQuantity = 0;
    std::string _leaderBoardId;
    std::string _modifierId;
    std::string _eventUnlockId;
    std::string _overrideRaceName;
    RewardDisplayTypeEnum _rewardDisplayType = RewardDisplayTypeEnum::SMALL;
    std::string _featureUnlock;
};

using TrophyRoadLevelPtr = std::shared_ptr<TrophyRoadLevel>;

}  // namespace game
