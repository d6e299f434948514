/*
 * Drives the settings popup and its corner with the player's id and the game's version.
 * SettingsMenu fills the language display and the two switches in Awake, before it listens to the
 * switches, so that this first fill does not flip the sound settings it has just read. From then
 * on widget events lead to the sound, support or language popup calls, while the flow manager's
 * open and close signals keep _isOpen, on which the linked-account mark depends.
 * AdditionalInformationController works apart from it: Start fetches the id, and the copy action
 * reuses it.
 */
#include "shell/menus/settings_menu.h"

#include <fmt/format.h>

#include "analytics/partners/consent/gdpr_manager.h"
#include "analytics/partners/game/helpshift_manager.h"
#include "backend/login/zem_login.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/localization.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"
#include "social/game/third_party_login_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {
namespace {

constexpr const char* kUserIdCopiedKey = "USER_ID_COPIED";

// Looks the service up at call time. The caller tests the pointer and goes on without an id when
// it is null.
pellwick::backend::login::ZemLogin* Login() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::backend::login::ZemLogin>(true);
}

}  // namespace

void SettingsMenu::Awake() {
    _soundManager = RunningManager<SoundManager>();
    _lazyLanguageSettingsManager = ManagerLookup<LanguageSettingsManager>();
    _lazyHelpshiftManager = ManagerLookup<HelpshiftManager>();
    _lazyThirdPartyLoginManager = ManagerLookup<ThirdPartyLoginManager>();
    // Hidden until the popup opens, because OnCheckLoggedIn leaves the mark alone while _isOpen is
    // false.
    if (loggedInCheck) loggedInCheck->SetActive(false);
    const std::string current = platform::Localization::CurrentLanguage();
    if (LanguageSettingsManager* languages = _lazyLanguageSettingsManager.Get()) {
        // The language appears either as text or as a sprite, and text wins. The sprite is made
        // transparent rather than switched off, so the sprite branch has to bring back the opaque
        // white tint as well as set the picture, and blank the label. When the manager has neither
        // for this language, both widgets keep what they were laid out with.
        if (auto text = languages->TryGetLocalizedLanguage(current)) {
            if (selectedLanguage) selectedLanguage->SetText(*text);
            if (selectedLanguageSprite) selectedLanguageSprite->SetColor({0, 0, 0, 0});
        } else if (auto sprite = languages->TryGetSpriteLanguage(current)) {
            if (selectedLanguageSprite) {
                selectedLanguageSprite->SetSprite(*sprite);
                selectedLanguageSprite->SetColor({1, 1, 1, 1});
            }
            if (selectedLanguage) selectedLanguage->SetText("");
        }
    }
    if (_soundManager) {
        // A switch shows the reverse of the mute flag: IsMusicMute() true gives a switch that is
        // off. The values are set without notifying, since the handlers take a notification as an
        // order to flip the setting.
        if (musicToggle) musicToggle->SetIsOnWithoutNotify(!_soundManager->IsMusicMute());
        if (soundToggle) soundToggle->SetIsOnWithoutNotify(!_soundManager->IsSfxMute());
    }
    if (musicToggle) musicToggle->onValueChanged.Add(this, &SettingsMenu::OnMusicToggle);
    if (soundToggle) soundToggle->onValueChanged.Add(this, &SettingsMenu::OnSoundToggle);
    if (languagesSettings) languagesSettings->onClick.Add(this, &SettingsMenu::OnLanguageClick);
    if (supportButton) supportButton->onClick.Add(this, &SettingsMenu::OnSupportClick);
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::PopupSettings,
                               CallbackDelegate(this, &SettingsMenu::OnOpened));
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::PopupSettings,
                               CallbackDelegate(this, &SettingsMenu::OnClosed));
}

// Mirrors Awake: the listeners were added with this object as their target, so one added there
// needs its removal here, or it could be called after the object is gone.
void SettingsMenu::OnDestroy() {
    if (musicToggle) musicToggle->onValueChanged.Remove(this, &SettingsMenu::OnMusicToggle);
    if (soundToggle) soundToggle->onValueChanged.Remove(this, &SettingsMenu::OnSoundToggle);
    if (languagesSettings) languagesSettings->onClick.Remove(this, &SettingsMenu::OnLanguageClick);
    if (supportButton) supportButton->onClick.Remove(this, &SettingsMenu::OnSupportClick);
    // Removal is given a newly built delegate, so the state, the popup id and the method must be
    // the same as in Awake.
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::PopupSettings,
                                  CallbackDelegate(this, &SettingsMenu::OnOpened));
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::PopupSettings,
                                  CallbackDelegate(this, &SettingsMenu::OnClosed));
}

// The switch's new value is ignored, because ToggleMusic flips the stored state instead of taking
// one. The two agree only as long as they agreed at the start, which Awake sees to: music muted,
// switch off; the player turns it on, the flip unmutes. Setting the switch from code with a
// notification would flip the music too.
void SettingsMenu::OnMusicToggle(bool) {
    if (!_soundManager) return;
    _soundManager->ToggleMusic();
    _soundManager->PlayUISelectSound();
}

