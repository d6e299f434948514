#pragma once

#include <glm/glm.hpp>

#include "race/generation/track/editor_race_chunk.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class EndIsland;
class RaceTheme;

/// An axis-aligned box: centre and half size.
struct TrackBox {
    glm::vec3 center{0};
    glm::vec3 extents{0};
};

/// Places a theme's effects at the markers of their names in a built track: a decoration at each
/// marker, or one particle effect spread over the whole track per marker for auto-sized ones.
class TrackEffects {
public:
    /// From the left side of the first chunk to the right side of the last.
    static TrackBox ComputeTrackBox(const EditorRaceChunks& chunks);
    /// Searches every child of the chunks container (of the end island only its chosen island)
    /// and instantiates the effects under `effects`.
    static void GenerateFxs(RaceTheme& theme, const TrackBox& box, engine::Transform& chunks,
                            engine::Transform& effects, const EndIsland* endIsland);
};

}  // namespace game
