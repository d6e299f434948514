#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// An axis-aligned box: centre and size.
struct IslandBounds {
    glm::vec3 center{0};
    glm::vec3 size{0};
    glm::vec3 Min() const { return center - size * 0.5f; }
    glm::vec3 Max() const { return center + size * 0.5f; }
};

/// Which side of the track an island stands on.
enum class IslandPosition : int32_t { LeftSide = 0, RightSide = 1, Center = 2 };

/// A decorative island with the box it takes up around its position.
class Island : public engine::Behaviour {
public:
    glm::vec3 OffsetBounds() const { return offsetBounds; }
    glm::vec3 SizeBounds() const { return sizeBounds; }
    IslandBounds GetBounds() const;
    IslandBounds GetBoundsAt(glm::vec3 position) const;

    glm::vec3 offsetBounds{0};
    glm::vec3 sizeBounds{10, 10, 10};

private:
    REFLECT(Island);
};

/// The root of an island template: its island and the side it stands on.
class IslandHolder : public engine::Behaviour {
public:
    Island* GetIsland() const { return island.Get(); }
    IslandPosition GetIslandPosition() const { return islandPosition; }

    engine::Ref<Island> island;
    IslandPosition islandPosition = IslandPosition::RightSide;

private:
    REFLECT(IslandHolder);
};

}  // namespace game
