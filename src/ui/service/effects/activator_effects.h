#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/bound_event.h"
#include "ui/service/effects/effect.h"

namespace engine {
namespace animation {
class AnimationClip;
class Animator;
}  // namespace animation
class SceneObject;
class Transform;
namespace physics {
class Rigidbody;
}
namespace render {
class ParticleSystem;
}
}  // namespace engine

namespace pellwick::zeruvud::pool {
class PoolableObject;
}

namespace pellwick::zeruvud::effects {

/// Shows (or hides, with `_targetActive` false) an object for `_duration`, then switches it
/// back. At creation the object is put in the opposite state.
class SceneObjectActivator : public AEffect, public IDurationEffect {
public:
    float Duration() const override { return _duration; }
    void SetDuration(float seconds) override { _duration = seconds; }

    engine::Ref<engine::SceneObject> _toActivate;
    bool _targetActive = true;
    float _duration = 0.5f;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(SceneObjectActivator);

    static engine::Routine ShowRoutine(engine::Ref<SceneObjectActivator> self);
};

/// Plays a particle system for `_duration`, then stops its emission (what was emitted lives
/// on). Detached, its particles stay where they were emitted while the parent moves; a stop
/// clears them and puts the system back.
class ParticlesEffectActivator : public AEffect, public IDurationEffect {
public:
    static constexpr float STOP_PARTICLE_SYSTEM_EXTRA_DURATION = 5;

    float Duration() const override { return _duration; }
    void SetDuration(float seconds) override { _duration = seconds; }
    void Stop() override;
    void ClearParticles();

    float _duration = 1;
    bool _detachFromParent = false;
    engine::Ref<engine::render::ParticleSystem> _particleSystem;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(ParticlesEffectActivator);

    static engine::Routine PlayRoutine(engine::Ref<ParticlesEffectActivator> self);

    engine::Ref<engine::Transform> _initialParticlesParent;
    glm::vec3 _initialParticlesPosition{0};
};

/// A local position, rotation and scale.
struct TransformState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

/// Blows a model apart: every part with a mesh gets a rigid body and a convex collider and a
/// random push; the parts fly until `Stop`, which makes the bodies kinematic again, turns the
/// colliders into triggers and puts every part back where it was recorded.
class PhysicExplosionEffectActivator : public AEffect {
public:
    void Stop() override;
    /// Records `_parent` and its active descendants with their local states.
    void InitInitialStates();
    /// The rigid bodies of the parts that have a mesh, made when missing.
    std::vector<engine::physics::Rigidbody*> PopulateWithRigidBodies();

    float _explosionForce = 2;
    engine::Ref<engine::Transform> _parent;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(PhysicExplosionEffectActivator);

    static engine::Routine ExplodeRoutine(engine::Ref<PhysicExplosionEffectActivator> self);

    std::vector<engine::Ref<engine::Transform>> _children;
    std::map<std::pair<uint32_t, uint32_t>, TransformState> _childrenStates;
};

/// Shows a pooled copy of a template at its transform (attached, or only placed there) for
/// `duration`, then hands it back to the pool. Each run releases the instance it took.
class TemplateEffectActivator : public AEffect, public IDurationEffect {
public:
    float Duration() const override { return duration; }
    void SetDuration(float seconds) override { duration = seconds; }
    pool::PoolableObject* TemplateToTrigger() const;
    void SetTemplateToTrigger(pool::PoolableObject* poolTemplate);
    void SetAttachToTransform(bool attach) { attachToTransform = attach; }
    /// Moves the current instance in world space; nothing without one.
    void SetPosition(glm::vec3 position) override;
    void SetRotation(glm::quat rotation) override;
    void Stop() override;
    /// Releases `instance` to the pool and forgets it when it is the current one.
    void RemoveInstance(pool::PoolableObject* instance);
    pool::PoolableObject* Pooled() const;

    engine::Ref<pool::PoolableObject> templateToTrigger;
    engine::Ref<engine::Transform> _parentTransform;
    float duration = 1;
    bool attachToTransform = true;

protected:
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(TemplateEffectActivator);

    static engine::Routine ShowRoutine(engine::Ref<TemplateEffectActivator> self);

    engine::Ref<pool::PoolableObject> _pooled;
};

/// Calls what a designer bound, and completes in the same frame.
class EventEffectActivator : public AEffect {
public:
    engine::BoundEvent _toTrigger;

protected:
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(EventEffectActivator);
};

/// Plays an animation state from its start; completes as the animation starts.
class AnimatorEffect : public AEffect {
public:
    void PlayAnim();
    void FillCurrentClip();
    const engine::animation::AnimationClip* CurrentClip() const { return _currentClip.get(); }

    std::string _animName;
    engine::Ref<engine::animation::Animator> _animator;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(AnimatorEffect);

    int32_t _animHash = 0;
    std::shared_ptr<engine::animation::AnimationClip> _currentClip;
};

/// Freezes the game (time scale 0) for `duration` seconds of real time, then sets the time
/// scale to 1 (always 1). A stop during the freeze also sets it to 1.
class FrameFreezeEffect : public AEffect, public IDurationEffect {
public:
    float Duration() const override { return duration; }
    void SetDuration(float seconds) override { duration = seconds; }
    void Stop() override;

    float duration = 0.1f;

protected:
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(FrameFreezeEffect);

    static engine::Routine FreezeRoutine(engine::Ref<FrameFreezeEffect> self);

    bool _freezing = false;
};

}  // namespace pellwick::zeruvud::effects
