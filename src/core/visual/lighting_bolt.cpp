/*
 * Draws two random speeds once, on awakening, and passes them to the mesh renderer as one vector
 * in a property block. The values belong to this renderer alone, so the material it shares with
 * others is not changed.
 */
#include "core/visual/lighting_bolt.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/material_property_block.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"

namespace game {

// The property name is turned into its id on the first call and the id is kept for later ones.
int LightingBolt::Settings() {
    static const int id = engine::render::MaterialPropertyBlock::PropertyToId("_Settings");
    return id;
}

void LightingBolt::Awake() {
    engine::render::MaterialPropertyBlock block;
    // Drawn in this order: the flash speed first, as stored content expects.
    const float flash = engine::Random::Range(flashMinSpeed, flashMaxSpeed);
    // Both draws are made before the renderer is looked up, so an object without one still takes
    // two numbers from the generator.
    const float speed = engine::Random::Range(minSpeed, maxSpeed);
    block.SetVector(Settings(), {flash, speed, 0, 0});
    if (auto* renderer = GetComponent<engine::render::MeshRenderer>()) {
        renderer->SetPropertyBlock(block);
    }
}

REGISTER_TYPE(LightingBolt, engine::Behaviour) {
    type.Field("minSpeed", &LightingBolt::minSpeed);
    type.Field("maxSpeed", &LightingBolt::maxSpeed);
    type.Field("flashMinSpeed", &LightingBolt::flashMinSpeed);
    type.Field("flashMaxSpeed", &LightingBolt::flashMaxSpeed);
}

}  // namespace game
