#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class ParticleSystem;
}

namespace game {

/// Reports, once a frame, how many particles of the particle system beside it were born and how
/// many died since the frame before, by tagging each particle with a number in its first custom
/// data stream (0 is untagged).
class ParticleSystemActions : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "ParticleSystemActions";

    engine::render::ParticleSystem* ParticleSystem() const;

    engine::Signal<int> OnParticlesBorn;
    engine::Signal<int> OnParticlesDeath;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    REFLECT(ParticleSystemActions);

    mutable engine::Ref<engine::render::ParticleSystem> _particleSystem;
    int _uniqueID = 0;
    int _clearsSeen = 0;
    std::vector<float> _currentParticlesIds;
    std::vector<float> _liveIds;
    std::vector<glm::vec4> _customData;
};

}  // namespace game
