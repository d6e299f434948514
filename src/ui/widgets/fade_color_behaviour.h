#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/render/color.h"
#include "ui/flow/transform_behavior.h"

namespace engine::ui {
class Graphic;
}

namespace game::ui {

/// Fades an image from one colour to another over a short time on the game clock.
class FadeColorBehaviour final : public TransformBehavior {
public:
    /// Starts the fade while the object is active; the last colour written is the one of the
    /// last frame before the duration was reached, not `endColor` itself.
    void StartFade();
    void TriggerBehavior() override { StartFade(); }

    engine::render::Color startColor;
    engine::render::Color endColor;
    engine::Ref<engine::ui::Graphic> target;
    float fadeDuration = 0.2f;
    float delay = 0;
    bool startOnEnable = false;

protected:
    void OnEnable() override;

private:
    REFLECT(FadeColorBehaviour);
    engine::Routine FadeRoutine();
};

}  // namespace game::ui
