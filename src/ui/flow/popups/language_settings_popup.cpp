/*
 * Lets the player pick a language and applies it only on confirmation. Awake builds the entries
 * once, and they are reused at every opening. The pending choice lives in
 * tempSelectedLanguageCode: OnOpen resets it to the current language, SelectLanguageCode replaces
 * it, and OnConfirm compares it with the language in use. The choice is a code while the entries
 * carry language names, so it is converted before each comparison with them.
 */
#include "ui/flow/popups/language_settings_popup.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "platform/localization.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game::uiflow {

void LanguageSettingsPopup::Awake() {
    AUIFlowBehaviour::Awake();
    _lazyLanguageSettingsManager = ManagerLookup<LanguageSettingsManager>();
    LanguageSettingsManager* manager = _lazyLanguageSettingsManager.Get();
    const std::string current = platform::Localization::CurrentLanguage();
    for (const std::string& language : platform::Localization::GetAllLanguages()) {
        engine::SceneObject& made =
            engine::AssetDatabase::Instantiate(languageButtonTemplate, languageButtonsHolder.Get());
        made.SetName(language);
        auto* button = made.GetComponent<LanguageButton>();
        if (!button) continue;
        const bool isCurrent = language == current;
        // A sprite is preferred, then a localized name; with neither, or without a manager, the
        // entry is set up from the language alone.
        if (auto sprite = manager ? manager->TryGetSpriteLanguage(language) : std::nullopt) {
            button->SetupButtonSprite(language, *sprite, isCurrent, this);
        } else if (auto text =
                       manager ? manager->TryGetLocalizedLanguage(language) : std::nullopt) {
            button->SetupButton(language, *text, isCurrent, this);
        } else {
            button->SetupButton(language, isCurrent, this);
        }
        _languageButtons.emplace_back(button);
    }
    if (confirmButton) confirmButton->onClick.Add(this, &LanguageSettingsPopup::OnConfirm);
}

void LanguageSettingsPopup::OnDestroy() {
    if (confirmButton) confirmButton->onClick.Remove(this, &LanguageSettingsPopup::OnConfirm);
    AUIFlowBehaviour::OnDestroy();
}

void LanguageSettingsPopup::OnOpen(const Payload&) {
    // Set first, since both calls below read it; a choice left unconfirmed at the last opening is
    // dropped here.
    tempSelectedLanguageCode = platform::Localization::CurrentLanguageCode();
    CenterScrollRect();
    SwitchCheckmark();
}

void LanguageSettingsPopup::CenterScrollRect() {
    // Fewer than two entries leave nothing to scroll, and would make the divisor below zero.
    if (!uiScroll || _languageButtons.size() < 2) return;
    uiScroll->SetVelocity({0, 0});
    const std::string current =
        platform::Localization::GetLanguageFromCode(tempSelectedLanguageCode);
    for (size_t index = 0; index < _languageButtons.size(); ++index) {
        if (!_languageButtons[index] || _languageButtons[index]->ButtonLanguage() != current)
            continue;
        const float last = static_cast<float>(_languageButtons.size() - 1);
        // Position 1 is the top and 0 the bottom. With five entries, index 1 gives 1 - 1/4 = 0.75
        // and the last gives 0.
        uiScroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(index) / last);
        return;
    }
}

void LanguageSettingsPopup::SelectLanguageCode(const std::string& code) {
    tempSelectedLanguageCode = code;
    SwitchCheckmark();
}

void LanguageSettingsPopup::SwitchCheckmark() {
    const std::string chosen =
        platform::Localization::GetLanguageFromCode(tempSelectedLanguageCode);
    for (const engine::Ref<LanguageButton>& button : _languageButtons) {
        if (button) button->SetCheckmark(button->ButtonLanguage() == chosen);
    }
}

void LanguageSettingsPopup::OnConfirm() {
    UIFlowManager::CloseElement(Id());
    // An unchanged choice closes only this popup and leaves the settings popup alone; a new one
    // closes that too before the switch.
    if (tempSelectedLanguageCode == platform::Localization::CurrentLanguageCode()) return;
    UIFlowManager::CloseElement(UIIds::PopupSettings);
    if (LanguageSettingsManager* manager = _lazyLanguageSettingsManager.Get())
        manager->ConfirmSwitchLanguage(tempSelectedLanguageCode);
}

REGISTER_TYPE(LanguageSettingsPopup, AUIFlowBehaviour) {
    type.Field("uiScroll", &LanguageSettingsPopup::uiScroll, engine::Optional);
    type.Field("languageButtonsHolder", &LanguageSettingsPopup::languageButtonsHolder);
    type.Field("languageButtonTemplate", &LanguageSettingsPopup::languageButtonTemplate);
    type.Field("confirmButton", &LanguageSettingsPopup::confirmButton);
    type.Method("OnConfirm", &LanguageSettingsPopup::OnConfirm);
}

}  // namespace game::uiflow
