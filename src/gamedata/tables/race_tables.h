#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A CUSTOM_RACES row: a race made ahead of time, with its stored race data.
struct SerializedRaceItem {
    std::string RACE_ID;
    std::string RACE_LOCAL_DATA_ID;
    int32_t NB_PLAYERS = 0;
    std::string RECOMMENDED_GADGET_POOL_ID;
    bool OVERRIDE_RECOMMENDED_GADGET = false;
    int32_t MAX_RECOMMENDED_GADGET = 0;
    std::string DISPLAY_NAME_OVERRIDE;
    std::string FORCED_MODIFIER_1;
    std::string FORCED_MODIFIER_2;
    std::string FORCED_MODIFIER_3;

    const std::string& RaceId() const { return RACE_ID; }
    const std::string& RaceLocalDataId() const { return RACE_LOCAL_DATA_ID; }
    int32_t NbPlayers() const { return NB_PLAYERS; }
    const std::string& RecommendedGadgetPoolId() const { return RECOMMENDED_GADGET_POOL_ID; }
    bool OverrideRecommendedGadget() const { return OVERRIDE_RECOMMENDED_GADGET; }
    int32_t MaxRecommendedGadget() const { return MAX_RECOMMENDED_GADGET; }
    const std::string& DisplayNameOverride() const { return DISPLAY_NAME_OVERRIDE; }
    const std::string& Forced_Modifier_1() const { return FORCED_MODIFIER_1; }
    const std::string& Forced_Modifier_2() const { return FORCED_MODIFIER_2; }
    const std::string& Forced_Modifier_3() const { return FORCED_MODIFIER_3; }
};

/// A RACES row: a race generated at run time from its terrain sequence.
struct SerializedRuntimeRaceItem {
    std::string RACE_ID;
    std::string SEQUENCE;
    std::string RECOMMENDED_GADGET_POOL_ID;
    bool OVERRIDE_RECOMMENDED_GADGET = false;
    int32_t MAX_RECOMMENDED_GADGET = 0;
    std::string FORCED_MODIFIER_1;
    std::string FORCED_MODIFIER_2;
    std::string FORCED_MODIFIER_3;

    const std::string& RaceID() const { return RACE_ID; }
    const std::string& Sequence() const { return SEQUENCE; }
    const std::string& RecommendedGadgetPoolID() const { return RECOMMENDED_GADGET_POOL_ID; }
    bool OverrideRecommendedGadget() const { return OVERRIDE_RECOMMENDED_GADGET; }
    int32_t MaxRecommendedGadget() const { return MAX_RECOMMENDED_GADGET; }
    const std::string& Forced_Modifier_1() const { return FORCED_MODIFIER_1; }
    const std::string& Forced_Modifier_2() const { return FORCED_MODIFIER_2; }
    const std::string& Forced_Modifier_3() const { return FORCED_MODIFIER_3; }
};

/// The two race tables, as read.
struct RaceConfig {
    SharedList<SerializedRaceItem> CustomRaces = MakeList<SerializedRaceItem>();
    SharedList<SerializedRuntimeRaceItem> RuntimeRaces = MakeList<SerializedRuntimeRaceItem>();
};

/// A RACES_POOL row: one weighted race of a pool.
struct SerializedRacesPoolItem {
    SerializedRacesPoolItem() = default;
    SerializedRacesPoolItem(std::string pool, std::string race, float weight)
        : RACE_POOL_ID(std::move(pool)), RACE_ID(std::move(race)), WEIGHT(weight) {}
    std::string RACE_POOL_ID;
    std::string RACE_ID;
    float WEIGHT = 0;
    const std::string& RacePoolID() const { return RACE_POOL_ID; }
    const std::string& RaceID() const { return RACE_ID; }
    float Weight() const { return WEIGHT; }
};

/// The race pools by id; rows without a race are left out, but their pool exists.
struct RacesPoolConfig {
    static constexpr const char* LOG_EMITTER = "RacesPoolConfig";
    RacesPoolConfig() = default;
    explicit RacesPoolConfig(const std::vector<SerializedRacesPoolItem>& rows);
    SharedTextMap<std::vector<SerializedRacesPoolItem>> _racePools =
        std::make_shared<TextMap<std::vector<SerializedRacesPoolItem>>>();
    const TextMap<std::vector<SerializedRacesPoolItem>>& RacesPool() const { return *_racePools; }
};

/// A MODIFIERS_POOL row: one weighted race modifier of a pool; empty is no modifier.
struct SerializedModifiersPoolItem {
    SerializedModifiersPoolItem() = default;
    SerializedModifiersPoolItem(std::string modifier, std::string pool, int32_t weight)
        : MODIFIER_ID(std::move(modifier)), MODIFIER_POOL_ID(std::move(pool)), WEIGHT(weight) {}
    std::string MODIFIER_ID;
    std::string MODIFIER_POOL_ID;
    int32_t WEIGHT = 0;
    const std::string& ModifierId() const { return MODIFIER_ID; }
    const std::string& ModifierPoolID() const { return MODIFIER_POOL_ID; }
    int32_t Weight() const { return WEIGHT; }
};

/// The modifier pools by id, base rows first, then live ones.
struct ModifiersPoolConfig {
    ModifiersPoolConfig() = default;
    explicit ModifiersPoolConfig(const std::vector<SerializedModifiersPoolItem>& rows);
    /// Live rows join their pool; rows without a pool id are skipped.
    void AddModifiersPools(const std::vector<SerializedModifiersPoolItem>& rows);
    SharedTextMap<std::vector<SerializedModifiersPoolItem>> _modifiersPool =
        std::make_shared<TextMap<std::vector<SerializedModifiersPoolItem>>>();
    const TextMap<std::vector<SerializedModifiersPoolItem>>& ModifiersPool() const {
        return *_modifiersPool;
    }
};

}  // namespace game::gamedata
