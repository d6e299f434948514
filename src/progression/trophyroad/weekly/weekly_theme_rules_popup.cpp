/*
 * Shows the weekly rules and, when asked to, hands over to the theme wheel as it closes. OnOpen
 * hooks the button and takes the choice from the payload, the button asks the linked flow element
 * to close the screen, and OnClose unhooks the button and opens the wheel through the running
 * WeeklyThemeManager.
 */
#include "progression/trophyroad/weekly/weekly_theme_rules_popup.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_open_params.h"
#include "ui/flow/ui_flow_element.h"

namespace game {

void WeeklyThemeRulesPopup::Awake() {
    AUIFlowBehaviour::Awake();
    // The screen's own element: the flow instantiates this popup as the screen itself.
    if (!_linkedElement) _linkedElement = GetSceneObject().GetComponent<uiflow::UIFlowElement>();
}

void WeeklyThemeRulesPopup::OnOpen(const uiflow::Payload& payload) {
    if (animator) animator->SetEnabled(true);
    if (button) {
        // Removed before it is added, so a second OnOpen without an OnClose between them leaves
        // one handler, not two.
        button->onClick.Remove(this, &WeeklyThemeRulesPopup::OnClickClose);
        button->onClick.Add(this, &WeeklyThemeRulesPopup::OnClickClose);
    }
    if (const auto* param = payload.TryAs<WeeklyThemeRulesOpenParam>())
        _redirectToWheel = param->RedirectToWheel;
}

void WeeklyThemeRulesPopup::OnClickClose() {
    if (_linkedElement) _linkedElement->ClickCloseButton();
}

void WeeklyThemeRulesPopup::OnClose(const uiflow::Payload&) {
    if (button) button->onClick.Remove(this, &WeeklyThemeRulesPopup::OnClickClose);
    if (!_redirectToWheel) return;
    // Without a running WeeklyThemeManager the popup closes and no wheel follows.
    if (auto* weekly = RunningManager<WeeklyThemeManager>())
        WeeklyThemePopupDisplayer::OpenWeeklyThemeWheelPopup(*weekly);
}

REGISTER_TYPE(WeeklyThemeRulesPopup, uiflow::AUIFlowBehaviour) {
    type.Field("button", &WeeklyThemeRulesPopup::button, engine::Optional);
    type.Field("animator", &WeeklyThemeRulesPopup::animator, engine::Optional);
}

}  // namespace game
