/*
 * Registers the purchase popup delay with the reflection system and implements the training card
 * answer. The header only forward-declares the terrain and rarity types, so the constructor and
 * accessors are defined here, where the full types are included. The card's two links are stored
 * as given, without a check.
 */
#include "content/migrations/connection_ui_handler_data.h"

#include "core/terrain/terrain_type.h"
#include "engine/reflect/type_registry.h"
#include "progression/training/training_assets.h"

namespace game {

REGISTER_TYPE(ConnectionUIHandlerData, engine::Object) {
    type.FullName("Game.Online.GameSpecific.Data.ConnectionUIHandlerData");
    type.Field("iapDelayShowConnectionUI", &ConnectionUIHandlerData::iapDelayShowConnectionUI,
               engine::Optional);
}

TrainingCardResponse::TrainingCardResponse(game::TerrainType* terrainType,
                                           training::TrainingRaritySpecs* rarity)
    : _terrainType(terrainType), _trainingRarity(rarity) {}

game::TerrainType* TrainingCardResponse::TerrainType() const { return _terrainType.Get(); }

void TrainingCardResponse::SetTerrainType(game::TerrainType* terrainType) {
    _terrainType = terrainType;
}

training::TrainingRaritySpecs* TrainingCardResponse::TrainingRarity() const {
    return _trainingRarity.Get();
}

void TrainingCardResponse::SetTrainingRarity(training::TrainingRaritySpecs* rarity) {
    _trainingRarity = rarity;
}

}  // namespace game
