#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gameevents/current_game_event.h"
#include "engine/base/ordered_map.h"
#include "gamedata/tables/misc_tables.h"
#include "gamedata/tables/race_tables.h"
#include "inventory/resources/inventory_resource.h"

namespace game {
class RaceLocalData;
}
namespace game::deterministic {
class AGenericDeterministicGadgetModifier;
}

namespace game::events {

class Modifier;
class Restriction;

/// What a level's reward id names.
enum class RewardType : int32_t { Resource = 0, Leaderboard = 1, Wheel = 2, LootPool = 3 };

/// One level of a game event: its race, entry fee, reward and rules.
class GameEventLevel : public IGameEventLevel {
public:
    struct Params {
        int32_t index = 0;
        std::string eventId;
        int32_t entryFee = 0;
        std::string feeCurrency;
        std::string raceId;
        std::string rewardId;
        int32_t rewardQuantity = 0;
        std::string aiProfileId;
        int32_t priority = 0;
        int32_t minRankWinCondition = 0;
        std::string forcedSkin;
        std::string bannedListId;
        std::string restrictionId;
        std::string modifierId;
        bool hasModifiersPool = false;
        std::string biomeId;
        int32_t numberOfPlayers = 0;
    };

    static constexpr const char* FALLBACK_RACE_ID = "Race31_M_Meadow";
    static constexpr const char* LOG_EMITTER = "GameEventLevel";

    explicit GameEventLevel(Params params);

    const Params& Data() const { return _params; }
    int32_t Index() const override { return _params.index; }
    std::string EventId() const override { return _params.eventId; }
    /// The level's race, or for a pool level the race forced on it or drawn from its pool with
    /// its saved seed (the same race until the seed is reset); an unknown pool logs its error and
    /// runs the fallback race.
    std::string AssociatedRaceId() override;
    /// Whether the level's race id names a race pool rather than a race of the catalogue.
    bool IsAssociatedWithRacePoolId();
    /// The pool's id for a pool level, else empty.
    std::string RacePoolId() { return IsAssociatedWithRacePoolId() ? _params.raceId : ""; }
    /// The pool's race ids in row order; none for a fixed race.
    std::optional<std::vector<std::string>> GetRaceIdsInPool();
    void ForceRaceFromPool(const std::string& raceId);
    /// Forgets the seed and the forced race, so that the next draw makes a new seed.
    void ResetRandomRaceFromPool();
    /// The modifiers of a row drawn from the level's modifier pool with its saved seed; none
    /// without a pool, empty when the drawn id names no modifiers.
    std::optional<std::vector<std::shared_ptr<Modifier>>> GetRandomModifierFromPool();
    void ResetRandomModifierFromPool();
    /// The race simulation's modifier of the id drawn from the pool (the same draw as
    /// `GetRandomModifierFromPool`); false without a pool or when the id has none.
    bool TryGetRandomDeterministicModifierFromPool(
        std::shared_ptr<deterministic::AGenericDeterministicGadgetModifier>& modifier);
    /// The authored data of the level's fixed custom race; none for a pool level, an unknown
    /// race or a race built at run time (another kind of race logs an error).
    RaceLocalData* AssociatedRaceLocalData();
    /// The authored data of each custom race of the pool, by race id in pool order.
    const engine::OrderedMap<std::string, RaceLocalData*>& AssociatedPoolRacesLocalData();
    /// The gadget restrictions of the level's restriction id; none for an empty or unknown id.
    std::vector<std::shared_ptr<Restriction>> Restrictions() const;
    /// "Level: {race}. Price: {fee} ({currency})".
    std::string ToString() const;
    std::string RestrictionId() const override { return _params.restrictionId; }
    std::string AiProfile() const override { return _params.aiProfileId; }
    std::string ForcedSkin() const override { return _params.forcedSkin; }
    std::string BannedListId() const override { return _params.bannedListId; }
    std::string BiomeId() const override { return _params.biomeId; }
    int32_t NumberOfPlayers() const override { return _params.numberOfPlayers; }
    int32_t WinConditionMinRank() const override { return _winCondition.MinRank; }
    std::string ModifierId() const override { return _params.modifierId; }
    std::vector<std::shared_ptr<Modifier>> FixedModifiers() const override { return Modifiers; }
    bool HasModifierPool() const override { return HasModifiersPool; }
    std::vector<std::pair<std::string, int32_t>> ModifierPoolWeights() const override;
    std::string DrawModifierIdFromPool() override;
    std::optional<std::vector<std::shared_ptr<Modifier>>> DrawModifiersFromPool() override {
        return GetRandomModifierFromPool();
    }
    const gamedata::MinRankWinCondition& WinCondition() const { return _winCondition; }
    /// The day of a daily event's level, the order of the others.
    int32_t Priority() const { return _params.priority; }
    /// Rank 1 is first; a level whose minimum rank is 0 never wins.
    bool HasWon(int32_t playerRank) const { return _winCondition.HasWon(playerRank); }
    /// The reward for the finishing position: a resource or a loot-pool reward when the level
    /// is won (the loot drawn once, avoiding `excluded`, and kept until `ClearReward`), the
    /// leaderboard's reward of the position, or a new draw of the wheel, whatever the position;
    /// none otherwise.
    ResourcePtr TryGetReward(int32_t position,
                             const std::vector<ResourcePtr>& excluded = {}) const;
    /// The reward of the first place.
    ResourcePtr TryGetBestReward(const std::vector<ResourcePtr>& excluded = {}) const {
        return TryGetReward(1, excluded);
    }
    /// Forgets the drawn loot, so that the next question draws again.
    void ClearReward() const;
    /// The reward on show: for a loot-pool level whose first place pays, the drawn reward
    /// (which settles the draw); otherwise the table's reward id and quantity.
    std::string RewardId() const;
    int32_t RewardQuantity() const;
    /// The table's reward id: a resource, a leaderboard, a wheel or a loot pool.
    const std::string& RawRewardId() const { return _params.rewardId; }
    /// The name of the currency that pays the entry fee, as the table gives it.
    const std::string& FeeCurrency() const { return _params.feeCurrency; }

