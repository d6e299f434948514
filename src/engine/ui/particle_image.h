#pragma once

#include "engine/object/ref.h"
#include "engine/ui/graphic.h"

namespace engine::render {
class ParticleSystem;
}

namespace engine::ui {

/// Draws the particles of the particle system on its own object on a canvas: one sprite a
/// particle, `size` canvas units wide, shrinking and tinted from the system's start to its end
/// colour over the particle's life, times the image's colour. The system then stays out of the
/// 3D world's drawing. Redraws every frame while particles live; without a system it draws
/// nothing.
class ParticleImage : public Image {
public:
    render::ParticleSystem* System() const { return _system.Get(); }
    void Populate(const UiDrawContext& context) override;
    float PreferredSize(int) const override { return -1; }

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(ParticleImage);

    Ref<render::ParticleSystem> _system;
    bool _drewParticles = false;
};

}  // namespace engine::ui
