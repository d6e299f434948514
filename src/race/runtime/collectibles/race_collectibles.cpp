/*
 * Lays authored grids of pooled pieces along a power-grind race's way gates and handles their
 * pick-up. When a race is set, the generator clears the previous layout, looks the new one up by
 * terrain sequence and lets one chunk spawn per eligible gate; a cell's behaviour may then set its
 * piece patrolling. A racer's collector finds the collectible it touched, lets it act and counts
 * it. Pieces and effects share one pool context, so the whole layout is given back in one call
 * when the race goes, and the pool is disposed of when the main page opens.
 */
#include "race/runtime/collectibles/race_collectibles.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/settings/haptic_manager.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "core/terrain/terrain_type.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_effects.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::logging::ZemLog;

namespace collectibles {

REGISTER_TYPE(Placable, engine::Object) {
    type.Field("gameObjectByTerrain", &Placable::gameObjectByTerrain);
}
REGISTER_TYPE(PlacableBehaviour, engine::Object) {}
REGISTER_TYPE(PatrolPlacableBehaviour, PlacableBehaviour) {
    type.Field("rawOffset", &PatrolPlacableBehaviour::rawOffset);
    type.Field("offsetXByRank", &PatrolPlacableBehaviour::offsetXByRank);
    type.Field("moveSpeed", &PatrolPlacableBehaviour::moveSpeed);
    type.Field("right", &PatrolPlacableBehaviour::right);
    type.Field("ease", &PatrolPlacableBehaviour::ease);
}
REGISTER_TYPE(Chunk, engine::Object) {
    type.Field("length", &Chunk::length);
    type.Field("size", &Chunk::size);
    type.Field("placables", &Chunk::placables);
    type.Field("placableBehaviours", &Chunk::placableBehaviours);
}
REGISTER_TYPE(ChunkTable, engine::Object) { type.Field("chunks", &ChunkTable::chunks); }
REGISTER_TYPE(PremadeChunk) {
    type.Field("raceBlock", &PremadeChunk::raceBlock);
    type.Field("chunk", &PremadeChunk::chunk, engine::Optional);
}
REGISTER_TYPE(PremadeChunks) { type.Field("premadeChunk", &PremadeChunks::premadeChunk); }
REGISTER_TYPE(PremadeChunksTable, engine::Object) {
    type.Field("premadeChunksByRace", &PremadeChunksTable::premadeChunksByRace);
}

namespace {

// Empty until PowerGrindPoolContextRef is first called, and again after a generator starts. Go
// through that function for a context that exists.
std::unique_ptr<PowerGrindPoolContext>& CurrentContext() {
    static std::unique_ptr<PowerGrindPoolContext> context;
    return context;
}

pool::ObjectPoolService* PoolService() {
    return pellwick::services::ServicesManager::Instance().GetService<pool::ObjectPoolService>(true);
}

/// A copy of the prefab at `address` from the power-grind pool, placed at the origin, without
/// a parent; null when the prefab or the pool is missing.
engine::SceneObject* TakePiece(const std::string& address, engine::Transform* parent = nullptr,
                               std::optional<double> seconds = std::nullopt) {
    pool::ObjectPoolService* pools = PoolService();
    if (!pools || address.empty()) return nullptr;
    const engine::PrefabHandle prefab = engine::Addressables::LoadPrefab(address);
    // With a parent the copy is asked for at local zero, so it sits on that parent. Without one,
    // the callers set the world position themselves right after this call.
    const auto placement = parent ? pool::ObjectPoolService::LocalPositionRotation::Zero
                                  : pool::ObjectPoolService::LocalPositionRotation::None;
    if (seconds) {
        return &pools->Get(prefab->Template(), std::chrono::duration<double>(*seconds), parent,
                          placement, PowerGrindPoolContextRef());
    }
    return &pools->Get(prefab->Template(), parent, placement, PowerGrindPoolContextRef());
}

}  // namespace

// Creates the context on demand. The pointer stays valid until the next generator's OnStart resets
// the context, so ask for it at each use and don't store it.
const pool::IPoolContext* PowerGrindPoolContextRef() {
    if (!CurrentContext()) CurrentContext() = std::make_unique<PowerGrindPoolContext>();
    return CurrentContext().get();
}

// Tries the terrain's own name first, then "none". An entry with an empty address counts as
// missing: with "run" mapped to an empty string and "none" to a prefab, a run gate still gets the
// fallback prefab.
std::optional<std::string> Placable::GetPlacableObject(TrackTerrain terrain) const {
    for (const std::string_view key : {TerrainName(terrain), std::string_view("none")}) {
        if (key.empty()) continue;
        const auto found = gameObjectByTerrain.find(std::string(key));
        if (found != gameObjectByTerrain.end() && !found->second.empty()) return found->second;
    }
    return std::nullopt;
}

float PatrolPlacableBehaviour::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

// Spreads patrolling pieces out before they move: the start position is worked out as a phase
// along an endless back-and-forth path, then folded back between the edges. The piece must already
// stand at its cell, since its current x is part of the phase.
void PatrolPlacableBehaviour::SetUpBehaviour(engine::SceneObject& placed, const Chunk& chunk,
                                             int32_t index, float minX, float maxX) {
    engine::Transform& transform = placed.GetTransform();
    glm::vec3 position = transform.Position();
    const float width = std::abs(maxX - minX);
    const int32_t columns = std::max(1, chunk.Columns());
    // The phase counts track widths. With edges 0 and 10, a piece at 2.5, no raw offset, a rank
    // offset of 1, index 2 and 2 columns, it is 0.25 + 2/2 = 1.25. A track without width adds
    // nothing, which avoids a division by zero.
    const float t = rawOffset + (width > 0 ? std::abs(position.x - minX) / width : 0.0f) +
                    offsetXByRank * static_cast<float>(index) / static_cast<float>(columns);
    // One round trip is 2 widths long, so the phase is wrapped into 0 to 2. Using floor keeps
    // negative offsets right: -0.25 becomes 1.75. The clamp absorbs rounding at the ends.
    const float r = std::clamp(t - 2 * std::floor(t / 2), 0.0f, 2.0f);
    // Folds the return half of the trip back onto the track: 1.25 gives 0.75, so on edges 0 and 10
    // the piece starts at x = 7.5.
    const float p = 1 - std::abs(r - 1);
    position.x = minX + (maxX - minX) * p;
    transform.SetPosition(position);
    // Takes a controller already on the piece before adding one, so that two of them don't move
    // the same transform.
    auto* controller = placed.GetComponent<PatrolPlacableBehaviourController>();
    if (!controller) controller = &placed.AddComponent<PatrolPlacableBehaviourController>();
    controller->SetUpPatrol(*this, minX, maxX);
}

// Works in plain grid space from the cell index. With 2 columns, 2 rows, leftX 5, rightX -5 and
// depth 2, cell 3 is column 1 of row 1 and lands at x = -5, z = 2.
glm::vec3 Chunk::PositionFromID(int32_t index, float leftX, float rightX, float depth) const {
    const int32_t columns = Columns();
    const int32_t rows = Rows();
    // A single column goes to the middle of the track. The modulo is evaluated only with more than
    // one column, so a missing size can't divide by zero.
    const float a = columns > 1 ? std::clamp(static_cast<float>(index % columns) /
                                                 static_cast<float>(columns - 1),
                                             0.0f, 1.0f)
                                : 0.5f;
    // Cells past the last row are clamped onto it: with 2 columns and 2 rows, cell 5 would be row
    // 2 but is laid in row 1.
    const float b = rows > 1 ? std::clamp(static_cast<float>(index / std::max(1, columns)) /
                                              static_cast<float>(rows - 1),
                                          0.0f, 1.0f)
                             : 0.0f;
    const float x = leftX + (rightX - leftX) * a;
    const float z = b * static_cast<float>(std::max(0, rows - 1)) * depth;
    return {x, 0, z};
}

// Goes through the cells in index order and skips those with no placable, no address for the
// terrain or no piece from the pool. A skipped cell still uses up its index, so the others keep
// their places in the grid.
void Chunk::Spawn(const WayGate& gate, const WayGate& next) const {
    const RaceTrack* race = gate.linkedRaceBehaviour.Get();
    // Without a linked track the width is 0 and the columns collapse onto the gate's centre line.
    const float width = race ? static_cast<float>(race->width) : 0.0f;
    const glm::vec3 gatePosition = gate.GetSceneObject().GetTransform().Position();
    const TerrainType* terrain = gate.terrainType.Get();
    float baseHeight = gatePosition.y;
    const glm::vec3 nextPosition = next.GetSceneObject().GetTransform().Position();
    // On a run that rises to the next gate the whole chunk is laid at the higher end: gates at
    // heights 0 and 3 give 3. On a level or falling run, or another terrain, this gate's height is
    // used.
    if (terrain && terrain->terrain == TrackTerrain::RUN && nextPosition.y > gatePosition.y) {
        baseHeight = nextPosition.y;
    }
    const TrackTerrain kind = terrain ? terrain->terrain : TrackTerrain::NONE;
    const int32_t cells = static_cast<int32_t>(placables.size());
    for (int32_t i = 0; i < cells; ++i) {
        const Placable* placable = placables[i].Get();
        if (!placable) continue;
        const std::optional<std::string> address = placable->GetPlacableObject(kind);
        if (!address) continue;
        // The left edge is on the positive x side here, so column 0 lies at plus half the width.
        // SpawnWalls uses the same orientation.
        glm::vec3 offset = PositionFromID(i, width / 2, -width / 2, betweenSize);
        if (terrain) offset = terrain->TransformCollectibleDirection(offset);
        engine::SceneObject* piece = TakePiece(*address);
        if (!piece) continue;
        engine::Transform& transform = piece->GetTransform();
        // A pooled piece may still carry the scale and pose of an earlier use, so scale, position
        // and rotation are all set again.
        transform.SetLocalScale(glm::vec3(1));
        transform.SetPosition({gatePosition.x + offset.x, baseHeight + offset.y,
                               gatePosition.z + offset.z});
        transform.SetRotation(terrain ? terrain->collectibleRotation : glm::quat(1, 0, 0, 0));
        // The behaviour list may be shorter than the placables or hold empty entries; those pieces
        // stay still. This step comes after the placing because a patrol reads the piece's
        // position to choose its start.
        if (static_cast<size_t>(i) < placableBehaviours.size() && placableBehaviours[i]) {
            placableBehaviours[i]->SetUpBehaviour(*piece, *this, i, gatePosition.x - width / 2,
                                                  gatePosition.x + width / 2);
        }
    }
}

// Walks down from lengthCount and stops at the first length that has chunks. With chunks of length
// 1, 3 and 3, a count of 5 returns both of length 3 and a count of 2 the one of length 1. A chunk
// listed twice is returned once; a negative count returns nothing.
std::vector<Chunk*> ChunkTable::GetPossibleChunks(int32_t lengthCount) const {
    for (int32_t length = lengthCount; length >= 0; --length) {
        std::vector<Chunk*> group;
        for (const auto& chunk : chunks) {
            if (chunk && chunk->length == length &&
                std::find(group.begin(), group.end(), chunk.Get()) == group.end()) {
                group.push_back(chunk.Get());
            }
        }
        if (!group.empty()) return group;
    }
    return {};
}

}  // namespace collectibles

