/*
 * Grows a race track without end by first previewing new pieces and then committing them.
 * StartRaceGeneration must run first: it starts the generator, lays the opening track and fills
 * the RaceBehavior on the container. After that PreviewNextChunk appends animated pieces, which
 * either RemovePreview cuts off again or ValidateNextChunkPreview makes permanent. The start
 * indices in `_chunkPreviewParameters` divide the generator's lists into committed entries and
 * previewed ones, and `_allValidSequence` and `_allPreviewSequence` do the same for the letters.
 */
#include "race/tools/infinite_race_generator.h"

#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_combiner.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/utf.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/island.h"
#include "race/generation/track/island_generator.h"
#include "race/generation/track/track_effects.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/track/race_behavior.h"

namespace game {

// Only `raceParent` may be left out. StartRaceGeneration goes straight through `raceContainer` to
// find or add the RaceBehavior.
REGISTER_TYPE(InfiniteRaceGenerator, engine::Behaviour) {
    type.FullName("InfiniteRaceGenerator");
    type.Field("raceParent", &InfiniteRaceGenerator::raceParent, engine::Optional);
    type.Field("raceContainer", &InfiniteRaceGenerator::raceContainer);
    type.Field("defaultRaceTheme", &InfiniteRaceGenerator::defaultRaceTheme);
    type.Field("confettiObject", &InfiniteRaceGenerator::confettiObject);
}

namespace {

// Works on UTF-16 because terrain letters are single char16_t values; an empty sequence counts as
// ending in R.
char16_t LastLetter(const std::string& sequence) {
    const std::u16string letters = engine::ToUtf16(sequence);
    return letters.empty() ? u'R' : letters.back();
}

}  // namespace

// Throws before touching any member when the sequence is empty, so an existing track's data
// survives a bad call.
RaceBehavior* InfiniteRaceGenerator::StartRaceGeneration(const std::string& startSequence) {
    if (startSequence.empty())
        throw std::invalid_argument("The terrain sequence of a race cannot be empty");
    _parameters = {};
    _parameters.sequence = startSequence;
    _parameters.raceParent = raceParent;
    _parameters.raceContainer = raceContainer;
    _parameters.raceTheme = defaultRaceTheme;
    _parameters.numberOfChamps = 1;
    _parameters.confettiPrefab = confettiObject;
    // Equal sequences mean that nothing is in preview.
    _allPreviewSequence = _allValidSequence = startSequence;
    _lastSequence = LastLetter(startSequence);

    RuntimeRaceGenerator& generator = _generator;
    generator.Begin(_parameters);
    generator.GenerateStartChunk();
    generator.GenerateLetters(engine::ToUtf16(startSequence), _lastSequence);
    // The end piece exists only while the gates are made, so that the track gets its closing gate;
    // it is removed again below.
    engine::SceneObject& end = generator.GenerateEndChunkOnly();
    engine::SceneObject& gates = engine::SceneObject::Create("WayGates", raceContainer.Get());
    _waygatesContainer = engine::Ref<engine::Transform>(&gates.GetTransform());
    generator.GenerateWayGates(gates.GetTransform(), 0, 0, true);
    engine::SceneObject& fx = engine::SceneObject::Create("Fx", raceContainer.Get());
    generator._fxContainer = engine::Ref<engine::Transform>(&fx.GetTransform());

    engine::SceneObject& container = raceContainer->GetSceneObject();
    auto* race = container.GetComponent<RaceBehavior>();
    // A container that already has a RaceBehavior keeps it, so starting again refills the same
    // component.
    if (!race) race = &container.AddComponent<RaceBehavior>();
    _raceBehavior = engine::Ref<RaceBehavior>(race);
    UpdateRaceBehaviour(*race, _parameters, nullptr);

    // The end piece only marks the end: its gates stay, so the race's last gate is its end.
    engine::Object::DestroyImmediate(&end);
    // Destroying the object does not shorten the generator's lists. The end piece was added last,
    // so one pop from each drops its entry and keeps both lists in step.
    generator._generatedChunks.pop_back();
    generator._chunkData.pop_back();
    // Taken after the pops: with 5 chunks left, the index is 5, the place where the first
    // previewed chunk will land.
    _chunkPreviewParameters.generatedChunksStartIndex = int32_t(generator._generatedChunks.size());
    _chunkPreviewParameters.chunksDataStartIndex = int32_t(generator._chunkData.size());
    return race;
}

// Copies the generator's present result into the race. It runs after gates have been generated,
// because the race collects them here.
void InfiniteRaceGenerator::UpdateRaceBehaviour(RaceBehavior& race,
                                                const RuntimeRaceGenerationParameters& parameters,
                                                engine::render::MeshCombiner* combiner) {
    race.numberOfRunners = parameters.numberOfChamps;
    // Integer division, so the single champ set in StartRaceGeneration gives 0.
    race.winPosition = parameters.numberOfChamps / 2;
    // The added R stands for the end of the track and is not part of `_allValidSequence`, so
    // repeated updates do not pile up letters.
    race.sequence = _allValidSequence + "R";
    race.SetAllWayGates();
    race.RecalculateAllWayPoints();
    race.editorChunks.assign(_generator._generatedChunks.begin(),
                             _generator._generatedChunks.end());
    if (const RaceTheme* theme = parameters.raceTheme.Get()) {
        race.skyBoxMaterial = theme->skyboxMaterial;
        race.facultativeSkyboxPrefab = theme->SkyboxPrefab();
    }
    race.runtimeMeshCombiner = engine::Ref<engine::render::MeshCombiner>(combiner);
    race.endIsland = {};
    // The generator's overridden width wins when there is one; otherwise the standard chunk width
    // applies.
    race.width = _generator.OverriddenWidth().value_or(RuntimeRaceGenerator::CHUNK_WIDTH);
}

void InfiniteRaceGenerator::UpdateRaceBehaviour() {
    if (_raceBehavior) UpdateRaceBehaviour(*_raceBehavior, _parameters, nullptr);
}

// The theme is kept in three places: `defaultRaceTheme` survives the reset of `_parameters` at the
// next start, `_parameters` feeds the skybox in UpdateRaceBehaviour, and the generator's copy
// picks the pieces. Chunks already built are not touched.
void InfiniteRaceGenerator::SetBiome(RaceTheme& theme) {
    defaultRaceTheme = engine::Ref<RaceTheme>(&theme);
    _parameters.raceTheme = defaultRaceTheme;
    // The pieces previewed from now on come from the new theme.
    _generator._generation.raceTheme = defaultRaceTheme;
    theme.Init();
}

void InfiniteRaceGenerator::RemovePreview() {
    for (auto* parent : {_chunkPreviewParameters.chunksParent.Get(),
                         _chunkPreviewParameters.transitionChunksParent.Get()}) {
        if (!parent) continue;
        // Tweens go before their objects, so none is left moving a destroyed transform.
        engine::animation::Sequence::KillAll(*parent, true);
        engine::Object::DestroyImmediate(parent);
    }
    _chunkPreviewParameters.chunksParent = {};
    _chunkPreviewParameters.transitionChunksParent = {};
    auto& chunks = _generator._generatedChunks;
    auto& data = _generator._chunkData;
    // The minimum makes sure that resize can only shorten. With 7 chunks and a start index of 5,
    // two are dropped; with the index at the end, nothing changes.
    chunks.resize(
        std::min(chunks.size(), size_t(_chunkPreviewParameters.generatedChunksStartIndex)));
    data.resize(std::min(data.size(), size_t(_chunkPreviewParameters.chunksDataStartIndex)));
}

// Replaces any pending preview with pieces for `sequence`. An empty sequence returns before
// RemovePreview, so the pending preview then stays.
void InfiniteRaceGenerator::PreviewNextChunk(const std::string& sequence, float duration) {
    if (sequence.empty()) return;
    RemovePreview();
    _parameters.sequence = sequence;
    const std::u16string letters = engine::ToUtf16(sequence);
    std::string preview = _allValidSequence;
    // A committed climb followed by another terrain gets its last piece from the transition that
    // leaves it, so the climb letter stands once more before the new letters.
    if (TerrainWrapper::IsClimb(_lastSequence) && !TerrainWrapper::IsClimb(letters.front()))
        preview += engine::ToUtf8(std::u16string_view(&_lastSequence, 1));
    // Built from the committed letters each time, so a replaced preview leaves nothing behind in
    // the sequence.
    _allPreviewSequence = preview + sequence;
    // Both indices must be read before GenerateLetters appends, or the new pieces would count as
    // committed.
    _chunkPreviewParameters.generatedChunksStartIndex = int32_t(_generator._generatedChunks.size());
    _chunkPreviewParameters.chunksDataStartIndex = int32_t(_generator._chunkData.size());
    // `_lastSequence` still holds the last committed letter, so each new attempt joins on to the
    // real end of the track.
    const auto made = _generator.GenerateLetters(letters, _lastSequence);
    _chunkPreviewParameters.chunksParent = engine::Ref<engine::SceneObject>(made.letter);
    _chunkPreviewParameters.transitionChunksParent =
        engine::Ref<engine::SceneObject>(made.transition);
    if (made.letter) {
        engine::animation::Sequence::KillAll(*made.letter, true);
        // Only the letter's own pieces are animated; the transition appears in place.
        SpawnAnimation(*made.letter, duration, TerrainWrapper::IsClimb(letters.back()));
    }
}

// One counter runs through the whole tree, so every node starts slightly after the one visited
// before it.
void InfiniteRaceGenerator::SpawnAnimation(engine::SceneObject& root, float duration, bool climb) {
    int index = 0;
    for (engine::Transform* child : root.GetTransform().Children())
        Spawn(*child, 1, index, duration, climb, root);
}

// Flattens or shifts one node, queues its way back to rest, then does the same for its children.
// Every sequence is created under `id`, the root, which lets one KillAll on the root stop them
// all.
void InfiniteRaceGenerator::Spawn(engine::Transform& node, int depth, int& index, float duration,
                                  bool climb, engine::SceneObject& id) {
    using engine::animation::Ease;
    using engine::animation::Sequence;
    using engine::animation::Tweens;
    // The rest values are read before the node is changed, because they are the tweens' targets.
    const glm::vec3 scale = node.LocalScale();
    const glm::vec3 position = node.LocalPosition();
    const float half = duration / 2;
    // Direct children of the root only unfold, along y for a climb and along z otherwise. Deeper
    // nodes also slide, in z for a climb or from below in y, and always unfold along y.
    if (depth < 2) {
        glm::vec3 flat = scale;
        (climb ? flat.y : flat.z) = -0.0001f;
        node.SetLocalScale(flat);
        Sequence::Create(id)
            .AppendInterval(float(index) * 0.01f)
            .Append(Tweens::LocalScale(node, scale, half).SetEase(Ease::OutBack));
    } else {
        glm::vec3 from = position;
        if (climb)
            from.z = 0.1f;
        else
            from.y = -0.1f;
        node.SetLocalPosition(from);
        glm::vec3 flat = scale;
        flat.y = -0.0001f;
        node.SetLocalScale(flat);
        // With a duration of 1 and index 3 the wait is 0.0625 + 0.03 = 0.0925, and the move ends
        // at 0.5925. Join runs the scaling alongside the move.
        const float delay = half * 0.125f + float(index) * 0.01f;
        Sequence::Create(id)
            .AppendInterval(delay)
            .Append(Tweens::LocalMove(node, position, half).SetEase(Ease::OutBack))
            .Join(Tweens::LocalScale(node, scale, half).SetEase(Ease::OutBack));
    }
    // Raised before the recursion, so a child waits longer than its parent.
    ++index;
    for (engine::Transform* child : node.Children())
        Spawn(*child, depth + 1, index, duration, climb, id);
}

// Commits the preview. Listeners of the first signal still find the old sequence and gates; those
// of the second find the new ones.
void InfiniteRaceGenerator::ValidateNextChunkPreview() {
    OnBeforeNewChunkGeneration.Invoke();
    _allValidSequence = _allPreviewSequence;
    // Spawn tweens are stopped before the end point's position is read and the gates are
    // generated.
    for (auto* parent : {_chunkPreviewParameters.chunksParent.Get(),
                         _chunkPreviewParameters.transitionChunksParent.Get()}) {
        if (parent) engine::animation::Sequence::KillAll(*parent, true);
    }
    RaceBehavior* race = _raceBehavior.Get();
    engine::Ref<WayGate> lastGate;
    // Held in a Ref because UpdateRaceBehaviour below collects the race's gates anew, while this
    // gate has to be moved once more afterwards.
    if (race && !race->wayGates.empty()) lastGate = race->wayGates.back();
    const auto& chunks = _generator._generatedChunks;
    if (lastGate && !chunks.empty() && chunks.back()->EndPoint()) {
        lastGate->GetTransform().SetPosition(chunks.back()->EndPoint()->Position());
        lastGate->RefreshWayPoint();
    }
    if (_waygatesContainer) {
        // The first previewed chunk's index is passed, so chunks committed earlier are not given
        // gates a second time.
        _generator.GenerateWayGates(*_waygatesContainer,
                                    size_t(_chunkPreviewParameters.generatedChunksStartIndex), 0,
                                    false);
    }
    if (race) UpdateRaceBehaviour(*race, _parameters, nullptr);
    // Lines the closing gate up with the one before it: if that stands at (2, -1, 40) and the
    // track ends at (0, 0, 50), the gate goes to (2, 0, 50), or to (2, -1, 50) after a swim.
    if (race && lastGate && race->wayGates.size() >= 2) {
        const WayGate& before = *race->wayGates[race->wayGates.size() - 2];
        glm::vec3 position = lastGate->GetTransform().Position();
        position.x = before.GetTransform().Position().x;
        if (TerrainWrapper::IsSwim(LastLetter(_parameters.sequence)))
            position.y = before.GetTransform().Position().y;
        lastGate->GetTransform().SetPosition(position);
        // The way point was refreshed at the earlier position, so it has to follow this second
        // move.
        lastGate->RefreshWayPoint();
    }
    _chunkPreviewParameters.generatedChunksStartIndex = int32_t(chunks.size());
    _chunkPreviewParameters.chunksDataStartIndex = int32_t(_generator._chunkData.size());
    // Without clearing these, the next RemovePreview would destroy the pieces just committed.
    _chunkPreviewParameters.chunksParent = {};
    _chunkPreviewParameters.transitionChunksParent = {};
    // `_parameters.sequence` holds just the letters of this preview, and the last one becomes the
    // joint for the next.
    _lastSequence = LastLetter(_parameters.sequence);
    OnAfterNewChunkGeneration.Invoke();
}

// Does nothing without a chunks container and a theme. The lambda is how the generator loads
// island prefabs under the parent it chooses.
void InfiniteRaceGenerator::GenerateIslands(RaceBehavior& race) {
    if (!_parameters.chunksContainer || !_parameters.raceTheme) return;
    engine::SceneObject& holder =
        engine::SceneObject::Create("Islands", _parameters.chunksContainer.Get());
    IslandGenerator islands(
        race, *_parameters.raceTheme, nullptr, holder.GetTransform(),
        [](engine::Transform& parent, const std::string& address) -> IslandHolder* {
            return engine::Addressables::Instantiate(address, &parent).GetComponent<IslandHolder>();
        });
    islands.PlaceIslands();
}

// Works from the race's `editorChunks`, so UpdateRaceBehaviour must have filled them. The effects
// go under the "Fx" object made in StartRaceGeneration, and without it nothing is generated.
void InfiniteRaceGenerator::GenerateFXs(RaceBehavior& race) {
    if (!_parameters.chunksContainer || !_parameters.raceTheme || !_generator._fxContainer) return;
    EditorRaceChunks chunks(race.editorChunks.begin(), race.editorChunks.end());
    TrackEffects::GenerateFxs(*_parameters.raceTheme, TrackEffects::ComputeTrackBox(chunks),
                              *_parameters.chunksContainer, *_generator._fxContainer, nullptr);
}

}  // namespace game
