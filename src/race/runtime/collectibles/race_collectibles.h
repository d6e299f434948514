#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "core/pooling/object_pool_service.h"
#include "core/values/alterable_float.h"
#include "engine/animation/tween.h"
#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class ACharacterEffect;
class Character;
class CharacterEffectController;
class RaceBehavior;
class WayGate;

namespace uiflow {
class Payload;
}

namespace collectibles {

class Chunk;

/// One kind of piece laid on a track: the prefab to place on each terrain, by terrain name
/// ("run", "swim", "climb", "fly"), with "none" as the fallback.
class Placable : public engine::Object {
public:
    /// The prefab address for `terrain`, else the fallback's, else none.
    std::optional<std::string> GetPlacableObject(TrackTerrain terrain) const;

    engine::OrderedMap<std::string, std::string> gameObjectByTerrain;

private:
    REFLECT(Placable);
};

/// How a placed piece behaves after it is laid; the base does nothing.
class PlacableBehaviour : public engine::Object {
public:
    virtual void SetUpBehaviour(engine::SceneObject& placed, const Chunk& chunk, int32_t index,
                                float minX, float maxX) {}

private:
    REFLECT(PlacableBehaviour);
};

/// Slides the piece from side to side between the track's edges.
class PatrolPlacableBehaviour : public PlacableBehaviour {
public:
    void SetUpBehaviour(engine::SceneObject& placed, const Chunk& chunk, int32_t index, float minX,
                        float maxX) override;
    static float Remap(float value, float from1, float to1, float from2, float to2);

    float RawOffset() const { return rawOffset; }
    float OffsetXByRank() const { return offsetXByRank; }
    float MoveSpeed() const { return moveSpeed; }
    bool Right() const { return right; }
    engine::animation::Ease Ease() const { return ease; }

    float rawOffset = 0;
    float offsetXByRank = 1;
    float moveSpeed = 10;  // track units per second
    bool right = false;    // the first leg goes right
    engine::animation::Ease ease = engine::animation::Ease::Linear;

private:
    REFLECT(PatrolPlacableBehaviour);
};

/// A small grid of pieces laid across the track at a way gate: cell i is column i mod columns
/// and row i div columns, rows 2 track units apart.
class Chunk : public engine::Object {
public:
    static constexpr float betweenSize = 2.0f;

    /// Lays the chunk's pieces at `gate` (its race width, its terrain's turn and shift).
    void Spawn(const WayGate& gate, const WayGate& next) const;
    /// A cell's offset from the gate, before the terrain's turn and shift.
    glm::vec3 PositionFromID(int32_t index, float leftX, float rightX, float depth) const;
    const std::vector<engine::Ref<Placable>>& Placables() const { return placables; }
    int32_t Length() const { return length; }
    int32_t Columns() const { return size.size() > 0 ? size[0] : 0; }
    int32_t Rows() const { return size.size() > 1 ? size[1] : 0; }

    int32_t length = 1;
    std::vector<int32_t> size{2, 2};  // columns, rows
    std::vector<engine::Ref<Placable>> placables;
    std::vector<engine::Ref<PlacableBehaviour>> placableBehaviours;

private:
    REFLECT(Chunk);
};

/// Chunks by length class.
class ChunkTable : public engine::Object {
public:
    /// The longest chunks that fit in `lengthCount`; empty when no length up to it has any.
    std::vector<Chunk*> GetPossibleChunks(int32_t lengthCount) const;
    const std::vector<engine::Ref<Chunk>>& Chunks() const { return chunks; }

    std::vector<engine::Ref<Chunk>> chunks;

private:
    REFLECT(ChunkTable);
};

/// A chunk authored for one block of a race.
struct PremadeChunk {
    std::string raceBlock;
    engine::Ref<Chunk> chunk;
};

/// The layout of one race: its chunks in gate order.
struct PremadeChunks {
    std::vector<PremadeChunk> premadeChunk;
};

/// The hand-made layouts by race terrain sequence.
class PremadeChunksTable : public engine::Object {
public:
    const engine::OrderedMap<std::string, PremadeChunks>& PremadeChunksByRace() const {
        return premadeChunksByRace;
    }
    engine::OrderedMap<std::string, PremadeChunks> premadeChunksByRace;

private:
    REFLECT(PremadeChunksTable);
};

/// The key under which every piece and effect of power-grind races is pooled.
class PowerGrindPoolContext : public pool::IPoolContext {};

/// The pool context of the current generator; made anew with each generator.
const pool::IPoolContext* PowerGrindPoolContextRef();

}  // namespace collectibles

class CharacterCollector;

/// The player picked up currency worth `collectibleValue` in a power-grind race.
struct CollectibleGameplayCollectEvent : events::IEvent {
    int32_t collectibleValue = 0;
};

/// Something a racer picks up by touching it.
class ICollectible {
public:
    virtual ~ICollectible() = default;
    virtual void Collect(CharacterCollector& collector) = 0;
    virtual collectibles::Placable* GetPlacable() const = 0;
};

