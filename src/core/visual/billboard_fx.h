#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game {

/// Turns its object with a camera every frame, keeping the orientation it was authored with
/// relative to that camera: effects that should always face the player.
class BillboardFX : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> camTransform;

protected:
    void Start() override;
    void Update() override;

private:
    REFLECT(BillboardFX);

    glm::quat originalRotation{1, 0, 0, 0};
};

}  // namespace game
