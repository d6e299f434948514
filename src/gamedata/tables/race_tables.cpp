/*
 * Binds the columns of the race, race pool and modifier pool tables, and groups the two kinds of
 * pool rows by pool id. Race pools are built once from their rows, while modifier pools can be
 * extended later with live rows.
 */
#include "gamedata/tables/race_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedRaceItem) {
    using R = SerializedRaceItem;
    type.Field("RACE_ID", &R::RACE_ID).Field("RACE_LOCAL_DATA_ID", &R::RACE_LOCAL_DATA_ID);
    type.Field("NB_PLAYERS", &R::NB_PLAYERS);
    type.Field("RECOMMENDED_GADGET_POOL_ID", &R::RECOMMENDED_GADGET_POOL_ID);
    type.Field("OVERRIDE_RECOMMENDED_GADGET", &R::OVERRIDE_RECOMMENDED_GADGET);
    type.Field("MAX_RECOMMENDED_GADGET", &R::MAX_RECOMMENDED_GADGET);
    type.Field("DISPLAY_NAME_OVERRIDE", &R::DISPLAY_NAME_OVERRIDE);
    type.Field("FORCED_MODIFIER_1", &R::FORCED_MODIFIER_1);
    type.Field("FORCED_MODIFIER_2", &R::FORCED_MODIFIER_2);
    type.Field("FORCED_MODIFIER_3", &R::FORCED_MODIFIER_3);
}

REGISTER_TYPE(SerializedRuntimeRaceItem) {
    using R = SerializedRuntimeRaceItem;
    type.Field("RACE_ID", &R::RACE_ID).Field("SEQUENCE", &R::SEQUENCE);
    type.Field("RECOMMENDED_GADGET_POOL_ID", &R::RECOMMENDED_GADGET_POOL_ID);
    type.Field("OVERRIDE_RECOMMENDED_GADGET", &R::OVERRIDE_RECOMMENDED_GADGET);
    type.Field("MAX_RECOMMENDED_GADGET", &R::MAX_RECOMMENDED_GADGET);
    type.Field("FORCED_MODIFIER_1", &R::FORCED_MODIFIER_1);
    type.Field("FORCED_MODIFIER_2", &R::FORCED_MODIFIER_2);
    type.Field("FORCED_MODIFIER_3", &R::FORCED_MODIFIER_3);
}

REGISTER_TYPE(SerializedRacesPoolItem) {
    using R = SerializedRacesPoolItem;
    type.Field("RACE_POOL_ID", &R::RACE_POOL_ID)
        .Field("RACE_ID", &R::RACE_ID)
        .Field("WEIGHT", &R::WEIGHT);
}

REGISTER_TYPE(SerializedModifiersPoolItem) {
    using R = SerializedModifiersPoolItem;
    type.Field("MODIFIER_ID", &R::MODIFIER_ID).Field("MODIFIER_POOL_ID", &R::MODIFIER_POOL_ID);
    type.Field("WEIGHT", &R::WEIGHT);
}

RacesPoolConfig::RacesPoolConfig(const std::vector<SerializedRacesPoolItem>& rows) {
    for (const auto& row : rows) {
        // Looking the pool up before testing the race creates it even when the row names none: a
        // single row with pool "A" and an empty RACE_ID gives a pool "A" without entries.
        auto& pool = (*_racePools)[row.RACE_POOL_ID];
        if (!row.RACE_ID.empty()) pool.push_back(row);
    }
}

// Rows with an empty MODIFIER_ID are not filtered out here, since they stand for drawing no
// modifier.
ModifiersPoolConfig::ModifiersPoolConfig(const std::vector<SerializedModifiersPoolItem>& rows) {
    *_modifiersPool = GroupRows(rows, [](const auto& row) { return row.MODIFIER_POOL_ID; });
}

// Appends to the shared dictionary, so copies of this config see the live rows as well. A pool id
// not seen before starts a new pool, and a modifier already in the pool is added again, not
// replaced.
void ModifiersPoolConfig::AddModifiersPools(const std::vector<SerializedModifiersPoolItem>& rows) {
    for (const auto& row : rows) {
        if (!row.MODIFIER_POOL_ID.empty()) (*_modifiersPool)[row.MODIFIER_POOL_ID].push_back(row);
    }
}

}  // namespace game::gamedata