/// A collectible piece: raises `collectedEvent` when picked up.
class CollectibleController : public engine::Behaviour, public ICollectible {
public:
    void Collect(CharacterCollector& collector) override;
    collectibles::Placable* GetPlacable() const override { return placable.Get(); }
    engine::Signal<>& CollectedEvent() { return collectedEvent; }
    /// Stops the piece's running moves (a patrol) so that a magnet can take it.
    void StopTweens();

    engine::Signal<> collectedEvent;
    std::string sfx;
    engine::Ref<collectibles::Placable> placable;

private:
    REFLECT(CollectibleController);
};

/// A currency piece: the player gains its value times the collector's multiplier.
class CurrencyCollectibleController : public CollectibleController {
public:
    static constexpr float SFX_COOLDOWN = 0.02f;

    void Collect(CharacterCollector& collector) override;
    /// The amount a pick-up is worth with `multiplier`, halves to even.
    static int32_t Amount(float multiplier, int32_t value);

    int32_t collectibleValue = 1;
    std::string fx;
    engine::Ref<engine::Transform> fxRoot;
    std::string champFx;
    engine::Signal<int32_t> collectedQuantityEvent;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(CurrencyCollectibleController);
    int _defaultLayer = 0;
};

/// A pick-up that gives the racer a character effect.
class CharacterEffectCollectibleController : public CollectibleController {
public:
    void Collect(CharacterCollector& collector) override;

    engine::Ref<ACharacterEffect> effect;

private:
    REFLECT(CharacterEffectCollectibleController);
};

/// Drives a patrolling piece between the track's edges; removed when the piece is disabled, so a
/// pooled piece comes back without it.
class PatrolPlacableBehaviourController : public engine::Behaviour {
public:
    void SetUpPatrol(const collectibles::PatrolPlacableBehaviour& patrol, float minX, float maxX);
    void Go();
    void GoX(float x);
    void Stop();
    void CollectEvent() { Stop(); }

    float MinX() const { return _minX; }
    float MaxX() const { return _maxX; }

protected:
    void OnDisable() override;

private:
    REFLECT(PatrolPlacableBehaviourController);

    engine::Ref<collectibles::PatrolPlacableBehaviour> _patrol;
    engine::Ref<CollectibleController> _collectible;
    float _minX = 0;
    float _maxX = 0;
    float _speed = 10;
    bool _right = false;
    engine::animation::Ease _ease = engine::animation::Ease::Linear;
};

/// Detects the collectibles a racer touches, lets each apply its effect and counts them by kind.
class CharacterCollector : public engine::Behaviour, public engine::physics::TriggerHandler {
public:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    /// Forgets the counts: called when the racer is placed on a new race.
    void RaceSet(RaceBehavior& race);

    Character* GetCharacter() const { return character.Get(); }
    AlterableFloat& CollectorMultiplier() { return collectorMultiplier; }
    CharacterEffectController* GetCharacterEffectController() const {
        return characterEffectController.Get();
    }
    const std::map<const collectibles::Placable*, int32_t>& CollectedPlacables() const {
        return _collectedPlacables;
    }

    engine::Ref<Character> character;
    engine::Ref<CharacterEffectController> characterEffectController;
    engine::Signal<> onCollectEvent;
    float multiplierBase = 1;

protected:
    void Awake() override;

private:
    REFLECT(CharacterCollector);

    AlterableFloat collectorMultiplier;
    std::map<const collectibles::Placable*, int32_t> _collectedPlacables;
};

/// Lays the hand-made collectible layout of a power-grind race along its way gates, with a wall
/// on each side, and clears it when the race goes or the player is back on the main page.
class RaceCollectibleGenerator : public AMonoManager {
public:
    const collectibles::PremadeChunks* CurrentPremadeChunks() const {
        return _currentPremadeChunks;
    }
    /// Lays `table`'s layout for the race's sequence on its gates. Public for tests and tools.
    void Generate(RaceBehavior& race, const collectibles::PremadeChunksTable& table);
    /// Gives every piece back to the pool and removes the walls.
    void ReleaseCollectibles();
    const std::vector<engine::Ref<engine::SceneObject>>& Walls() const { return _walls; }

    /// The resource path of the layout table.
    std::string premadeChunksTable = "Race/PremadeChunksTable";
    engine::Ref<collectibles::ChunkTable> chunkTable;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RaceCollectibleGenerator);
    void RaceSet(RaceBehavior& race);
    void OnRaceDestroy(RaceBehavior& race);
    void OnOpenMainMenu(const uiflow::Payload& payload);
    void SpawnWalls(RaceBehavior& race);
    void LayOut(RaceBehavior& race, const collectibles::PremadeChunks& chunks);

    engine::Ref<collectibles::PremadeChunksTable> _table;
    engine::Routine _unload;
    std::vector<engine::Ref<engine::SceneObject>> _walls;
    const collectibles::PremadeChunks* _currentPremadeChunks = nullptr;
    bool _subscribedToRaceManager = false;
};

}  // namespace game
