#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui
namespace game::events {
class EventBusScriptable;
}

namespace game::uiflow {

class GraphicUITheme;
class GraphicUIThemeApplier;
class UIConfig;
class UILayer;

/// One button of the bottom navigation bar: it opens its first page, and each further click
/// while one of its pages shows opens the next one, round. While its lock overlay shows, a click
/// only flies the lock message ("CONDITION" with the trophies the feature needs). It takes its
/// gold theme while `TryGolden` says there is something new behind it, else its normal one.
class NavBarElement : public engine::Behaviour {
public:
    /// The page the next click opens, when it is among this button's pages.
    void SetIndex(UIConfig* config);
    /// Clicks the button as the player would.
    void ClickButton();
    /// Lit (the page shows) or dimmed.
    void SetActive(bool lit);
    /// The gold theme when `TryGolden` answers true, else the normal one; applied on a change.
    /// Then `ShowNews` with the same answer, every time.
    void UpdateTheme();
    /// Whether something new waits behind the button: never, for a plain button. Changes
    /// nothing that is shown.
    virtual bool TryGolden() const { return false; }
    const std::vector<engine::Ref<UIConfig>>& linkedConfigs() const { return _linkedConfigs; }
    bool IsLocked() const;
    int Index() const { return index; }
    /// What the pages open with (none unless code gives one).
    void SetConfigPayload(Payload payload) { _configPayload = std::move(payload); }
    GraphicUITheme* CurrentTheme() const { return _currentTheme.Get(); }

    std::vector<engine::Ref<UIConfig>> _linkedConfigs;
    engine::Ref<engine::SceneObject> _inactiveGameObject;
    engine::Ref<engine::SceneObject> _activeGameObject;
    engine::Ref<engine::SceneObject> _lockedGameObject;
    engine::Ref<engine::ui::Button> _button;
    int trophyNumberCondition = 0;
    std::string featureUnlock;
    std::string flyingTextConditionLocalizeKey = "CONDITION";
    engine::Ref<GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<GraphicUITheme> normalTheme;
    engine::Ref<GraphicUITheme> goldTheme;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    virtual void OnButtonClick();
    /// What a button shows of its news beside its theme (a bubble), as `UpdateTheme` has just
    /// asked `TryGolden`: nothing, for a plain button.
    virtual void ShowNews(bool golden) { (void)golden; }
    /// Flies a short message over the screen through the game's bus.
    void FlyText(const std::string& message);

    std::string _flyingTestCondition;

private:
    REFLECT(NavBarElement);
    void OnClick() { OnButtonClick(); }

    Payload _configPayload;
    engine::Ref<GraphicUITheme> _currentTheme;
    int index = 0;
};

/// Fades a new-content bubble's group in or out over `duration` seconds; a new fade replaces
/// the one running.
void FadeBubble(engine::ui::CanvasGroup* bubble, float to, float duration);

}  // namespace game::uiflow