using collectibles::PowerGrindPoolContextRef;

REGISTER_TYPE(CollectibleController, engine::Behaviour) {
    type.Field("sfx", &CollectibleController::sfx);
    type.Field("placable", &CollectibleController::placable, engine::Optional);
}

REGISTER_TYPE(CurrencyCollectibleController, CollectibleController) {
    type.Field("collectibleValue", &CurrencyCollectibleController::collectibleValue);
    type.Field("fx", &CurrencyCollectibleController::fx);
    type.Field("fxRoot", &CurrencyCollectibleController::fxRoot, engine::Optional);
    type.Field("champFx", &CurrencyCollectibleController::champFx);
}

REGISTER_TYPE(CharacterEffectCollectibleController, CollectibleController) {
    type.Field("effect", &CharacterEffectCollectibleController::effect);
}

REGISTER_TYPE(PatrolPlacableBehaviourController, engine::Behaviour) {}

REGISTER_TYPE(CharacterCollector, engine::Behaviour) {
    type.Field("character", &CharacterCollector::character, engine::Optional);
    type.Field("characterEffectController", &CharacterCollector::characterEffectController,
               engine::Optional);
    type.Field("multiplierBase", &CharacterCollector::multiplierBase);
}

REGISTER_TYPE(RaceCollectibleGenerator, AMonoManager) {
    type.Field("premadeChunksTable", &RaceCollectibleGenerator::premadeChunksTable);
    type.Field("chunkTable", &RaceCollectibleGenerator::chunkTable, engine::Optional);
}

