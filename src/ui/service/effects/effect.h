#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::zemtweener {
class ATweener;
class ATweenCoordinator;
}  // namespace pellwick::zemtweener

namespace pellwick::zeruvud::effects {

/// What `Trigger` does while the effect plays: start over, ignore the trigger, or start another
/// run beside the running ones.
enum class TriggerStrategy : int32_t { OVERRIDE = 0, DONT_PLAY = 1, STACK = 2 };

/// An effect whose length is one number of seconds.
class IDurationEffect {
public:
    virtual float Duration() const = 0;
    virtual void SetDuration(float seconds) = 0;

protected:
    ~IDurationEffect() = default;
};

/// A short reaction placed on a scene object by a designer and fired with `Trigger`: a bump, a
/// shake, a flash, an object shown for a moment. A run waits `_delay`, does the effect's work
/// and then raises `CompletedEvent`; every wait is in unscaled real time, so effects keep their
/// timing while the game's time scale is 0. Runs live on the shared frame-routine runner, so a
/// run goes on while the effect's object is inactive; they all end when the effect is
/// destroyed. Main thread only.
class AEffect : public engine::Behaviour {
public:
    /// What listens to an effect's completion: an owner and a method taking the effect.
    using EffectDelegate = engine::Signal<AEffect&>::Handler;

    /// Raised when a run ends by itself; never by `Stop`.
    engine::Signal<AEffect&> CompletedEvent;

    /// Begins a run as the trigger strategy says (restart, ignore or add); nothing while the effect is inactive.
    void Trigger();
    /// Ends the newest run at once, leaving the targets where the run left them unless the
    /// effect says otherwise. Overrides call the base.
    virtual void Stop();

    bool IsPlaying() const { return _isPlaying; }
    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }
    bool EditorShowEffect() const { return _editorShowEffect; }
    void SetEditorShowEffect(bool show) { _editorShowEffect = show; }
    /// True only inside an authoring tool outside play; the game never is.
    bool IsInEditorMode() const { return false; }
    TriggerStrategy GetTriggerStrategy() const { return _triggerStrategy; }
    void SetTriggerStrategy(TriggerStrategy strategy) { _triggerStrategy = strategy; }
    float Delay() const { return _delay; }
    void SetDelay(float seconds) { _delay = seconds; }

    /// Moves or turns the effect's own object in world space.
    virtual void SetPosition(glm::vec3 position);
    virtual void SetRotation(glm::quat rotation);

protected:
    virtual void EditorSaveTweenValues() {}
    virtual void RollbackEditorTweenValues() {}
    /// The effect's own work, awaited by the run. It must be a routine that no object owns (a
    /// static function taking a `Ref` to the effect), so that it goes on while the effect's
    /// object is inactive; it ends with the run that awaits it.
    virtual engine::Routine DoTriggerRoutine() = 0;
    virtual engine::Routine DoEditorUpdateRoutine();
    /// The authoring tool's preview of a run: saves the values, waits the delay and runs the
    /// preview routine. Nothing in the game, which is never in the tool's edit mode.
    static engine::Routine EditorUpdateRoutine(engine::Ref<AEffect> self);

    /// Waits `seconds` of unscaled real time; 0 or less ends at once.
    static engine::Routine WaitRoutine(float seconds);
    /// Plays `tweener` once with no extra delay and waits for its end.
    static engine::Routine Animate(std::shared_ptr<zemtweener::ATweener> tweener);
    /// Plays `coordinator` once (no reset) and waits for its end.
    static engine::Routine Animate(std::shared_ptr<zemtweener::ATweenCoordinator> coordinator,
                                   int loops = 0);

    void OnDestroyed() override;

    TriggerStrategy _triggerStrategy = TriggerStrategy::OVERRIDE;
    float _delay = 0;
    bool _active = true;
    bool _editorShowEffect = true;
    bool _isPlaying = false;
    engine::Routine _triggerRoutine;
    bool _initialValueSet = false;

private:
    REFLECT(AEffect);

    static engine::Routine TriggerRoutine(engine::Ref<AEffect> self);
    void StartRun();

    std::vector<engine::Routine> _runs;  // every run still going, the newest last
};

/// An effect that runs until stopped: it never completes by itself. While launched it gets
/// `OnUpdate` every frame with the game's frame time, so it pauses while the time scale is 0.
class AForeverEffect : public AEffect {
public:
    /// Stops the run; `OnStop` is called only when the effect had been launched, so a stop
    /// before any start writes nothing.
    void Stop() override;

protected:
    virtual void OnUpdate(float deltaTime) = 0;
    virtual void OnStart() = 0;
    virtual void OnStop() = 0;

    engine::Routine DoTriggerRoutine() override;
    void Update() override;

    bool _launched = false;

private:
    REFLECT(AForeverEffect);

    static engine::Routine ForeverRoutine(engine::Ref<AForeverEffect> self);
};

/// Effects that a designer groups to fire and stop together; a value held by screens. Entries
/// may be empty or destroyed and are then skipped. `CompletedEvent` is raised when as many
/// completions have come in as the list has entries (empty ones counted), so once after the
/// first `Trigger` when each entry completes once; the count is never cleared.
class EffectsList {
public:
    /// What listens to a list's completion: an owner and a method taking the list.
    using EffectsDelegate = engine::Signal<EffectsList&>::Handler;

    EffectsList() = default;
    EffectsList(const EffectsList& other);
    EffectsList& operator=(const EffectsList& other);
    ~EffectsList();

    /// Raised with the list; subscribers name their owner.
    engine::Signal<EffectsList&> CompletedEvent;

    void Trigger();
    void Stop();

    bool AllEffectsActive() const { return _allEffectsActive; }
    void SetAllEffectsActive(bool active);
    bool EditorShowAllEffects() const { return _editorShowAllEffects; }
    void SetEditorShowAllEffects(bool show) { _editorShowAllEffects = show; }
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    /// The longest duration among the entries that have one; 0 when none has.
    float Duration() const;
    /// Written to each entry that has a duration; the others are left alone.
    void SetDuration(float seconds);

    /// The first entry whose exact type is T (a derived type does not match), or null.
    template <class T>
    T* GetEffect() const {
        for (const auto& effect : effects) {
            AEffect* entry = effect ? effect.Get() : nullptr;
            if (entry && typeid(*entry) == typeid(T)) return static_cast<T*>(entry);
        }
        return nullptr;
    }

    void EffectOnCompletedEvent(AEffect& effect);

    std::vector<engine::Ref<AEffect>> effects;

private:
    REFLECT(EffectsList);

    void Unsubscribe(AEffect& effect);

    bool _editorShowAllEffects = true;
    bool _allEffectsActive = true;
    int32_t _completedEffects = 0;
};

/// Fires its list when it starts, when asked to: for trying effects out in a scene.
class EffectsTester : public engine::Behaviour {
public:
    EffectsList& List() { return _effectsList; }

protected:
    void Start() override;

private:
    REFLECT(EffectsTester);

    EffectsList _effectsList;
    bool _autoStart = false;
};

struct ZeruvudVersion {
    static constexpr std::string_view Version = "1.0.1";
};

}  // namespace pellwick::zeruvud::effects
