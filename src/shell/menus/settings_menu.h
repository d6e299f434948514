#pragma once

#include <string>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

class HelpshiftManager;

namespace game {
class ThirdPartyLoginManager;
}

namespace game::uiflow {

class LanguageSettingsManager;
class SoundManager;

/// The settings popup (`PopupSettings`): the music and sound switches, the language, support,
/// privacy and the linked-account mark. The switches show the sound manager's mute states when
/// the popup is made; each change flips the stored state.
class SettingsMenu : public engine::Behaviour {
public:
    /// Bound to the privacy button: the consent popup, located "settings".
    void ClickShowGdpr();
    /// Bound to the platform's games-service button: nothing on a desktop.
    void ClickGameCenter() {}
    /// Shows the linked-account mark while open.
    void OnCheckLoggedIn();
    bool IsOpen() const { return _isOpen; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SettingsMenu);

    void OnMusicToggle(bool on);
    void OnSoundToggle(bool on);
    void OnLanguageClick();
    void OnSupportClick();
    void OnOpened(const Payload& payload);
    void OnClosed(const Payload& payload);

    engine::Ref<engine::SceneObject> loggedInCheck;
    engine::Ref<engine::ui::Text> selectedLanguage;
    engine::Ref<engine::ui::Image> selectedLanguageSprite;
    engine::Ref<engine::ui::Toggle> musicToggle;
    engine::Ref<engine::ui::Toggle> soundToggle;
    engine::Ref<engine::ui::Button> languagesSettings;
    engine::Ref<engine::ui::Button> supportButton;
    engine::Lazy<LanguageSettingsManager> _lazyLanguageSettingsManager;
    engine::Lazy<HelpshiftManager> _lazyHelpshiftManager;
    engine::Lazy<ThirdPartyLoginManager> _lazyThirdPartyLoginManager;
    bool _isOpen = false;
    engine::Ref<SoundManager> _soundManager;
};

/// The settings popup's corner with the player's id (copyable) and the game's version.
class AdditionalInformationController : public engine::Behaviour {
public:
    /// Puts the id on the clipboard and says so in a flying message; without an id (no login
    /// service) it leaves the clipboard as it was.
    void CopyUserIdToClipboard();
    const std::string& UserId() const { return _userId; }

protected:
    void Start() override;

private:
    REFLECT(AdditionalInformationController);

    engine::Ref<engine::ui::Text> userLabelText;
    engine::Ref<engine::ui::Text> userIdText;
    engine::Ref<engine::ui::Text> versionText;
    std::string _userIdInfoKey = "USER_ID_INFO";
    std::string _versionInfoKey = "VERSION_INFO";
    std::string _userId;
};

}  // namespace game::uiflow
