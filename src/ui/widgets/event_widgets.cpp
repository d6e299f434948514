/*
 * Small components that turn engine callbacks into events or scene changes. The particle one
 * listens to its emitter's play signal from `Awake` to `OnDestroy` and runs one task per cycle,
 * plus one that waits for them all. The character one sends presses and releases to the shared
 * bus, and the rest note the enable time or restore the sky.
 */
#include "ui/widgets/event_widgets.h"

#include <vector>

#include "core/events/event_bus_scriptable.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "ui/flow/ui_flow_element.h"

namespace game::ui {
namespace {

/// The task library's delay: whole milliseconds of real time.
engine::Task<void> DelayMilliseconds(float seconds) {
    // The cast cuts off the fraction: 0.0019 s becomes 1 ms.
    const auto milliseconds = static_cast<int64_t>(seconds * 1000);
    return engine::DelayRealtime(std::chrono::milliseconds(milliseconds));
}

}  // namespace

// ---- UIParticleSystemEvent ------------------------------------------------------------------

void UIParticleSystemEvent::Awake() {
    if (_particleSystem)
        _particleSystem->onPlay.Add(this, &UIParticleSystemEvent::OnParticleSystemPlay);
}

void UIParticleSystemEvent::OnDestroy() {
    // Must name the same object and method as the `Add` in `Awake`, so that the emitter's signal
    // keeps no entry for this component.
    if (_particleSystem)
        _particleSystem->onPlay.Remove({this, &UIParticleSystemEvent::OnParticleSystemPlay});
}

void UIParticleSystemEvent::OnParticleSystemPlay() {
    if (!_particleSystem) return;
    const engine::render::ParticleSystem& emitter = *_particleSystem;
    // A faster simulation shortens both times: at speed 2, a lifetime of 1 s becomes 0.5 s.
    const float speed = emitter.simulationSpeed;
    // The task is not awaited, so the handler returns without waiting for the events. Nothing here
    // cancels an earlier play, whose events may then mix with the new ones.
    ParticlePlayAsync(emitter.cycles, emitter.lifetime / speed, emitter.interval / speed,
                      emitter.duration);
}

// The tasks are methods of the component: once it is destroyed they are never resumed, so
// they raise nothing on a component that is gone.
engine::Task<void> UIParticleSystemEvent::ParticlePlayAsync(int cycles, float lifetime,
                                                            float interval, float total) {
    std::vector<engine::Task<void>> lifetimes;
    for (int i = 0; i < cycles; ++i)
        lifetimes.push_back(OnParticleLifetime(i, interval, lifetime, total));
    // The finish follows the last cycle's task, not the emitter's duration. With no cycles it is
    // raised straight away.
    for (engine::Task<void>& task : lifetimes) co_await task;
    onParticleSystemFinished.Invoke(*this);
}

engine::Task<void> UIParticleSystemEvent::OnParticleLifetime(int index, float interval,
                                                             float lifetime, float total) {
    const float born = interval * static_cast<float>(index);
    // Events past the emitter's duration are dropped. With interval 0.5, lifetime 1 and total 2,
    // cycle 2 is born at 1 and dies at 2, cycle 3 is born at 1.5 but reports no death, and cycle
    // 5, due at 2.5, reports nothing.
    if (total < born) co_return;
    co_await DelayMilliseconds(born);
    onParticleBorn.Invoke(*this);
    if (total < born + lifetime) co_return;
    co_await DelayMilliseconds(lifetime);
    onParticleDeath.Invoke(*this);
}

// ---- The others -----------------------------------------------------------------------------

void SlideCharacterUI::OnDown() { Dispatch(true); }
void SlideCharacterUI::OnUp() { Dispatch(false); }

void SlideCharacterUI::Dispatch(bool sliding) {
    // The bus is optional; without one, presses are silently ignored.
    if (!_eventBusScriptable) return;
    CharacterSlideEvent event;
    event.sliding = sliding;
    // The config tells listeners which screen the press came from; outside a flow element it keeps
    // its default.
    if (auto* element = GetSceneObject().GetComponentInParent<uiflow::UIFlowElement>())
        event.config = element->GetUIConfig();
    _eventBusScriptable->GetEventBus().DispatchEvent(event, false);
}

void EmptyViewChecker::OnEnable() { time = static_cast<float>(engine::Clock::Time()); }

REGISTER_TYPE(UIParticleSystemEvent, engine::Behaviour) {
    using U = UIParticleSystemEvent;
    type.Field("onParticleBorn", &U::onParticleBorn);
    type.Field("onParticleDeath", &U::onParticleDeath);
    type.Field("onParticleSystemFinished", &U::onParticleSystemFinished);
    type.Field("_particleSystem", &U::_particleSystem, engine::Optional);
    // Calling this by name schedules a full set of events, just as the emitter's own signal does.
    type.Method("OnParticleSystemPlay", &U::OnParticleSystemPlay);
}

REGISTER_TYPE(SlideCharacterUI, engine::Behaviour) {
    type.Field("_eventBusScriptable", &SlideCharacterUI::_eventBusScriptable, engine::Optional);
    type.Method("OnDown", &SlideCharacterUI::OnDown);
    type.Method("OnUp", &SlideCharacterUI::OnUp);
}

REGISTER_TYPE(EnableEvent, engine::Behaviour) {
    type.Field("onEnableEvent", &EnableEvent::onEnableEvent);
    type.Field("onDisableEvent", &EnableEvent::onDisableEvent);
}

REGISTER_TYPE(EmptyViewChecker, engine::Behaviour) { type.Field("time", &EmptyViewChecker::time); }

REGISTER_TYPE(TapToController, engine::Behaviour) {}

void ResetSkybox::ResetDefaultSkybox() {
    // Skips the setter when the default sky is already in place, so repeated calls cost only a
    // comparison.
    if (engine::render::RenderSettings::Skybox() == defaultSkybox.Get()) return;
    engine::render::RenderSettings::SetSkybox(defaultSkybox.Get());
}

REGISTER_TYPE(ResetSkybox, engine::Behaviour) {
    type.Field("defaultSkybox", &ResetSkybox::defaultSkybox, engine::Optional);
    type.Method("ResetDefaultSkybox", &ResetSkybox::ResetDefaultSkybox);
}

}  // namespace game::ui