namespace {

// An empty clip or an absent sound manager means silence. Without a cooldown the shorter overload
// is called, which leaves that choice to the sound manager.
void PlaySfx(const std::string& clip, std::optional<float> cooldown) {
    if (clip.empty()) return;
    auto* sounds = RunningManager<uiflow::SoundManager>();
    if (!sounds) return;
    if (cooldown) {
        sounds->PlaySfx(clip, uiflow::SfxTag::PlayerGadget, *cooldown);
    } else {
        sounds->PlaySfx(clip, uiflow::SfxTag::PlayerGadget);
    }
}

}  // namespace

// ---- Pieces ----

void CollectibleController::Collect(CharacterCollector&) {
    // A patrol controller on the same piece listens to this event and stops its movement on it.
    collectedEvent.Invoke();
    haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
}

void CollectibleController::StopTweens() {
    // Sequences are found by the transform they were created on, the same one GoX uses, so this
    // ends a patrol leg too.
    engine::animation::Sequence::KillAll(GetSceneObject().GetTransform());
}

int32_t CurrencyCollectibleController::Amount(float multiplier, int32_t value) {
    // The product is taken in double so that large values aren't rounded to float first. A
    // multiplier of 2.5 on a value of 1 gives 2, and 1.5 on 1 also gives 2.
    return engine::RoundToInt32(static_cast<double>(multiplier) * value);
}

