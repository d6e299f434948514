/*
 * Waits out a delay, then writes a blend of two colours to a graphic once a frame. Enabling the
 * object, a direct call and the base class's trigger all meet in StartFade, which runs the
 * coroutine only while the object is active in the hierarchy.
 */
#include "ui/widgets/fade_color_behaviour.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"

namespace game::ui {

void FadeColorBehaviour::OnEnable() {
    if (startOnEnable) StartFade();
}

void FadeColorBehaviour::StartFade() {
    if (IsActiveInHierarchy()) FadeRoutine();
}

engine::Routine FadeColorBehaviour::FadeRoutine() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    // The first pass has t = 0 and writes startColor. With fadeDuration 0.2 and frames of 0.05,
    // the shares run about 0, 0.25, 0.5, 0.75. A duration of zero or less skips the loop, so the
    // division never sees zero.
    for (float t = 0; t < fadeDuration; t += static_cast<float>(engine::Clock::DeltaTime())) {
        if (target) {
            const float share = std::clamp(t / fadeDuration, 0.f, 1.f);
            target->SetColor({startColor.r + (endColor.r - startColor.r) * share,
                              startColor.g + (endColor.g - startColor.g) * share,
                              startColor.b + (endColor.b - startColor.b) * share,
                              startColor.a + (endColor.a - startColor.a) * share});
        }
        co_await engine::NextFrame{};
    }
}

REGISTER_TYPE(FadeColorBehaviour, TransformBehavior) {
    type.Field("startColor", &FadeColorBehaviour::startColor);
    type.Field("endColor", &FadeColorBehaviour::endColor);
    type.Field("target", &FadeColorBehaviour::target, engine::Optional);
    type.Field("fadeDuration", &FadeColorBehaviour::fadeDuration);
    type.Field("delay", &FadeColorBehaviour::delay);
    type.Field("startOnEnable", &FadeColorBehaviour::startOnEnable);
    type.Method("StartFade", &FadeColorBehaviour::StartFade);
}

}  // namespace game::ui
