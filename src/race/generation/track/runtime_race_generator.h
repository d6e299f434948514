#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/addressables.h"
#include "engine/object/lazy.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/random.h"
#include "race/generation/track/editor_race_chunk.h"
#include "race/generation/track/race_theme.h"

namespace engine {
class SceneObject;
class Transform;
namespace render {
class Camera;
class Material;
class MeshCombiner;
class Texture;
}  // namespace render
}  // namespace engine

namespace game {

class CameraGenerator;
class RaceBehavior;
class RaceTrack;

/// Track and gate widths per number of racers, where the plain rule (3.5 a racer) would not do.
class RaceWidthOverrider : public engine::Object {
public:
    struct RaceWidthOverride {
        int32_t numberOfChamps = 0;
        int32_t width = 0;
        int32_t waygGateWidth = 0;
    };

    /// The width of the first entry for that count, or 21 and false.
    bool TryGetWidthForChamps(int32_t champs, int32_t& width) const;
    /// The gate width of the first entry for that count, or 0 and false.
    bool TryGetWayGateWidthForChamps(int32_t champs, int32_t& width) const;

    std::vector<RaceWidthOverride> overrides;

private:
    REFLECT(RaceWidthOverrider);
};

/// What a caller asks of a generation; the generator completes `chunksContainer` and
/// `numberOfChamps`.
struct RuntimeRaceGenerationParameters {
    std::string sequence;
    engine::Ref<engine::Transform> raceParent;
    engine::Ref<RaceTheme> raceTheme;
    int32_t numberOfChamps = 0;
    bool isRacePreview = false;
    std::shared_ptr<void> raceThemeHandle;  // released by the caller with the race
    engine::Ref<engine::render::Material> previewMaterial;
    PieceTemplate confettiPrefab;
    std::shared_ptr<engine::render::Texture> renderTexture;
    glm::vec3 offset{0};
    bool boundToBottom = false;
    float flyAngle = -1;  // degrees; -1 means 45
    glm::vec3 racePreviewRotation{0, 0, -35};
    engine::Ref<engine::Transform> chunksContainer;
    engine::Ref<engine::Transform> raceContainer;
    engine::Ref<engine::render::Camera> camera;
};

/// Builds the visible track of one race under the race container, from the race's terrain
/// sequence and a race theme: a start piece, a chunk per letter with transitions where the terrain
/// changes, an end piece and island; then, for a race, way gates, the race behaviour, cameras,
/// side islands, one joined mesh and the theme's effects. A lobby preview builds only the chunks,
/// joined, on the "RacePreview" layer and tilted. The random source is seeded from the sequence,
/// so a sequence always gives the same track. One generator serves one live race at a time; the
/// objects it makes belong to the race container and go with it. Errors abandon the generation
/// where it stands, leaving what was made for the caller to destroy.
class RuntimeRaceGenerator {
public:
    static constexpr std::string_view WAYPOINT = "waypoint";
    static constexpr std::string_view WAYGATE = "waygate";
    static constexpr std::string_view DEFAULT_L = "Default_L";
    static constexpr std::string_view DEFAULT_R = "Default_R";
    static constexpr int32_t DEFAULT_CHAMPS_NUMBER = 6;
    static constexpr float FLY_ANGLE = 45;
    static constexpr int32_t CHUNK_WIDTH = 21;
    static constexpr int32_t CHUNK_LENGTH = 20;
    static constexpr int32_t SMALL_CHUNK_LENGTH = 10;

    RuntimeRaceGenerator();
    ~RuntimeRaceGenerator();

    /// Builds the track; answers the race behaviour, or null for a preview. Throws
    /// std::invalid_argument for an empty sequence or a theme without a usable run module,
    /// std::logic_error for a change of terrain the theme has no transition for, and
    /// std::runtime_error for a letter without a chunk or a missing end chunk.
    RaceBehavior* GenerateRace(RuntimeRaceGenerationParameters& parameters);

