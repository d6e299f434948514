/*
 * Runs one button of the navigation bar: clicks walk through its linked pages, and its look
 * follows what TryGolden answers. The widget's click reaches OnClick, which forwards to the
 * virtual OnButtonClick, so a subclass can change the reaction without touching the wiring made in
 * Awake. A click depends on index, which SetIndex may have moved beforehand, and on the lock text
 * that Start prepares. FadeBubble stands outside the class and keeps no state of its own.
 */
#include "ui/flow/navbar/nav_bar_element.h"

#include <algorithm>

#include "core/events/event_bus_scriptable.h"
#include "engine/animation/tween.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/navbar/feature_unlock_trophies.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

// ---- NavBarElement ---------------------------------------------------------------------------

void NavBarElement::Awake() {
    if (engine::ui::Button* button = _button.Get())
        button->onClick.Add(this, &NavBarElement::OnClick);
    // An empty list is only logged; an unlocked click then finds no index in range and does
    // nothing.
    if (_linkedConfigs.empty())
        engine::Log::Warning("Missing config for NavBarElement " + GetSceneObject().Name(),
                             "NavBarElement");
}

void NavBarElement::Start() {
    // A named feature takes its count from FeatureUnlockTrophies and overrides
    // trophyNumberCondition. The text is built once here, so later changes to either field do not
    // reach it.
    int trophies = trophyNumberCondition;
    if (!featureUnlock.empty()) trophies = FeatureUnlockTrophies::Of(featureUnlock);
    _flyingTestCondition =
        Localize::TranslateSingleXParam(flyingTextConditionLocalizeKey, std::to_string(trophies));
}

void NavBarElement::OnEnable() { UpdateTheme(); }

void NavBarElement::UpdateTheme() {
    // Asked once, so that the theme and ShowNews act on the same answer.
    const bool golden = TryGolden();
    GraphicUITheme* wanted = golden ? goldTheme.Get() : normalTheme.Get();
    if (wanted != _currentTheme.Get()) {
        // Recorded even when there is no applier, so CurrentTheme still tells which theme was
        // chosen.
        _currentTheme = engine::Ref<GraphicUITheme>(wanted);
        if (GraphicUIThemeApplier* applier = graphicUIThemeApplier.Get())
            applier->ApplyTheme(wanted);
    }
    ShowNews(golden);
}

bool NavBarElement::IsLocked() const {
    const engine::SceneObject* overlay = _lockedGameObject.Get();
    // Without an overlay the button counts as unlocked; an overlay under an inactive parent does
    // not lock it either.
    return overlay && overlay->ActiveInHierarchy();
}

void NavBarElement::FlyText(const std::string& message) {
    if (events::EventBusScriptable* holder = _eventBusScriptable.Get())
        holder->GetEventBus().DispatchEvent(FlyingTextEvent(message, {}), false);
}

void NavBarElement::OnButtonClick() {
    if (IsLocked()) {
        FlyText(_flyingTestCondition);
        return;
    }
    const int count = static_cast<int>(_linkedConfigs.size());
    if (index < 0 || index >= count) return;
    UIConfig* page = _linkedConfigs[index].Get();
    // A page that is not open is opened without moving index, so the first click shows the page
    // index already points at.
    if (page && page->State() != UIConfig::StateEnum::OPENED) {
        UIFlowManager::OpenElement(*page, _configPayload, OpenType::DEFAULT, {});
        return;
    }
    if (!page || count < 2) return;
    // With three pages, a click while page 0 is open moves index to 1; from 2, (2 + 1) % 3 wraps
    // to 0.
    index = (index + 1) % count;
    if (UIConfig* next = _linkedConfigs[index].Get())
        UIFlowManager::OpenElement(*next, _configPayload, OpenType::DEFAULT, {});
}

void NavBarElement::SetIndex(UIConfig* config) {
    const auto found =
        std::find_if(_linkedConfigs.begin(), _linkedConfigs.end(),
                     [config](const engine::Ref<UIConfig>& page) { return page.Get() == config; });
    // The null test matters because an empty entry in the list would compare equal to a null
    // config. An unknown page leaves index as it was.
    if (config && found != _linkedConfigs.end())
        index = static_cast<int>(found - _linkedConfigs.begin());
}

void NavBarElement::ClickButton() {
    if (engine::ui::Button* button = _button.Get()) button->Click();
}

void NavBarElement::SetActive(bool lit) {
    if (engine::SceneObject* active = _activeGameObject.Get()) active->SetActive(lit);
    if (engine::SceneObject* inactive = _inactiveGameObject.Get()) inactive->SetActive(!lit);
}

void FadeBubble(engine::ui::CanvasGroup* bubble, float to, float duration) {
    if (!bubble) return;
    // Stopped before the early return too, or a running fade would go on changing the alpha after
    // it was set directly.
    engine::animation::Sequence::KillAll(*bubble);
    if (duration <= 0 || bubble->Alpha() == to) {
        bubble->SetAlpha(to);
        return;
    }
    // The tween outlives this call, so its callbacks hold a Ref and test it in case the group is
    // destroyed during the fade.
    engine::Ref<engine::ui::CanvasGroup> group(bubble);
    engine::animation::Sequence::Create(*bubble).Append(
        engine::animation::Tweens::Float([group] { return group ? group->Alpha() : 0.0f; },
                                         [group](float alpha) {
                                             if (group) group->SetAlpha(alpha);
                                         },
                                         to, duration));
}

REGISTER_TYPE(NavBarElement, engine::Behaviour) {
    using T = NavBarElement;
    type.FullName("Game.Uiflow.NavBarElement");
    type.Field("_linkedConfigs", &T::_linkedConfigs);
    type.Field("_inactiveGameObject", &T::_inactiveGameObject, engine::Optional);
    type.Field("_activeGameObject", &T::_activeGameObject, engine::Optional);
    type.Field("_lockedGameObject", &T::_lockedGameObject, engine::Optional);
    type.Field("_button", &T::_button);
    type.Field("trophyNumberCondition", &T::trophyNumberCondition);
    type.Field("featureUnlock", &T::featureUnlock);
    type.Field("flyingTextConditionLocalizeKey", &T::flyingTextConditionLocalizeKey);
    type.Field("graphicUIThemeApplier", &T::graphicUIThemeApplier, engine::Optional);
    type.Field("normalTheme", &T::normalTheme, engine::Optional);
    type.Field("goldTheme", &T::goldTheme, engine::Optional);
    type.Field("_eventBusScriptable", &T::_eventBusScriptable, engine::Optional);
    type.Method("ClickButton", &T::ClickButton);
}

}  // namespace game::uiflow