void CurrencyCollectibleController::Awake() { _defaultLayer = GetSceneObject().Layer(); }

// Undoes the layer change made by Collect, so that a piece reused from the pool can be picked up
// again.
void CurrencyCollectibleController::OnDisable() { GetSceneObject().SetLayer(_defaultLayer); }

void CurrencyCollectibleController::Collect(CharacterCollector& collector) {
    CollectibleController::Collect(collector);
    const Character* racer = collector.GetCharacter();
    // Only the player is credited. Other racers still use up the piece and set off its effects and
    // sound.
    if (racer && racer->isPlayer) {
        const int32_t amount = Amount(collector.CollectorMultiplier().Value(), collectibleValue);
        // A missing bus skips just the game-wide event; listeners on the piece itself still get
        // the amount below.
        if (events::EventBus* bus = GameEventBus()) {
            bus->DispatchEvent(CollectibleGameplayCollectEvent{.collectibleValue = amount});
        }
        collectedQuantityEvent.Invoke(amount);
    }
    if (!fx.empty()) {
        if (engine::SceneObject* copy = collectibles::TakePiece(fx, nullptr, 2.0)) {
            // This effect has no parent, so it stays where the piece was picked up, while the
            // champFx copy below is parented to the collector and moves with it.
            const engine::Transform& root =
                fxRoot ? *fxRoot : GetSceneObject().GetTransform();
            copy->GetTransform().SetPosition(root.Position());
            copy->GetTransform().SetRotation(root.Rotation());
        }
    }
    if (!champFx.empty()) {
        collectibles::TakePiece(champFx, &collector.GetSceneObject().GetTransform(), 2.0);
    }
    // On the default layer the piece triggers no further pick-up.
    GetSceneObject().SetLayer(0);
    PlaySfx(sfx, SFX_COOLDOWN);
}