    /// What a generation takes from the race's runtime, which sits above it and registers it
    /// as the program starts (before `main`).
    struct TrackRuntime {
        /// Adds the component a generated track carries, the race's behaviour, to its root.
        RaceTrack& (*addTrack)(engine::SceneObject& root) = nullptr;
        /// The race's behaviour that the track is; null for a plain track.
        RaceBehavior* (*behaviourOf)(RaceTrack& track) = nullptr;
        /// The race manager's width overrider; null without one.
        RaceWidthOverrider* (*widthOverrider)() = nullptr;
        /// The camera manager's camera generator; null without the manager.
        CameraGenerator* (*cameraGenerator)() = nullptr;
    };
    /// A second registration throws std::logic_error, which stops such a program as it starts.
    /// Without one a track is a plain `RaceTrack` and nothing overrides widths or cameras.
    static void RegisterTrackRuntime(const TrackRuntime& runtime);

    const EditorRaceChunks& GeneratedChunks() const { return _generatedChunks; }
    const ChunkData* LastChunkData() const;

private:
    friend class InfiniteRaceGenerator;

    /// The parents of the last letter chunk and transition chunk that a run of letters made.
    struct MadeChunks {
        engine::SceneObject* letter = nullptr;
        engine::SceneObject* transition = nullptr;
    };

    void Begin(RuntimeRaceGenerationParameters& parameters);
    /// Chunks for `letters`: with `before`, a transition from that letter to the first too, and
    /// every letter its own chunk (the endless track); without, the race's rules.
    MadeChunks GenerateLetters(const std::u16string& letters, std::optional<char16_t> before);
    engine::SceneObject& GenerateEndChunkOnly();
    /// Gates for the chunks from `from` on, numbered from `firstNumber`; with `recentre`, those
    /// of a row of repeats stand in its middle.
    void GenerateWayGates(engine::Transform& container, size_t from, int32_t firstNumber,
                          bool recentre);
    float TrackWidth() const;
    std::optional<int32_t> OverriddenWidth() const;
    void GenerateStartChunk();
    void GenerateOtherChunks();
    void GenerateEndChunk();
    void PlaceEndIsland();
    void KeepTheSeaBelowTheTrack();
    void GenerateWayGates();
    RaceTrack* SetUpRaceBehaviour();
    void PlaceConfetti(RaceTrack& race);
    void PlaceIslands(RaceTrack& race);
    CameraGenerator& Cameras();
    engine::render::MeshCombiner& CombineMeshes();

    glm::vec3 CurrentEndPoint() const;
    engine::SceneObject& CreateGroup(const std::string& name);
    EditorRaceChunk& NewRecord(std::string sequence, engine::SceneObject* main,
                               engine::SceneObject* left, engine::SceneObject* right,
                               ModuleGenerationMode mode,
                               std::vector<engine::SceneObject*> repeats = {});
    EditorRaceChunk& InstantiateChunk(const ChunkData& pick, engine::SceneObject& group);
    engine::SceneObject& InstantiateSide(const PieceTemplate& piece, std::string_view defaultName,
                                         size_t number, engine::SceneObject& group);
    void PlaceChunk(EditorRaceChunk& record, glm::vec3 position) const;
    void SetFlyPoints(EditorRaceChunk& record, engine::SceneObject& group, char16_t letter);
    void PlaceEmptyFly(char16_t letter);
    void Append(EditorRaceChunk& record, std::unique_ptr<ChunkData> pick);
    std::string ChunkName() const;

    RaceWidthOverrider* WidthOverrider() const { return _lazyRaceWidthOverrider.Get(); }

    /// What the generation in hand builds from, copied from the caller's parameters as it
    /// begins: the generator may be kept, and used again, after those parameters are gone.
    /// The caller's handles (the theme's, the texture) stay with the caller.
    struct Generation {
        std::string sequence;
        engine::Ref<RaceTheme> raceTheme;
        int32_t numberOfChamps = 0;
        bool isRacePreview = false;
        PieceTemplate confettiPrefab;
        float flyAngle = -1;
        engine::Ref<engine::Transform> raceContainer;
        engine::Ref<engine::Transform> chunksContainer;
    };

    /// The race manager's width overrider, or none without a race manager.
    engine::Lazy<RaceWidthOverrider> _lazyRaceWidthOverrider;
    Generation _generation;
    int32_t _numberOfDuplicatedChunks = 0;
    glm::vec2 _defaultChunkSize{CHUNK_WIDTH, CHUNK_LENGTH};
    EditorRaceChunks _generatedChunks;
    std::vector<std::unique_ptr<ChunkData>> _chunkData;
    engine::Ref<engine::Transform> _fxContainer;
    std::optional<engine::SubtractiveRandom> _random;
    engine::Ref<engine::SceneObject> _endIsland;
};

}  // namespace game
