/*
 * Registers the island types and works out the box an island takes up from its position.
 */
#include "race/generation/track/island.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace game {

REGISTER_TYPE(IslandPosition) {
    type.Value("LeftSide", IslandPosition::LeftSide);
    type.Value("RightSide", IslandPosition::RightSide);
    type.Value("Center", IslandPosition::Center);
}

REGISTER_TYPE(Island, engine::Behaviour) {
    type.FullName("Island");
    type.Field("offsetBounds", &Island::offsetBounds);
    type.Field("sizeBounds", &Island::sizeBounds);
}

REGISTER_TYPE(IslandHolder, engine::Behaviour) {
    type.FullName("IslandHolder");
    type.Field("island", &IslandHolder::island);
    type.Field("islandPosition", &IslandHolder::islandPosition);
}

IslandBounds Island::GetBounds() const { return GetBoundsAt(GetTransform().Position()); }

// Takes the position as an argument so that a spot can be tested before anything stands there. At
// height 20 with a y offset of 5 and a y size of 10, the box spans 20 to 30.
IslandBounds Island::GetBoundsAt(glm::vec3 position) const {
    return {position + offsetBounds, sizeBounds};
}

}  // namespace game
