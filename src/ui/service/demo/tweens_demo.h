#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/effects/effect.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui
}  // namespace engine

namespace pellwick::zeruvud::effects {
class TemplateEffectActivator;
}

namespace pellwick::zemtweener {

/// The tween and effect showcase: two panels that slide and fade in when enabled, one with its
/// tweens in parallel and one in sequence, and a gadget counter whose uses bump, shake and flash
/// it and burst a pooled spark, with the game frozen for a moment. Each panel logs where it
/// ended, so that a run can check the exact target values.
class TweensDemo : public engine::Behaviour {
public:
    void PlayParallel();
    void PlaySequence();
    void UseGadget();
    void HideGadget();
    /// Bound to the panels' end event lists.
    void OnParallelIn();
    void OnSequenceIn();
    /// Bound to the gadget effects' completion.
    void OnGadgetEffectsDone(zeruvud::effects::EffectsList& list);

    engine::Ref<engine::SceneObject> parallelPanel;
    engine::Ref<engine::SceneObject> sequencePanel;
    engine::Ref<engine::SceneObject> gadget;
    engine::Ref<engine::ui::Text> usesText;
    zeruvud::effects::EffectsList gadgetEffects;
    int32_t uses = 3;

protected:
    void Start() override;

private:
    REFLECT(TweensDemo);

    void Replay(engine::SceneObject& panel);
    void LogPanel(const char* name, engine::SceneObject& panel);
};

}  // namespace pellwick::zemtweener
