#pragma once

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "engine/ui/event_system.h"

namespace engine::render {
class ParticleSystem;
class SkyMaterial;
}  // namespace engine::render
namespace game::uiflow {
class UIConfig;
}

namespace game::ui {

/// Tells, in real time, when the particles of each burst of an emitter are born and die, and
/// when the whole play is over. Destroyed meanwhile, it tells nothing more.
class UIParticleSystemEvent : public engine::Behaviour {
public:
    /// Schedules the events of one play of the emitter.
    void OnParticleSystemPlay();

    engine::BoundEvent onParticleBorn;
    engine::BoundEvent onParticleDeath;
    engine::BoundEvent onParticleSystemFinished;
    engine::Ref<engine::render::ParticleSystem> _particleSystem;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UIParticleSystemEvent);
    engine::Task<void> ParticlePlayAsync(int cycles, float lifetime, float interval, float total);
    engine::Task<void> OnParticleLifetime(int index, float interval, float lifetime, float total);
};

/// The character view was pressed or released on a screen.
struct CharacterSlideEvent : events::IEvent {
    bool sliding = false;
    engine::Ref<uiflow::UIConfig> config;
};

/// Tells the game-wide bus when a press on the character view starts and ends: the view's own
/// presses and releases, or `OnDown` and `OnUp` called by another component.
class SlideCharacterUI : public engine::Behaviour,
                         public engine::ui::PointerDownHandler,
                         public engine::ui::PointerUpHandler {
public:
    void OnDown();
    void OnUp();
    void OnPointerDown(const engine::ui::PointerEvent&) override { OnDown(); }
    void OnPointerUp(const engine::ui::PointerEvent&) override { OnUp(); }

    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

private:
    REFLECT(SlideCharacterUI);
    void Dispatch(bool sliding);
};

/// The rating popup's answer: rate now, or not.
struct RatingGameButtonClickEvent : events::ObjectEvent {
    explicit RatingGameButtonClickEvent(bool isPositiveAnswer)
        : isPositiveAnswer(isPositiveAnswer) {}
    bool isPositiveAnswer;
};

/// The loading-issue popup's retry.
struct ReloadGameButtonClickEvent : events::ObjectEvent {};

/// Raises its events each time it is enabled and disabled.
class EnableEvent : public engine::Behaviour {
public:
    engine::BoundEvent onEnableEvent;
    engine::BoundEvent onDisableEvent;

protected:
    void OnEnable() override { onEnableEvent.Invoke(*this); }
    void OnDisable() override { onDisableEvent.Invoke(*this); }

private:
    REFLECT(EnableEvent);
};

/// A view that is never open; it notes the game time it was enabled at.
class EmptyViewChecker : public engine::Behaviour {
public:
    bool IsOpen() const { return false; }
    float time = 0;

protected:
    void OnEnable() override;

private:
    REFLECT(EmptyViewChecker);
};

/// Puts the scene's default sky back, for screens that showed a sky of their own.
class ResetSkybox : public engine::Behaviour {
public:
    /// Makes `defaultSkybox` the scene's sky unless it already is.
    void ResetDefaultSkybox();

    engine::Ref<engine::render::SkyMaterial> defaultSkybox;

private:
    REFLECT(ResetSkybox);
};

/// Marks the area a tap goes through to the controller; it does nothing itself.
class TapToController : public engine::Behaviour {
private:
    REFLECT(TapToController);
};

}  // namespace game::ui