void CharacterEffectCollectibleController::Collect(CharacterCollector& collector) {
    CollectibleController::Collect(collector);
    PlaySfx(sfx, std::nullopt);
    CharacterEffectController* effects = collector.GetCharacterEffectController();
    // The piece counts as collected, with its event and sound, even when it has no effect or the
    // racer has no effect controller.
    if (effect && effects) effect->Equip(*effects);
}

// Copies the patrol's settings, listens for the pick-up and starts the first leg at once. The
// piece must therefore be in its start position before this call.
void PatrolPlacableBehaviourController::SetUpPatrol(
    const collectibles::PatrolPlacableBehaviour& patrol, float minX, float maxX) {
    _patrol = const_cast<collectibles::PatrolPlacableBehaviour*>(&patrol);
    _minX = minX;
    _maxX = maxX;
    _speed = patrol.moveSpeed;
    _right = patrol.right;
    _ease = patrol.ease;
    _collectible = GetComponent<CollectibleController>();
    if (CollectibleController* collectible = _collectible.Get()) {
        collectible->collectedEvent.Add(this, &PatrolPlacableBehaviourController::CollectEvent);
    }
    Go();
}

// Starts one leg and flips the direction for the next. As the end of a leg calls this again, the
// piece swings between the edges until Stop. With _right false it heads for _minX first, then
// _maxX.
void PatrolPlacableBehaviourController::Go() {
    GoX(_right ? _maxX : _minX);
    _right = !_right;
}

void PatrolPlacableBehaviourController::GoX(float x) {
    engine::Transform& transform = GetSceneObject().GetTransform();
    const glm::vec3 position = transform.Position();
    // The duration follows the distance, so a short first leg runs at the same average speed as
    // the full ones: at speed 10, going from 7.5 to 10 takes 0.25 s and a full width of 10 takes 1
    // s.
    const float seconds = _speed > 0 ? std::abs(x - position.x) / _speed : 0.0f;
    engine::animation::Sequence::Create(transform)
        .Append(engine::animation::Tweens::Move(transform, {x, position.y, position.z}, seconds)
                    .SetEase(_ease))
        .OnComplete({this, &PatrolPlacableBehaviourController::Go});
}

void PatrolPlacableBehaviourController::Stop() {
    if (CollectibleController* collectible = _collectible.Get()) {
        collectible->collectedEvent.Remove(this, &PatrolPlacableBehaviourController::CollectEvent);
    }
    // The next leg is started from the completion of the running one, so killing the sequence ends
    // the whole back-and-forth.
    engine::animation::Sequence::KillAll(GetSceneObject().GetTransform());
}

void PatrolPlacableBehaviourController::OnDisable() {
    // Stop has to come first: it takes the listener off the collectible, which lives on with the
    // pooled piece after this controller is gone. The call below removes the controller, not the
    // piece.
    Stop();
    engine::Object::Destroy(this);
}

// ---- Collector ----

void CharacterCollector::Awake() {
    // References already set are kept; the lookup on the same object just fills the empty ones.
    if (!character) character = GetComponent<Character>();
    if (!characterEffectController) {
        characterEffectController = GetComponent<CharacterEffectController>();
    }
    collectorMultiplier.SetRawValue(multiplierBase);
    if (Character* racer = character.Get()) {
        racer->setRaceBehaviourSet.Add(this, &CharacterCollector::RaceSet);
    }
}

// The multiplier is left as it is; only the counts start over.
void CharacterCollector::RaceSet(RaceBehavior&) { _collectedPlacables.clear(); }

