#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class RaceTrack;
class RaceTheme;
class WayGate;

/// How a chunk module widens to the track: repeats of the centre piece side by side, the one
/// centre piece stretched across, or the centre piece's children scaled.
enum class ModuleGenerationMode : int32_t { Duplicate = 0, ScaleAlongX = 1, Scale = 2 };

/// What the generator keeps of a chunk it laid: the main piece with its sides and repeats, the
/// two points where it joins the chunks before and after, the gate and point markers found
/// under the main piece by name, and the gates built on them. It only points at these objects:
/// the track's container holds them and holds this record too (`SetOwner`), so both go together.
class EditorRaceChunk : public engine::Object {
public:
    static constexpr std::string_view ChunkEndNaming = "end";
    static constexpr std::string_view ChunkStartNaming = "start";
    static constexpr float ZDepthMarginError = 0.1f;
    static constexpr std::string_view WayGateNameKey = "waygate";
    static constexpr std::string_view WaypointNameKey = "waypoint";

    /// With a main piece, finds its markers and end points at once.
    EditorRaceChunk(std::string associatedSequence, engine::SceneObject* chunk,
                    engine::SceneObject* leftSide, engine::SceneObject* rightSide,
                    ModuleGenerationMode generationMode,
                    std::vector<engine::SceneObject*> duplicatedChunks = {});

    /// Finds the join points among the main piece's children ("start", and the last "end");
    /// when a piece has neither, its first and last markers along the track stand in.
    void SetStartAndEndPoint();
    void ForceSetStartAndEndPoint(engine::Transform* start, engine::Transform* end);
    /// Makes one way gate "WayGate{n}" under `parent` at each gate marker, numbered from
    /// `firstNumber`, cut for `racers` lanes and `width` wide; a marker whose name designates a
    /// terrain makes its gate change to it.
    void SetWayGates(engine::Transform& parent, int32_t racers, int32_t width, int32_t firstNumber);
    void RecalculateWayGates();
    void ApplyPositionFrom(const EditorRaceChunk& other);
    void ApplyOffset(glm::vec3 offset);
    void DestroyChunk();

    engine::SceneObject* Chunk() const;
    engine::SceneObject* LeftSide() const;
    engine::SceneObject* RightSide() const;
    engine::Transform* StartPoint() const;
    engine::Transform* EndPoint() const;
    std::vector<WayGate*> WayGates() const;

    engine::Ref<engine::SceneObject> chunk;
    engine::Ref<engine::SceneObject> leftSide;
    engine::Ref<engine::SceneObject> rightSide;
    std::vector<engine::Ref<engine::SceneObject>> duplicatedChunks;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    std::vector<engine::Ref<engine::Transform>> chunkChildren;
    std::vector<engine::Ref<WayGate>> wayGates;
    std::string associatedSequence;
    ModuleGenerationMode generationMode = ModuleGenerationMode::Duplicate;

private:
    REFLECT(EditorRaceChunk);
};

using EditorRaceChunks = std::vector<engine::Ref<EditorRaceChunk>>;

/// The generation settings a race keeps: the generator fills `sequence` and `chunkLength`.
class RaceGeneratorParameters {
public:
    RaceGeneratorParameters() = default;
    RaceGeneratorParameters(int32_t chunkLength, int32_t chunkWidth, int32_t smallChunkLength,
                            int32_t numberOfChamps, int32_t wayGateWidth, int32_t flyAngle,
                            std::string sequence, std::vector<engine::Ref<RaceTheme>> raceThemes);

    int32_t chunkLength = 0;
    int32_t chunkWidth = 0;
    int32_t smallChunkLength = 0;
    int32_t numberOfChamps = 0;
    int32_t wayGateWidth = 0;
    int32_t flyAngle = 0;
    std::string sequence;
    std::vector<engine::Ref<RaceTheme>> raceThemes;
};

/// A generated track as tools see it.
class EditorRaceParameters {
public:
    int32_t ChunkLength = 0;
    int32_t ChunkWidth = 0;
    engine::Ref<engine::SceneObject> GeneratedRaceGo;
    engine::Ref<RaceTrack> RaceBehaviour;
    EditorRaceChunks GeneratedChunks;

    /// The way gates of every chunk, in track order.
    std::vector<WayGate*> GetGeneratedWayGates() const;
};

}  // namespace game
