/*
 * Animates the object's scale from elapsed time. Enabling restarts the time and applies the first
 * scale at once, then Update advances it until IsDone.
 */
#include "engine/ui/widgets/pop_in.h"

#include <algorithm>

#include "engine/audio/sound_library.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine::ui {

REGISTER_TYPE(PopIn, Behaviour) {
    type.FullName("PopIn");
    type.Field("duration", &PopIn::duration);
    type.Field("startScale", &PopIn::startScale);
    type.Field("sound", &PopIn::sound);
}

void PopIn::OnEnable() {
    _time = 0;
    Apply();
    // Only the sound is skipped here; the animation has already restarted above.
    if (_soundedFrame == Clock::FrameCount()) return;
    _soundedFrame = Clock::FrameCount();
    audio::SoundLibrary::Shared().Play(sound);
}

void PopIn::Update() {
    if (IsDone()) return;
    _time += static_cast<float>(Clock::UnscaledDeltaTime());
    Apply();
}

void PopIn::Apply() {
    const float t = duration > 0 ? std::clamp(_time / duration, 0.0f, 1.0f) : 1.0f;
    // Out-back: past 1 a little before settling.
    constexpr float kOvershoot = 1.70158f;
    const float u = t - 1;
    // Runs from 0 at t = 0 to 1 at t = 1. At t = 0.5 it is about 1.088, so a startScale of 0.8
    // gives a scale near 1.018.
    const float eased = 1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u;
    const float scale = startScale + (1 - startScale) * eased;
    GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace engine::ui