void CharacterCollector::OnTriggerEnter(engine::physics::Collider& other) {
    engine::SceneObject& object = other.GetSceneObject();
    ICollectible* collectible = nullptr;
    // ICollectible isn't an engine component type, so each component is cast across to it. The
    // first match is used, and an object without one is ignored.
    for (engine::Component* component : object.Components()) {
        if ((collectible = dynamic_cast<ICollectible*>(component))) break;
    }
    if (!collectible) return;
    // Raised before the piece acts, so listeners run while the count below still excludes this
    // pick-up.
    onCollectEvent.Invoke();
    collectible->Collect(*this);
    // The first pick-up of a kind creates its entry at 0 before adding 1. Pieces without a
    // placable are counted together under the null key.
    ++_collectedPlacables[collectible->GetPlacable()];
}

// ---- Generator ----

void RaceCollectibleGenerator::OnStart() {
    // Drops the context of an earlier generator, so the next request for one creates a new key and
    // this generator doesn't share the old one's pool.
    collectibles::CurrentContext().reset();
    // Layouts follow the race manager's signal. If there is none at this moment, nothing is laid
    // unless Generate is called directly.
    if (RaceManager* manager = FindRaceManager()) {
        manager->OnRaceSet.Add(this, &RaceCollectibleGenerator::RaceSet);
        _subscribedToRaceManager = true;
    }
    SetIsStarted(true);
}

void RaceCollectibleGenerator::OnDestroy() {
    // RaceSet adds this listener and it otherwise goes only when the main page opens, so a
    // generator destroyed before that would leave a callback to a dead object.
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                          {this, &RaceCollectibleGenerator::OnOpenMainMenu});
}

// Can be called repeatedly or with nothing laid: the wall list is then empty and the layout
// pointer already null.
void RaceCollectibleGenerator::ReleaseCollectibles() {
    if (pool::ObjectPoolService* pools = collectibles::PoolService()) {
        pools->ReleasePool(PowerGrindPoolContextRef());
    }
    for (const auto& wall : _walls) {
        // A wall may have been destroyed elsewhere, which leaves its reference empty. Immediate
        // destruction makes the old walls go before RaceSet puts up new ones in the same call.
        if (wall) engine::Object::DestroyImmediate(wall.Get());
    }
    _walls.clear();
    _currentPremadeChunks = nullptr;
}

void RaceCollectibleGenerator::RaceSet(RaceBehavior& race) {
    // Clears first, even when the new race isn't a power-grind one, so that no pieces or walls of
    // the previous race remain.
    ReleaseCollectibles();
    if (!race.IsPowerGroundRace()) return;
    ZemLog::Info(std::string("RACE SEQUENCE : ") + race.sequence);
    const uiflow::CallbackDelegate onMain{this, &RaceCollectibleGenerator::OnOpenMainMenu};
    // Removing before adding keeps a single registration however many races are run between two
    // visits to the main page.
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                          uiflow::UIIds::MainPage, onMain);
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                       onMain);
    // Loaded on the first power-grind race and kept for later ones until the main page opens.
    if (!_table) _table = engine::Resources::Load<collectibles::PremadeChunksTable>(premadeChunksTable);
    // A table that cannot be loaded places nothing.
    if (_table) Generate(race, *_table);
}

void RaceCollectibleGenerator::Generate(RaceBehavior& race,
                                        const collectibles::PremadeChunksTable& table) {
    // The whole sequence must match a key exactly. An unknown one is logged and leaves the race
    // without pieces and walls. This method clears nothing itself, so a direct caller must release
    // an earlier layout first.
    const auto found = table.premadeChunksByRace.find(race.sequence);
    if (found == table.premadeChunksByRace.end()) {
        ZemLog::Error("Couldn't find LD for : " + race.sequence);
        return;
    }
    LayOut(race, found->second);
    // The same remove-then-add pairing as in RaceSet: generating twice for one race still leaves
    // one listener.
    race.OnRaceDestroy.Remove(this, &RaceCollectibleGenerator::OnRaceDestroy);
    race.OnRaceDestroy.Add(this, &RaceCollectibleGenerator::OnRaceDestroy);
}

void RaceCollectibleGenerator::OnRaceDestroy(RaceBehavior&) { ReleaseCollectibles(); }

