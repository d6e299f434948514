/*
 * Captures the object's rotation once at start, then sets each frame's rotation from the camera's
 * and that fixed value, so no turn accumulates from frame to frame.
 */
#include "core/visual/billboard_fx.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace game {

void BillboardFX::Start() { originalRotation = GetTransform().Rotation(); }

void BillboardFX::Update() {
    // Without a camera the object keeps the rotation it has.
    if (!camTransform) return;
    GetTransform().SetRotation(camTransform->Rotation() * originalRotation);
}

REGISTER_TYPE(BillboardFX, engine::Behaviour) {
    type.Field("camTransform", &BillboardFX::camTransform);
}

}  // namespace game
