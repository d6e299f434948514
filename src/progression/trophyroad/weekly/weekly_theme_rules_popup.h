#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
namespace animation {
class Animator;
}
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

/// The rules of the weekly master league. The first announcement of a theme opens it with the
/// wheel to follow when it closes; read again from the reminder or the league popup, it closes
/// alone. Its button closes it as the screen's own close button does.
class WeeklyThemeRulesPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupWeeklyThemeRules; }
    /// Payload: an optional `WeeklyThemeRulesOpenParam`; without one the last choice stays
    /// (the wheel follows for a new instance).
    void OnOpen(const uiflow::Payload& payload) override;
    /// Queues the wheel on the week's theme when the opening asked for it.
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickClose();

    bool RedirectToWheel() const { return _redirectToWheel; }
    uiflow::UIFlowElement* LinkedElement() const { return _linkedElement.Get(); }
    void SetLinkedElement(uiflow::UIFlowElement* element) { _linkedElement = element; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::animation::Animator> animator;

protected:
    void Awake() override;

private:
    REFLECT(WeeklyThemeRulesPopup);

    engine::Ref<uiflow::UIFlowElement> _linkedElement;
    bool _redirectToWheel = true;
};

}  // namespace game
