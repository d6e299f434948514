#include "race/runtime/effects/particle_system_actions.h"

#include <algorithm>

#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "services/logging/zem_log.h"

namespace game {

REGISTER_TYPE(ParticleSystemActions, engine::Behaviour) {}

engine::render::ParticleSystem* ParticleSystemActions::ParticleSystem() const {
    if (!_particleSystem) _particleSystem = GetComponent<engine::render::ParticleSystem>();
    return _particleSystem.Get();
}

void ParticleSystemActions::Awake() {
    if (!ParticleSystem()) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER, "Missing particle system!", this);
    }
}

void ParticleSystemActions::LateUpdate() {
    engine::render::ParticleSystem* system = ParticleSystem();
    if (!system) return;
    // Particles taken away by a clear did not die.
    if (system->ClearCount() != _clearsSeen) {
        _clearsSeen = system->ClearCount();
        _currentParticlesIds.clear();
    }
    // The frame a play ends on still tells the deaths of its last particles.
    if (!system->IsPlaying() && _currentParticlesIds.empty()) return;
    system->GetCustomParticleData(_customData);
    int born = 0;
    for (glm::vec4& data : _customData) {
        if (data.x != 0) continue;
        ++_uniqueID;
        data = glm::vec4(static_cast<float>(_uniqueID), 0, 0, 0);
        _currentParticlesIds.push_back(data.x);
        ++born;
        // Tags run from 1 to one past the largest count and then start again.
        if (_uniqueID > system->maxParticles) _uniqueID = 0;
    }
    if (born > 0) OnParticlesBorn.Invoke(born);
    _liveIds.clear();
    for (const glm::vec4& data : _customData) _liveIds.push_back(data.x);
    std::vector<float> gone;
    for (const float id : _currentParticlesIds) {
        if (std::find(_liveIds.begin(), _liveIds.end(), id) != _liveIds.end()) continue;
        if (std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
    }
    if (!gone.empty()) OnParticlesDeath.Invoke(static_cast<int>(gone.size()));
    _currentParticlesIds = _liveIds;
    system->SetCustomParticleData(_customData);
}

}  // namespace game
