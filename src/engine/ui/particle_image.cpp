/*
 * Turns each particle of the object's particle system into a sprite quad in the canvas rectangle's
 * local space. `Awake` takes the system out of the world's drawing, `Update` asks for redraws
 * while there is something to show or clear, and `Populate` builds the quads.
 */
#include "engine/ui/particle_image.h"

#include <glm/glm.hpp>
#include "engine/reflect/type_registry.h"

#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"

namespace engine::ui {

REGISTER_TYPE(ParticleImage, Image) { type.FullName("ParticleImage"); }

void ParticleImage::Awake() {
    Image::Awake();
    _system = GetSceneObject().GetComponent<render::ParticleSystem>();
    if (_system) _system->drawnInWorld = false;
}

void ParticleImage::Update() {
    const bool live = _system && !_system->Particles().empty();
    // One more redraw after the last particle dies clears it away.
    if (live || _drewParticles) SetVerticesDirty();
    _drewParticles = live;
}

void ParticleImage::Populate(const UiDrawContext& context) {
    if (!_system) return;
    const render::Sprite* sprite = GetSprite();
    const render::AtlasRegion region =
        sprite ? sprite->region : render::TextureAtlas::Shared().White();
    // Particle positions are taken as world ones and brought into local space.
    const glm::mat4 toLocal = glm::inverse(GetTransform().LocalToWorld());
    for (const render::ParticleSystem::Particle& p : _system->Particles()) {
        // A particle without a lifetime counts as at its end, avoiding a division by zero.
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
        // Size 10 gives a half width of 5 at birth and 2 at death.
        const float half = _system->size * (1 - 0.6f * t) * 0.5f;
        const glm::vec3 at = glm::vec3(toLocal * glm::vec4(p.position, 1));
        render::Color tint = _system->ColorOf(p);
        tint.r *= _color.r;
        tint.g *= _color.g;
        tint.b *= _color.b;
        tint.a *= _color.a;
        AddLocalQuad(context, Rect{at.x - half, at.y - half, 2 * half, 2 * half}, region,
                     {region.u0, region.v0}, {region.u1, region.v1}, tint);
    }
}

}  // namespace engine::ui
