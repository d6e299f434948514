#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "analytics/partners/game/helpshift_manager.h"
#include "engine/object/lazy.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::events {
class EventBusScriptable;
}
namespace pellwick::backend::login {
class ZemLogin;
}
namespace game::ui {
class UIStateMachine;
}

namespace game::uiflow {

/// Where players write for help: the support address of the build (a settings asset,
/// "UIFlow/SupportSettings").
class SupportSettings : public engine::Object {
public:
    /// The asset, or null (logged) while it is missing.
    static SupportSettings* Instance();

    std::string mailTarget;

private:
    REFLECT(SupportSettings);
};

/// The popup shown when the game cannot finish loading (`PopupLoadingIssue`): a retry that
/// reloads the game, and a help button that writes to support with a report of the failure.
/// It opens through the screen flow of the loading scene, so it works before "Main" exists. A
/// screen of the boot, beside the loading screen that opens it.
class LoadingIssuePopup : public engine::Behaviour {
public:
    /// The popup's layouts, chosen by name on its state machine.
    enum class UiStateName : int32_t {
        MinimalOfflineVersion = 0,
        OfflineVersion = 1,
        ErrorVersion = 2,
        HiddenErrorVersion = 3,
        ErrorVersionNoHelpshift = 4,
    };

    /// What the popup is opened with.
    struct OpenParam {
        UiStateName uiStateName = UiStateName::HiddenErrorVersion;
        std::string errorString;
        bool displayHelp = false;
        /// The server refused the player's sign-in: the popup says so, in place of blaming the
        /// connection.
        bool signInRefused = false;
    };

    /// The layout that tells of a refused sign-in, whatever the failure's layout.
    static constexpr const char* SIGN_IN_REFUSED_STATE = "SignInRefused";

    static constexpr const char* MAIL_SUBJECT = "Quorvane - Loading issue";
    /// The loading percentage and error a support conversation carries, while set: the support
    /// manager's own, which it reads as it opens.
    static inline std::optional<std::pair<float, std::string>>& helpshiftErrorInfos =
        HelpshiftManager::loadingIssueInfos;

    /// The support e-mail's body for the given facts ("unknown" stands for what is missing).
    static std::string MailBody(const std::string& version, const std::string& platform,
                                const std::string& playerId, const std::string& progression,
                                const std::string& error);
    /// Percent-encoded for a link: UTF-8, spaces and "+" as "%20".
    static std::string EscapeForUrl(const std::string& text);
    /// The "mailto:" link to the support address.
    static std::string MailLink(const std::string& address, const std::string& subject,
                                const std::string& body);

    void OnRetryClick();
    void OnHelpClick();
    const std::string& Error() const { return error; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(LoadingIssuePopup);

    void OnOpened(const Payload& payload);
    /// The game manager's support manager, found on first use once a game manager exists.
    HelpshiftManager* SupportManager();
    void OpenConversation(HelpshiftManager& support);
    void SendMail();

    engine::Ref<HelpshiftManager> _helpshiftManager;
    engine::Lazy<pellwick::backend::login::ZemLogin> _lazyZemLogin;
    std::string error;
    engine::Ref<ui::UIStateMachine> uiStateMachine;
    engine::Ref<engine::ui::Button> reloadGameButton;
    engine::Ref<engine::ui::Button> helpButton;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;
};

std::string NameOf(LoadingIssuePopup::UiStateName state);

}  // namespace game::uiflow
