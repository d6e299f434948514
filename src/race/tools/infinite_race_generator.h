#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/generation/track/runtime_race_generator.h"

namespace engine {
class SceneObject;
class Transform;
namespace render {
class MeshCombiner;
}
}  // namespace engine

namespace game {

class RaceBehavior;
class RaceTheme;

/// Where the previewed piece begins: its parents and its first entries in the chunk lists.
struct ChunkPreviewParameters {
    engine::Ref<engine::SceneObject> chunksParent;
    engine::Ref<engine::SceneObject> transitionChunksParent;
    int32_t generatedChunksStartIndex = 0;
    int32_t chunksDataStartIndex = 0;
};

/// The endless track of the character test scene: a short track to start, then, for the terrain
/// the tester picks, a preview of the next piece that springs into place and is committed when the
/// champ comes near the end. Builds pieces as the race generator does, without cameras, islands,
/// joined meshes or an end island.
class InfiniteRaceGenerator : public engine::Behaviour {
public:
    RaceBehavior* StartRaceGeneration(const std::string& startSequence);
    /// Replaces the previewed piece with one for `sequence`, growing in over `duration` seconds.
    void PreviewNextChunk(const std::string& sequence, float duration);
    /// Commits the previewed piece: its gates join the race and the end gate moves to its end.
    void ValidateNextChunkPreview();
    void UpdateRaceBehaviour(RaceBehavior& race, const RuntimeRaceGenerationParameters& parameters,
                             engine::render::MeshCombiner* combiner);
    void UpdateRaceBehaviour();
    void SetBiome(RaceTheme& theme);
    void GenerateIslands(RaceBehavior& race);
    void GenerateFXs(RaceBehavior& race);

    RaceBehavior* GetRaceBehavior() const { return _raceBehavior.Get(); }
    const std::string& AllValidSequence() const { return _allValidSequence; }
    const std::string& AllPreviewSequence() const { return _allPreviewSequence; }
    const EditorRaceChunks& GeneratedChunks() const { return _generator.GeneratedChunks(); }

    engine::Ref<engine::Transform> raceParent;
    engine::Ref<engine::Transform> raceContainer;
    engine::Ref<RaceTheme> defaultRaceTheme;
    std::string confettiObject;
    engine::Signal<> OnBeforeNewChunkGeneration;
    engine::Signal<> OnAfterNewChunkGeneration;

private:
    REFLECT(InfiniteRaceGenerator);

    void RemovePreview();
    void SpawnAnimation(engine::SceneObject& root, float duration, bool climb);
    void Spawn(engine::Transform& node, int depth, int& index, float duration, bool climb,
               engine::SceneObject& id);

    RuntimeRaceGenerator _generator;
    RuntimeRaceGenerationParameters _parameters;
    engine::Ref<RaceBehavior> _raceBehavior;
    std::string _allValidSequence;
    std::string _allPreviewSequence;
    char16_t _lastSequence = u'R';
    ChunkPreviewParameters _chunkPreviewParameters;
    engine::Ref<engine::Transform> _waygatesContainer;
};

}  // namespace game