void RaceCollectibleGenerator::LayOut(RaceBehavior& race, const collectibles::PremadeChunks& chunks) {
    // Points into the table, not to a copy, so it is usable only while that table lives.
    // ReleaseCollectibles sets it back to null.
    _currentPremadeChunks = &chunks;
    SpawnWalls(race);
    const auto& gates = race.wayGates;
    const auto takesChunk = [](const WayGate* gate) {
        return gate && gate->terrainType && gate->cameraId < 1;
    };
    // The first gate receives a chunk only when the sequence begins with r or R. The cast matters
    // because tolower is undefined for negative char values.
    const bool runStart =
        !race.sequence.empty() && std::tolower(static_cast<unsigned char>(race.sequence[0])) == 'r';
    // Counts the gates served, not their index. If gate 0 is left out and gate 2 is not eligible,
    // gates 1, 3 and 4 take chunks 0, 1 and 2.
    size_t counter = 0;
    for (size_t i = 0; i < gates.size(); ++i) {
        WayGate* gate = gates[i].Get();
        if (!takesChunk(gate) || (i == 0 && !runStart)) continue;
        WayGate* next = nullptr;
        for (size_t j = i + 1; j < gates.size() && !next; ++j) {
            if (takesChunk(gates[j].Get())) next = gates[j].Get();
        }
        // The last eligible gate has no successor, so the second to last gate of the track stands
        // in, and on a one-gate track the gate itself. The choice affects just the height at which
        // Spawn lays a run chunk.
        if (!next && gates.size() >= 2) next = gates[gates.size() - 2].Get();
        if (!next) next = gate;
        if (counter >= chunks.premadeChunk.size()) {
            ZemLog::Warning("Not Enough Chunk");
            // The loop goes on without laying anything, so the warning appears once for each
            // eligible gate left over.
            continue;
        }
        const collectibles::PremadeChunk& premade = chunks.premadeChunk[counter];
        if (premade.chunk) {
            premade.chunk->Spawn(*gate, *next);
        } else {
            // An empty entry still advances the counter: its gate stays bare and later gates keep
            // the chunks meant for them.
            ZemLog::Warning(fmt::format("Chunk {} is null", counter));
        }
        ++counter;
    }
}

void RaceCollectibleGenerator::SpawnWalls(RaceBehavior& race) {
    const WayGate* first = race.wayGates.empty() ? nullptr : race.wayGates.front().Get();
    if (!first) return;
    const glm::vec3 origin = first->GetSceneObject().GetTransform().Position();
    // The walls stand 2 units outside the track's edges: a width of 10 gives 5 + 2 = 7, so they
    // are centred at x = -7 and x = 7 from the first gate.
    const float shift = static_cast<float>(race.width) * 0.5f + 2;
    for (const auto& [name, side] : {std::pair{"Right Wall", -1.0f}, std::pair{"Left Wall", 1.0f}}) {
        engine::SceneObject& wall = engine::SceneObject::Create(name);
        wall.GetTransform().SetPosition(origin + glm::vec3(side * shift, 0, 0));
        wall.AddComponent<engine::physics::BoxCollider>().size = glm::vec3(1, 1000, 1000);
        // Keeping the reference here is what lets ReleaseCollectibles find and destroy the wall.
        _walls.emplace_back(&wall);
    }
}

void RaceCollectibleGenerator::OnOpenMainMenu(const uiflow::Payload&) {
    // Makes the listener fire once per registration; the next power-grind race adds it again.
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                          uiflow::UIIds::MainPage,
                                          {this, &RaceCollectibleGenerator::OnOpenMainMenu});
    if (pool::ObjectPoolService* pools = collectibles::PoolService()) {
        // ReleasePool takes the pieces back for another race, whereas this gives up the pool
        // itself, as no race follows directly.
        pools->DisposePool(PowerGrindPoolContextRef());
    }
    // The table is a resource that lives for the run; forgetting it is all there is to release.
    _table.Reset();
}

}  // namespace game
