/*
 * Implements the concrete effects: switching an object, playing particles, blowing a model apart,
 * showing a pooled template, raising an event, playing an animation and freezing time. Each
 * supplies the routine for one run through DoTriggerRoutine; those with work after a wait use a
 * static coroutine that reaches the effect through an engine::Ref. Where present, Awake checks
 * references or records the starting state. The Stop overrides call AEffect::Stop and also do the
 * cleanup that the interrupted run can no longer do.
 */
#include "ui/service/effects/activator_effects.h"

#include <stdexcept>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "ui/service/effects/objects_pool.h"

namespace pellwick::zeruvud::effects {
namespace {

// Pairs the slot with its generation, so a state recorded for a destroyed object is not taken for
// that of a later object in the same slot.
std::pair<uint32_t, uint32_t> KeyOf(const engine::Object& object) {
    return {object.Handle().slot, object.Handle().generation};
}

}  // namespace

void SceneObjectActivator::Awake() {
    if (!_toActivate) throw std::invalid_argument("Missing _toActivate");
    // Starts in the opposite of the target state, so that a run makes a visible change. With
    // _targetActive true the object is hidden here, shown for _duration and hidden again; with
    // false it is the other way round.
    _toActivate->SetActive(!_targetActive);
}

engine::Routine SceneObjectActivator::DoTriggerRoutine() { return ShowRoutine(this); }

engine::Routine SceneObjectActivator::ShowRoutine(engine::Ref<SceneObjectActivator> self) {
    if (self->_toActivate) self->_toActivate->SetActive(self->_targetActive);
    co_await WaitRoutine(self->_duration);
    // Tested again because the object may have been destroyed during the wait.
    if (self->_toActivate) self->_toActivate->SetActive(!self->_targetActive);
}

void ParticlesEffectActivator::Awake() {
    if (!_particleSystem) throw std::invalid_argument("Missing _particleSystem");
    _particleSystem->Stop(false);
    // Parent and local position are recorded together, since the position has meaning only
    // relative to that parent; Stop puts both back.
    _initialParticlesParent = _particleSystem->GetTransform().Parent();
    _initialParticlesPosition = _particleSystem->GetTransform().LocalPosition();
}

void ParticlesEffectActivator::ClearParticles() {
    if (_particleSystem) _particleSystem->Clear();
}

engine::Routine ParticlesEffectActivator::DoTriggerRoutine() { return PlayRoutine(this); }

engine::Routine ParticlesEffectActivator::PlayRoutine(engine::Ref<ParticlesEffectActivator> self) {
    engine::Transform& particles = self->_particleSystem->GetTransform();
    if (self->_detachFromParent) {
        // The recorded offset is relative to the original parent, so it is applied before the
        // detach, which then keeps the resulting world position.
        particles.SetLocalPosition(self->_initialParticlesPosition);
        particles.SetParent(nullptr, true);
    }
    // Removes particles left from an earlier run before the system plays again.
    self->ClearParticles();
    self->_particleSystem->Play();
    co_await WaitRoutine(self->_duration);
    if (self->_particleSystem) self->_particleSystem->Stop(false);
}

void ParticlesEffectActivator::Stop() {
    AEffect::Stop();
    if (!_particleSystem) return;
    ClearParticles();
    engine::Transform& particles = _particleSystem->GetTransform();
    // The parent comes first because the position set next is local to it. If the original parent
    // has been destroyed, the particles go to the scene root.
    particles.SetParent(_initialParticlesParent ? _initialParticlesParent.Get() : nullptr, true);
    particles.SetLocalPosition(_initialParticlesPosition);
}

void PhysicExplosionEffectActivator::Awake() { InitInitialStates(); }

void PhysicExplosionEffectActivator::InitInitialStates() {
    // The list of parts is rebuilt on each call, while the recorded state of a part seen before is
    // overwritten under its key. Without a _parent the list stays empty, and both the explosion
    // and the reset then have nothing to move.
    _children.clear();
    if (!_parent) return;
    const auto record = [this](engine::Transform& part) {
        _children.push_back(&part);
        _childrenStates[KeyOf(part)] =
            TransformState{part.LocalPosition(), part.LocalRotation(), part.LocalScale()};
    };
    record(*_parent);
    for (engine::Transform* part :
         _parent->GetSceneObject().GetComponentsInChildren<engine::Transform>(false)) {
        // The root was recorded above, so it is skipped here in case the search returns it as
        // well.
        if (part != _parent.Get()) record(*part);
    }
}

// Readies the recorded parts for physics and returns their bodies. Existing bodies and colliders
// are reused and missing ones added, so a second run finds those of the first and does not add
// more.
std::vector<engine::physics::Rigidbody*> PhysicExplosionEffectActivator::PopulateWithRigidBodies() {
    std::vector<engine::physics::Rigidbody*> bodies;
    for (const auto& part : _children) {
        if (!part) continue;
        engine::SceneObject& object = part->GetSceneObject();
        // Parts that draw no mesh, such as empty grouping nodes, get no body and no impulse.
        if (!object.GetComponent<engine::render::MeshRenderer>()) continue;
        auto* body = object.GetComponent<engine::physics::Rigidbody>();
        if (!body) body = &object.AddComponent<engine::physics::Rigidbody>();
        // Undoes the parked state in which Stop leaves a body; the trigger flag of the collider is
        // reset below for the same reason.
        body->isKinematic = false;
        auto* collider = object.GetComponent<engine::physics::Collider>();
        if (!collider) {
            auto& mesh = object.AddComponent<engine::physics::MeshCollider>();
            mesh.convex = true;
            collider = &mesh;
        }
        collider->isTrigger = false;
        bodies.push_back(body);
    }
    return bodies;
}

engine::Routine PhysicExplosionEffectActivator::DoTriggerRoutine() { return ExplodeRoutine(this); }

engine::Routine PhysicExplosionEffectActivator::ExplodeRoutine(
    engine::Ref<PhysicExplosionEffectActivator> self) {
    // Records the pose again at the trigger, so Stop returns the parts to where they stood when
    // the run began, even if the model was moved or changed after Awake.
    self->InitInitialStates();
    if (!self->_parent) co_return;
    // Each body gets its own random direction and strength. With a force of 5, the impulse has a
    // length between 0 and 5.
    for (engine::physics::Rigidbody* body : self->PopulateWithRigidBodies())
        body->AddImpulse(engine::Random::InsideUnitSphere() * self->_explosionForce);
    // The parts fly until the effect is stopped.
    for (;;) co_await engine::NextFrame{};
}

// Ends the run, then parks each part and puts it back in its recorded pose. The added components
// stay on the parts, made kinematic and turned into triggers, ready for the next explosion.
void PhysicExplosionEffectActivator::Stop() {
    AEffect::Stop();
    for (const auto& part : _children) {
        if (!part) continue;
        engine::SceneObject& object = part->GetSceneObject();
        if (auto* body = object.GetComponent<engine::physics::Rigidbody>()) {
            // Made kinematic and stopped before the pose is restored, so that leftover motion does
            // not carry the part away again.
            body->isKinematic = true;
            body->velocity = glm::vec3(0);
        }
        if (auto* collider = object.GetComponent<engine::physics::Collider>())
            collider->isTrigger = true;
        if (const auto found = _childrenStates.find(KeyOf(*part)); found != _childrenStates.end()) {
            part->SetLocalScale(found->second.scale);
            part->SetLocalRotation(found->second.rotation);
            part->SetLocalPosition(found->second.position);
        }
    }
    engine::physics::Physics::SetAutoSimulation(true);
}

pool::PoolableObject* TemplateEffectActivator::TemplateToTrigger() const {
    return templateToTrigger ? templateToTrigger.Get() : nullptr;
}

void TemplateEffectActivator::SetTemplateToTrigger(pool::PoolableObject* poolTemplate) {
    templateToTrigger = poolTemplate;
}

pool::PoolableObject* TemplateEffectActivator::Pooled() const {
    return _pooled ? _pooled.Get() : nullptr;
}

// Moves the instance now showing. Without one the call does nothing, and the position is not kept
// for a later run; SetRotation behaves the same way.
void TemplateEffectActivator::SetPosition(glm::vec3 position) {
    if (_pooled) _pooled->GetTransform().SetPosition(position);
}

void TemplateEffectActivator::SetRotation(glm::quat rotation) {
    if (_pooled) _pooled->GetTransform().SetRotation(rotation);
}

engine::Routine TemplateEffectActivator::DoTriggerRoutine() { return ShowRoutine(this); }

engine::Routine TemplateEffectActivator::ShowRoutine(engine::Ref<TemplateEffectActivator> self) {
    if (!self->templateToTrigger) {
        engine::Log::Warning("TemplateEffectActivator: the template to trigger is missing");
        co_return;
    }
    // Falls back to the effect's own transform and stores it, so later runs use the same one.
    if (!self->_parentTransform) self->_parentTransform = &self->GetTransform();
    pool::ObjectsPool* pool = pool::ObjectsPool::Instance();
    if (!pool) co_return;
    // Kept in a local as well as in _pooled, so that this run gives back its own instance even if
    // _pooled has changed by the time the wait ends.
    engine::Ref<pool::PoolableObject> instance =
        pool->GetAvailable(*self->templateToTrigger, true, -1);
    if (!instance) co_return;
    self->_pooled = instance;
    engine::Transform& placed = instance->GetTransform();
    // An attached instance sits at the parent's origin and follows it. Otherwise it takes the
    // parent's world position and rotation once and does not follow later movement.
    if (self->attachToTransform) {
        placed.SetParent(self->_parentTransform.Get(), false);
        placed.SetLocalPosition(glm::vec3(0));
        // The glm constructor takes w first, so this is the identity rotation.
        placed.SetLocalRotation(glm::quat(1, 0, 0, 0));
    } else {
        placed.SetPosition(self->_parentTransform->Position());
        placed.SetRotation(self->_parentTransform->Rotation());
    }
    co_await WaitRoutine(self->duration);
    self->RemoveInstance(instance ? instance.Get() : nullptr);
}

void TemplateEffectActivator::RemoveInstance(pool::PoolableObject* instance) {
    if (!instance) return;
    // The instance is not destroyed: the state marks it as free for the pool to hand out again.
    instance->SetState(pool::PoolObjectState::CAN_RESPAWN);
    // Cleared only if it still names this instance; a newer one set by another run stays reachable
    // for Stop and the setters.
    if (_pooled && _pooled.Get() == instance) _pooled = nullptr;
}

void TemplateEffectActivator::Stop() {
    AEffect::Stop();
    // The interrupted run cannot reach its own RemoveInstance call, so the instance is given back
    // here.
    RemoveInstance(Pooled());
    _pooled = nullptr;
}

engine::Routine EventEffectActivator::DoTriggerRoutine() {
    // This function is not a coroutine, so the event fires as soon as the routine is asked for;
    // the zero wait merely supplies a routine to return.
    _toTrigger.Invoke(*this);
    return WaitRoutine(0);
}

void AnimatorEffect::Awake() {
    if (!_animator) throw std::invalid_argument("Missing _animator");
    // Hashed once, so a later change of _animName does not change which animation plays, although
    // FillCurrentClip would then search for the new name.
    _animHash = engine::animation::Animator::StringToHash(_animName);
}

void AnimatorEffect::PlayAnim() {
    if (!_animator) return;
    _animator->Play(_animHash, 0, 0.0f);
    FillCurrentClip();
}

void AnimatorEffect::FillCurrentClip() {
    if (!_animator) return;
    for (const auto& clip : _animator->Clips()) {
        // The loop does not stop at a match, so the last clip of that name is kept. If none
        // matches, _currentClip keeps its former value.
        if (clip && clip->name == _animName) _currentClip = clip;
    }
}

engine::Routine AnimatorEffect::DoTriggerRoutine() {
    // Playback starts at the call itself, and the run does not wait for the animation to end.
    PlayAnim();
    return WaitRoutine(0);
}

engine::Routine FrameFreezeEffect::DoTriggerRoutine() { return FreezeRoutine(this); }

engine::Routine FrameFreezeEffect::FreezeRoutine(engine::Ref<FrameFreezeEffect> self) {
    // Set before the clock is touched, so that a Stop during the wait knows there is a freeze to
    // lift.
    self->_freezing = true;
    engine::Clock::SetTimeScale(0);
    // The thaw depends on this wait counting time that a scale of 0 does not hold still.
    co_await WaitRoutine(self->duration);
    engine::Clock::SetTimeScale(1);
    self->_freezing = false;
}

void FrameFreezeEffect::Stop() {
    // The run that would have thawed the game ends here, so the stop thaws it.
    if (_freezing) engine::Clock::SetTimeScale(1);
    // Outside a freeze the flag is already false, and Stop leaves the time scale alone.
    _freezing = false;
    AEffect::Stop();
}

REGISTER_TYPE(SceneObjectActivator, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.SceneObjectActivator");
    type.Field("_toActivate", &SceneObjectActivator::_toActivate);
    type.Field("_targetActive", &SceneObjectActivator::_targetActive, engine::Optional);
    type.Field("_duration", &SceneObjectActivator::_duration, engine::Optional);
}

REGISTER_TYPE(ParticlesEffectActivator, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ParticlesEffectActivator");
    type.Field("_duration", &ParticlesEffectActivator::_duration, engine::Optional);
    type.Field("_detachFromParent", &ParticlesEffectActivator::_detachFromParent, engine::Optional);
    type.Field("_particleSystem", &ParticlesEffectActivator::_particleSystem);
}

REGISTER_TYPE(PhysicExplosionEffectActivator, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.PhysicExplosionEffectActivator");
    type.Field("_explosionForce", &PhysicExplosionEffectActivator::_explosionForce,
               engine::Optional);
    // Optional, in line with InitInitialStates and ExplodeRoutine, which both accept a missing
    // parent.
    type.Field("_parent", &PhysicExplosionEffectActivator::_parent, engine::Optional);
}

REGISTER_TYPE(TemplateEffectActivator, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.TemplateEffectActivator");
    // May be left out: ShowRoutine logs a warning and ends when there is no template, and
    // SetTemplateToTrigger can supply one at run time.
    type.Field("templateToTrigger", &TemplateEffectActivator::templateToTrigger, engine::Optional);
    type.Field("_parentTransform", &TemplateEffectActivator::_parentTransform, engine::Optional);
    type.Field("duration", &TemplateEffectActivator::duration, engine::Optional);
    type.Field("attachToTransform", &TemplateEffectActivator::attachToTransform, engine::Optional);
}

REGISTER_TYPE(EventEffectActivator, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.EventEffectActivator");
    type.Field("_toTrigger", &EventEffectActivator::_toTrigger, engine::Optional);
}

REGISTER_TYPE(AnimatorEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.AnimatorEffect");
    type.Field("_animName", &AnimatorEffect::_animName, engine::Optional);
    // Not marked optional, in line with Awake, which throws when the animator is missing.
    type.Field("_animator", &AnimatorEffect::_animator);
}

REGISTER_TYPE(FrameFreezeEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.FrameFreezeEffect");
    type.Field("duration", &FrameFreezeEffect::duration, engine::Optional);
}

}  // namespace pellwick::zeruvud::effects
