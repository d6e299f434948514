/*
 * Drives a demo screen with two replayable panels and a gadget with a use counter. The Play
 * methods restart a panel by switching its object off and on, and the panel's end event leads to
 * LogPanel, which writes the values it reached. UseGadget and HideGadget start and stop the
 * gadget's effects list, whose completion is heard through the subscription made in Start.
 */
#include "ui/service/demo/tweens_demo.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pellwick::zemtweener {

void TweensDemo::Start() {
    // Shows the stored count before the first use; the label is optional, as are the panels and
    // the gadget, and a missing one is skipped.
    if (usesText) usesText->SetText(std::to_string(uses));
    gadgetEffects.CompletedEvent.Add(this, &TweensDemo::OnGadgetEffectsDone);
}

void TweensDemo::Replay(engine::SceneObject& panel) {
    // The coordinator plays from the start each time its object is enabled.
    panel.SetActive(false);
    // Both calls are needed: a panel that is already active would not be enabled again by this one
    // alone.
    panel.SetActive(true);
}

void TweensDemo::PlayParallel() {
    if (parallelPanel) Replay(*parallelPanel);
}

void TweensDemo::PlaySequence() {
    if (sequencePanel) Replay(*sequencePanel);
}

void TweensDemo::UseGadget() {
    if (gadget) gadget->SetActive(true);
    // The count runs 3, 2, 1, 0 and then wraps to 3. The effects are triggered on the wrapping
    // press too.
    uses = uses > 0 ? uses - 1 : 3;
    if (usesText) usesText->SetText(std::to_string(uses));
    gadgetEffects.Trigger();
}

void TweensDemo::HideGadget() {
    // Stopped before the log line, so the time scale printed there is the one left after the stop.
    gadgetEffects.Stop();
    if (gadget) gadget->SetActive(false);
    engine::Log::Info(
        fmt::format("Tweens demo: gadget hidden, time scale {}", engine::Clock::TimeScale()));
}

void TweensDemo::LogPanel(const char* name, engine::SceneObject& panel) {
    // The cast gives null for a plain transform, and y is then logged as 0; a panel without a
    // CanvasGroup is logged with alpha 1.
    const auto* rect = dynamic_cast<engine::ui::RectTransform*>(&panel.GetTransform());
    const auto* group = panel.GetComponent<engine::ui::CanvasGroup>();
    engine::Log::Info(fmt::format("Tweens demo: {} panel in at y {}, scale {}, alpha {}", name,
                                  rect ? rect->AnchoredPosition().y : 0.0f,
                                  panel.GetTransform().LocalScale().x,
                                  group ? group->Alpha() : 1.0f));
}

void TweensDemo::OnParallelIn() {
    if (parallelPanel) LogPanel("parallel", *parallelPanel);
}

void TweensDemo::OnSequenceIn() {
    if (sequencePanel) LogPanel("sequence", *sequencePanel);
}

void TweensDemo::OnGadgetEffectsDone(zeruvud::effects::EffectsList&) {
    engine::Log::Info("Tweens demo: gadget effects done");
}

REGISTER_TYPE(TweensDemo, engine::Behaviour) {
    type.FullName("Pellwick.ZemTweener.TweensDemo");
    type.Field("parallelPanel", &TweensDemo::parallelPanel);
    type.Field("sequencePanel", &TweensDemo::sequencePanel);
    type.Field("gadget", &TweensDemo::gadget);
    type.Field("usesText", &TweensDemo::usesText);
    type.Field("gadgetEffects", &TweensDemo::gadgetEffects);
    type.Field("uses", &TweensDemo::uses, engine::Optional);
    // These methods are registered so that they can be found by name. OnGadgetEffectsDone is left
    // out because Start attaches it in code.
    type.Method("PlayParallel", &TweensDemo::PlayParallel);
    type.Method("PlaySequence", &TweensDemo::PlaySequence);
    type.Method("UseGadget", &TweensDemo::UseGadget);
    type.Method("HideGadget", &TweensDemo::HideGadget);
    type.Method("OnParallelIn", &TweensDemo::OnParallelIn);
    type.Method("OnSequenceIn", &TweensDemo::OnSequenceIn);
}

}  // namespace pellwick::zemtweener
