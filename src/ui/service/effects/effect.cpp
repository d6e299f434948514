/*
 * Runs effects as frame routines: `Trigger` applies the strategy and starts a run, which waits out
 * the delay, awaits the subclass's `DoTriggerRoutine` and raises `CompletedEvent`.
 * `_triggerRoutine` is the latest run, the one `Stop` ends, while `_runs` keeps the live ones for
 * the clean-up on destruction. A forever effect works in `Update` and holds its run open until
 * stopped. A list forwards calls to its effects and hears of their completion through callbacks
 * that hold the list's address, so these must be removed before the list goes.
 */
#include "ui/service/effects/effect.h"

#include "engine/animation/tween_clock.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "ui/service/tweens/frame_routine_helper.h"
#include "ui/service/tweens/tween_coordinator.h"
#include "ui/service/tweens/tweener.h"

namespace pellwick::zeruvud::effects {
namespace {

using zemtweener::FrameRoutineHelper;

// Unscaled time lets delays and holds run on while the time scale is 0, as during a
// `FrameFreezeEffect`.
float Now() { return engine::animation::TweenClock::Now(engine::animation::TimeMode::Unscaled); }

}  // namespace

void AEffect::Trigger() {
    if (!_active) return;
    switch (_triggerStrategy) {
        case TriggerStrategy::OVERRIDE:
            // `Stop` is virtual, so a subclass can clean up after the old run before the new one
            // starts.
            Stop();
            break;
        case TriggerStrategy::DONT_PLAY:
            // The flag is set before the delay, so a trigger that arrives during the delay is
            // dropped too.
            if (_isPlaying) return;
            break;
        case TriggerStrategy::STACK:
            break;
    }
    StartRun();
}

void AEffect::StartRun() {
    // Finished runs are dropped here, so `_runs` does not grow with every trigger.
    std::erase_if(_runs, [](const engine::Routine& run) { return !run.IsRunning(); });
    _triggerRoutine = FrameRoutineHelper::StartFrameRoutine(TriggerRoutine(this));
    _runs.push_back(_triggerRoutine);
}

engine::Routine AEffect::TriggerRoutine(engine::Ref<AEffect> self) {
    self->_isPlaying = true;
    if (self->_delay > 0) co_await WaitRoutine(self->_delay);
    co_await self->DoTriggerRoutine();
    // Cleared before the event, so a handler that triggers this effect again is not refused under
    // `DONT_PLAY`. A stopped run does not get this far and raises no event.
    self->_isPlaying = false;
    self->CompletedEvent.Invoke(*self);
}

void AEffect::Stop() {
    _isPlaying = false;
    if (_triggerRoutine.IsRunning()) FrameRoutineHelper::StopFrameRoutine(_triggerRoutine);
    _triggerRoutine = {};
    // Comes after the routine is stopped, which could otherwise write over the restored values.
    // Clearing the flag allows one rollback per save.
    if (IsInEditorMode() && _initialValueSet) {
        RollbackEditorTweenValues();
        _initialValueSet = false;
    }
}

void AEffect::SetPosition(glm::vec3 position) { GetTransform().SetPosition(position); }

void AEffect::SetRotation(glm::quat rotation) { GetTransform().SetRotation(rotation); }

engine::Routine AEffect::DoEditorUpdateRoutine() { co_return; }

engine::Routine AEffect::EditorUpdateRoutine(engine::Ref<AEffect> self) {
    if (!self->IsInEditorMode()) co_return;
    // Saved before the preview changes anything; the flag then tells `Stop` that there are values
    // to restore.
    self->EditorSaveTweenValues();
    self->_initialValueSet = true;
    co_await WaitRoutine(self->_delay);
    co_await self->DoEditorUpdateRoutine();
}

engine::Routine AEffect::WaitRoutine(float seconds) {
    // The deadline is checked once a frame, so the wait ends on the first frame at or past it: 0.5
    // seconds begun at 10.0, with frames at 10.2, 10.4 and 10.6, ends at 10.6. Zero or less
    // returns without giving up a frame.
    const float end = Now() + seconds;
    while (Now() < end) co_await engine::NextFrame{};
}

// The pointer is taken by value so that the coroutine owns the tweener while it is awaited;
// callers may hand over their only reference.
engine::Routine AEffect::Animate(std::shared_ptr<zemtweener::ATweener> tweener) {
    co_await tweener->Animate(0);
}

engine::Routine AEffect::Animate(std::shared_ptr<zemtweener::ATweenCoordinator> coordinator,
                                 int loops) {
    co_await coordinator->Animate(0, loops, false);
}

void AEffect::OnDestroyed() {
    // A run would write to this effect and its targets after they have gone.
    std::vector<engine::Routine> runs;
    // Takes in stacked runs as well, which `Stop` would miss because it knows only the latest. The
    // virtual `Stop` is not called, so a subclass with something to undo must override this too.
    runs.swap(_runs);
    for (engine::Routine& run : runs) run.Stop();
    _isPlaying = false;
    Behaviour::OnDestroyed();
}

engine::Routine AForeverEffect::DoTriggerRoutine() { return ForeverRoutine(this); }

engine::Routine AForeverEffect::ForeverRoutine(engine::Ref<AForeverEffect> self) {
    self->_launched = true;
    self->OnStart();
    // Keeps the run from completing: `_isPlaying` stays set, and under `DONT_PLAY` further
    // triggers are ignored until a stop.
    for (;;) co_await engine::NextFrame{};
}

void AForeverEffect::Update() {
    if (_launched) OnUpdate(static_cast<float>(engine::Clock::DeltaTime()));
}

void AForeverEffect::Stop() {
    AEffect::Stop();
    // If the stop came during the delay, `OnStart` has not run, so `OnStop` is skipped.
    if (!_launched) return;
    _launched = false;
    OnStop();
}

// The copy refers to the same effects but takes over neither the completion count nor any
// subscription, since those callbacks point at the other list.
EffectsList::EffectsList(const EffectsList& other)
    : effects(other.effects),
      _editorShowAllEffects(other._editorShowAllEffects),
      _allEffectsActive(other._allEffectsActive) {}

EffectsList& EffectsList::operator=(const EffectsList& other) {
    if (this == &other) return *this;
    // The old effects still hold callbacks to this list, and they can no longer be found once
    // `effects` is replaced.
    for (const auto& effect : effects) {
        if (effect) Unsubscribe(*effect);
    }
    effects = other.effects;
    _editorShowAllEffects = other._editorShowAllEffects;
    _allEffectsActive = other._allEffectsActive;
    _completedEffects = 0;
    return *this;
}

EffectsList::~EffectsList() {
    // The subscriptions name the effects as owners and this list by address.
    for (const auto& effect : effects) {
        if (effect) Unsubscribe(*effect);
    }
}

void EffectsList::Unsubscribe(AEffect& effect) {
    // The key is this list's address, so another list that shares the effect keeps its own
    // callback.
    effect.CompletedEvent.Remove(&effect, engine::CallbackKey(this));
}

void EffectsList::Trigger() {
    for (const auto& ref : effects) {
        if (!ref) continue;
        AEffect& effect = *ref;
        // Subscribed before the trigger, so that an effect completing in the same frame is heard.
        effect.CompletedEvent.Add(&effect, engine::CallbackKey(this),
                                  [this](AEffect& done) { EffectOnCompletedEvent(done); });
        effect.Trigger();
    }
}

void EffectsList::EffectOnCompletedEvent(AEffect&) {
    ++_completedEffects;
    if (_completedEffects == static_cast<int32_t>(effects.size())) CompletedEvent.Invoke(*this);
}

void EffectsList::Stop() {
    for (const auto& ref : effects) {
        if (!ref) continue;
        // Keeps later runs of the effect, triggered from elsewhere, from being counted here.
        Unsubscribe(*ref);
        ref->Stop();
    }
}

void EffectsList::SetAllEffectsActive(bool active) {
    _allEffectsActive = active;
    for (const auto& effect : effects) {
        if (effect) effect->SetActive(active);
    }
}

void EffectsList::SetPosition(glm::vec3 position) {
    for (const auto& effect : effects) {
        // An override may move something other than the effect's own transform, as
        // `TemplateEffectActivator` does with its instance.
        if (effect) effect->SetPosition(position);
    }
}

void EffectsList::SetRotation(glm::quat rotation) {
    for (const auto& effect : effects) {
        if (effect) effect->SetRotation(rotation);
    }
}

float EffectsList::Duration() const {
    float longest = 0;
    for (const auto& effect : effects) {
        // Effects without a duration fail the cast and add nothing, and so do null entries.
        // Durations of 0.5 and 1 give 1, an empty list gives 0, and the effects' `_delay` is not
        // added.
        if (const auto* timed = dynamic_cast<const IDurationEffect*>(effect.Get()))
            longest = std::max(longest, timed->Duration());
    }
    return longest;
}

void EffectsList::SetDuration(float seconds) {
    for (const auto& effect : effects) {
        // Every timed effect gets the same value, so differences between them are lost: 0.5 and 1
        // set to 2 both become 2.
        if (auto* timed = dynamic_cast<IDurationEffect*>(effect.Get())) timed->SetDuration(seconds);
    }
}

void EffectsTester::Start() {
    if (_autoStart) _effectsList.Trigger();
}

REGISTER_TYPE(TriggerStrategy) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.TriggerStrategy");
    type.Value("OVERRIDE", TriggerStrategy::OVERRIDE);
    type.Value("DONT_PLAY", TriggerStrategy::DONT_PLAY);
    type.Value("STACK", TriggerStrategy::STACK);
}

REGISTER_TYPE(AEffect, engine::Behaviour) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.AEffect");
    type.Field("_triggerStrategy", &AEffect::_triggerStrategy, engine::Optional);
    type.Field("_delay", &AEffect::_delay, engine::Optional);
    type.Field("_active", &AEffect::_active, engine::Optional);
    type.Field("_editorShowEffect", &AEffect::_editorShowEffect, engine::Optional);
}

REGISTER_TYPE(AForeverEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.AForeverEffect");
}

REGISTER_TYPE(EffectsList) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.EffectsList");
    type.Field("_editorShowAllEffects", &EffectsList::_editorShowAllEffects, engine::Optional);
    type.Field("effects", &EffectsList::effects, engine::Optional);
    type.Field("_allEffectsActive", &EffectsList::_allEffectsActive, engine::Optional);
}

REGISTER_TYPE(EffectsTester, engine::Behaviour) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.EffectsTester");
    type.Field("_effectsList", &EffectsTester::_effectsList, engine::Optional);
    type.Field("_autoStart", &EffectsTester::_autoStart, engine::Optional);
}

}  // namespace pellwick::zeruvud::effects