    std::vector<std::shared_ptr<Modifier>> Modifiers;
    /// The modifiers last drawn from the pool for the lobby, which the race's analytics name.
    std::vector<std::shared_ptr<Modifier>> pooledModifiers;
    bool HasModifiersPool = false;
    std::vector<gamedata::SerializedModifiersPoolItem> ModifiersPool;
    events::RewardType RewardType = events::RewardType::Resource;

    const std::string& EventRacePoolRandomizerSeedKey() const {
        return _eventRacePoolRandomizerSeedDataCacheKey;
    }
    const std::string& EventForcedRaceFromPoolKey() const {
        return _eventForcedRaceFromPoolDataCacheKey;
    }
    const std::string& EventModifierPoolRandomizerSeedKey() const {
        return _eventModifierPoolRandomizerSeedDataCacheKey;
    }
    const std::string& EventRewardRandomIdKey() const { return _eventRewardRandomIdKey; }

private:
    /// The saved seed under `key`, made (1 to 2147483646) and saved when there is none.
    static int32_t Seed(const std::string& key);
    /// prefix + event id + "_" + index.
    std::string LevelKey(const char* prefix) const;

    Params _params;
    /// A race id, or the id of a race pool.
    std::string _associatedRaceId;
    gamedata::MinRankWinCondition _winCondition;
    std::string _eventRacePoolRandomizerSeedDataCacheKey;
    std::string _eventForcedRaceFromPoolDataCacheKey;
    std::string _eventModifierPoolRandomizerSeedDataCacheKey;
    std::string _eventRewardRandomIdKey;
    std::optional<bool> _isPool;
    std::optional<RaceLocalData*> _raceLocalData;
    std::optional<engine::OrderedMap<std::string, RaceLocalData*>> _poolRacesLocalData;
};

}  // namespace game::events
