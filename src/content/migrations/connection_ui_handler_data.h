#pragma once

#include "core/events/connection_events.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class TerrainType;
}
namespace game::training {
class TrainingRaritySpecs;
}

namespace game {

/// How long a store purchase may run before the connection overlay shows its waiting popup.
class ConnectionUIHandlerData : public engine::Object {
public:
    /// Seconds of unscaled time.
    float IapDelayShowConnectionUI() const { return iapDelayShowConnectionUI; }

private:
    REFLECT(ConnectionUIHandlerData);

    float iapDelayShowConnectionUI = 1.0f;
};

/// The base of the game server's typed answers.
class ServerResponse {
public:
    virtual ~ServerResponse() = default;
};

/// A game server's answer naming one training card: the terrain it trains and its rarity.
class TrainingCardResponse : public ServerResponse {
public:
    TrainingCardResponse(game::TerrainType* terrainType, training::TrainingRaritySpecs* rarity);

    game::TerrainType* TerrainType() const;
    void SetTerrainType(game::TerrainType* terrainType);
    training::TrainingRaritySpecs* TrainingRarity() const;
    void SetTrainingRarity(training::TrainingRaritySpecs* rarity);

private:
    engine::Ref<game::TerrainType> _terrainType;
    engine::Ref<training::TrainingRaritySpecs> _trainingRarity;
};

}  // namespace game