void SettingsMenu::OnSoundToggle(bool) {
    if (!_soundManager) return;
    _soundManager->ToggleSound();
    // Asked for after the flip, so the click sound plays under the new sound state and not the old
    // one.
    _soundManager->PlayUISelectSound();
}

void SettingsMenu::OnLanguageClick() {
    UIFlowManager::OpenElement(UIIds::PopupLanguageSettings, {}, OpenType::DEFAULT);
}

// The manager is fetched at the click, and without one the click does nothing.
void SettingsMenu::OnSupportClick() {
    if (HelpshiftManager* support = _lazyHelpshiftManager.Get()) support->ShowHelpshiftFAQ();
}

void SettingsMenu::ClickShowGdpr() {
    auto* consent =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::gdpr::GDPRManager>(
            true);
    if (!consent) return;
    // The popup stores its answer by itself; the settings stay open underneath.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        consent->ShowPopUp("settings"));
}

void SettingsMenu::OnOpened(const Payload&) {
    // Must come before the check below, which returns early while the popup counts as closed.
    _isOpen = true;
    OnCheckLoggedIn();
}

void SettingsMenu::OnClosed(const Payload&) { _isOpen = false; }

// Can be called at any time, as it does nothing while the popup is closed; the next opening runs
// it again. Without a login manager the mark is switched off, the same as for a player with no
// linked account.
void SettingsMenu::OnCheckLoggedIn() {
    if (!_isOpen || !loggedInCheck) return;
    ThirdPartyLoginManager* login = _lazyThirdPartyLoginManager.Get();
    loggedInCheck->SetActive(login && login->IsLoggedThirdParty());
}

// ---- AdditionalInformationController ----------------------------------------------------

void AdditionalInformationController::Start() {
    // The id is read here and kept, so the label and the clipboard agree. Without the service it
    // stays empty, the label is blank and copying does nothing.
    if (const auto* login = Login()) _userId = login->GetAuthID();
    if (userLabelText) userLabelText->SetText(Localize::Translate(_userIdInfoKey, "USER_ID", ""));
    if (userIdText) userIdText->SetText(_userId);
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    // Without an identity the version reads "unknown" and the build number is empty, so the
    // translated line still gets a value for both of its parameters.
    const std::string version = identity ? identity->Version() : std::string("unknown");
    const std::string build = identity ? std::to_string(identity->BuildNumber()) : std::string();
    if (versionText) {
        versionText->SetText(Localize::Translate(
            _versionInfoKey, LocaParams({{"VERSION", version}, {"BUILD_NUMBER", build}})));
    }
}

void AdditionalInformationController::CopyUserIdToClipboard() {
    if (_userId.empty()) return;
    engine::ui::Clipboard::SetText(_userId);
    // The copy is already done at this point; without a running event bus only the message is
    // lost.
    if (auto* holder = RunningManager<events::EventBusScriptable>()) {
        holder->GetEventBus().DispatchEvent(
            FlyingTextEvent(Localize::Translate(kUserIdCopiedKey), {}), false);
    }
}

// Only what is wired from outside is registered. The manager references and _isOpen are left out
// because Awake and the open and close handlers set them.
REGISTER_TYPE(SettingsMenu, engine::Behaviour) {
    type.Field("loggedInCheck", &SettingsMenu::loggedInCheck, engine::Optional);
    type.Field("selectedLanguage", &SettingsMenu::selectedLanguage, engine::Optional);
    type.Field("selectedLanguageSprite", &SettingsMenu::selectedLanguageSprite, engine::Optional);
    type.Field("musicToggle", &SettingsMenu::musicToggle);
    type.Field("soundToggle", &SettingsMenu::soundToggle);
    type.Field("languagesSettings", &SettingsMenu::languagesSettings);
    type.Field("supportButton", &SettingsMenu::supportButton, engine::Optional);
    type.Method("ClickShowGdpr", &SettingsMenu::ClickShowGdpr);
    type.Method("ClickGameCenter", &SettingsMenu::ClickGameCenter);
}

REGISTER_TYPE(AdditionalInformationController, engine::Behaviour) {
    type.Field("userLabelText", &AdditionalInformationController::userLabelText);
    type.Field("userIdText", &AdditionalInformationController::userIdText);
    type.Field("versionText", &AdditionalInformationController::versionText);
    type.Field("_userIdInfoKey", &AdditionalInformationController::_userIdInfoKey,
               engine::Optional);
    type.Field("_versionInfoKey", &AdditionalInformationController::_versionInfoKey,
               engine::Optional);
    type.Method("CopyUserIdToClipboard", &AdditionalInformationController::CopyUserIdToClipboard);
}

}  // namespace game::uiflow
