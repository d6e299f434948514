#pragma once

#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

namespace game::uiflow {

class LanguageButton;
class LanguageSettingsManager;

/// The language choice (`PopupLanguageSettings`): one entry per language of the table, a check
/// mark on the choice, and a confirm that switches and reloads the game when the choice is new.
class LanguageSettingsPopup : public AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    UIIds Id() const override { return UIIds::PopupLanguageSettings; }
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload&) override {}

    /// An entry was pressed: its language becomes the choice.
    void SelectLanguageCode(const std::string& code);
    /// Every entry shows its check mark exactly when it is the choice.
    void SwitchCheckmark();
    void OnConfirm();

    const std::string& TempSelectedLanguageCode() const { return tempSelectedLanguageCode; }
    const std::vector<engine::Ref<LanguageButton>>& Buttons() const { return _languageButtons; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LanguageSettingsPopup);

    void CenterScrollRect();

    engine::Ref<engine::ui::ScrollView> uiScroll;
    engine::Ref<engine::Transform> languageButtonsHolder;
    std::string languageButtonTemplate;
    engine::Ref<engine::ui::Button> confirmButton;
    std::vector<engine::Ref<LanguageButton>> _languageButtons;
    engine::Lazy<LanguageSettingsManager> _lazyLanguageSettingsManager;
    std::string tempSelectedLanguageCode;
};

}  // namespace game::uiflow
