/*
 * Works out what the training assets show and where a terrain's level is kept. A level is looked
 * up in the saved data first and in the inventory second, while setting one writes to the saved
 * data only. The rest formats a rarity's name and duration, orders trainings by terrain and
 * registers the serialized fields.
 */
#include "progression/training/training_assets.h"

#include "core/data/game_services.h"
#include "core/time/time_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "progression/training/training_slot.h"
#include "core/terrain/terrain_type.h"

namespace game::training {
namespace {

// These words complete the inventory ids, so they must stay equal to the suffixes the power
// container uses for the player's levels.
std::string TerrainWord(TrackTerrain terrain) {
    switch (terrain) {
        case TrackTerrain::RUN:
            return "run";
        case TrackTerrain::SWIM:
            return "swim";
        case TrackTerrain::CLIMB:
            return "climb";
        case TrackTerrain::FLY:
            return "fly";
        case TrackTerrain::NONE:
            break;
    }
    return "none";
}

}  // namespace

std::string TrainingRaritySpecs::DisplayName() const { return engine::ToUpper(Name()); }

std::string TrainingRaritySpecs::GetDurationString() const {
    if (_duration <= 0) return {};
    return TimeManager::FormatTimeFull(_duration, true, false);
}

std::string PlayerTraining::LevelKey() const {
    const TerrainType* terrain = _linkedTerrain.Get();
    // The linked terrain's name forms the key; the asset's own name is used only when no terrain
    // is linked.
    return (terrain ? terrain->Name() : Name()) + "_level";
}

int32_t PlayerTraining::Level() const {
    auto* store = GameServices::DataCache();
    const int32_t stored = store ? store->GetInt(LevelKey(), 1) : 1;
    // A saved 5 is returned whatever the inventory holds. A saved 1, or no saved value, falls
    // through to the inventory quantity, and without a terrain or an inventory the answer is 0.
    if (stored > 1) return stored;
    const TerrainType* terrain = _linkedTerrain.Get();
    auto* inventory = InventoryManager::Instance();
    if (!terrain || !inventory) return 0;
    return inventory->GetQuantity("training_" + TerrainWord(terrain->terrain));
}

void PlayerTraining::SetLevel(int32_t value) {
    if (auto* store = GameServices::DataCache()) store->SetInt(LevelKey(), value, true);
}

int32_t PlayerTraining::CompareTo(const PlayerTraining& other) const {
    // A training without a terrain compares as an empty name and so sorts before the named ones.
    const std::string mine = _linkedTerrain ? _linkedTerrain->Name() : std::string();
    const std::string theirs = other._linkedTerrain ? other._linkedTerrain->Name() : std::string();
    return mine.compare(theirs);
}

REGISTER_TYPE(TrainingRaritySpecs, engine::Object) {
    type.Field("rarity", &TrainingRaritySpecs::rarity, engine::FieldFlags::Optional);
    type.Field("_duration", &TrainingRaritySpecs::_duration);
    type.Field("_trainingValue", &TrainingRaritySpecs::_trainingValue);
    type.Field("_dataPrefix", &TrainingRaritySpecs::_dataPrefix);
}

REGISTER_TYPE(PlayerTraining, engine::Object) {
    type.Field("_linkedTerrain", &PlayerTraining::_linkedTerrain);
}

REGISTER_TYPE(TrainingEvent, engine::Object) {}

}  // namespace game::training
