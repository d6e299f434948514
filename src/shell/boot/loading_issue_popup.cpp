/*
 * Runs the loading issue popup from its opening to either way out. The open payload picks a layout
 * and stores the error text; retry dispatches a reload event on the bus; help opens a support
 * conversation or, when the support manager is absent or not started, a prefilled e-mail. Both
 * help paths report the loading progress and the stored error, then record an analytics event if
 * that manager is running.
 */
#include "shell/boot/loading_issue_popup.h"

#include <fmt/format.h>

#include "analytics/partners/game/helpshift_manager.h"
#include "backend/login/zem_login.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "services/app_id/app_checker.h"
#include "services/app_id/application_id.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "shell/boot/game_loading.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::uiflow {
namespace {

constexpr const char* kUnknown = "unknown";
/// The running platform as support reads it.
constexpr const char* kPlatform = "Linux";

// Returns the first match among the roots of the loaded scenes, or null when none holds a loading
// screen, which callers have to handle.
GameLoading* FindGameLoading() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* found = root->GetComponentInChildren<GameLoading>(true)) return found;
        }
    }
    return nullptr;
}

CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

}  // namespace

SupportSettings* SupportSettings::Instance() {
    return pellwick::services::ConfigGetter::Kept<SupportSettings>("UIFlow", "SupportSettings");
}

// The registered enum names double as state names for the popup's state machine: `ErrorVersion`
// (2) becomes "ErrorVersion". Changing a string in the registration below therefore changes which
// layout is requested.
std::string NameOf(LoadingIssuePopup::UiStateName state) {
    return std::string(
        engine::TypeOf<LoadingIssuePopup::UiStateName>().EnumNameOf(static_cast<int64_t>(state)));
}

void LoadingIssuePopup::Awake() {
    // The lookup is put off until the first `Get`, in `SendMail`, so the popup can wake before the
    // login service is available.
    _lazyZemLogin = engine::Lazy<pellwick::backend::login::ZemLogin>([] {
        return pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::backend::login::ZemLogin>(true);
    });
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::PopupLoadingIssue,
                               CallbackDelegate(this, &LoadingIssuePopup::OnOpened));
}

void LoadingIssuePopup::Start() {
    if (reloadGameButton) reloadGameButton->onClick.Add(this, &LoadingIssuePopup::OnRetryClick);
    if (helpButton) helpButton->onClick.Add(this, &LoadingIssuePopup::OnHelpClick);
    // Support must work although the game did not finish loading, which would have started it.
    if (HelpshiftManager* support = SupportManager(); support && !support->IsStarted())
        support->DoStart();
}

// Only a successful lookup is kept. While there is no game manager, or it has no support manager
// yet, each call searches again, so an early null does not stick.
HelpshiftManager* LoadingIssuePopup::SupportManager() {
    if (_helpshiftManager) return _helpshiftManager.Get();
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return nullptr;
    _helpshiftManager = gameManager->GetManager<HelpshiftManager>();
    return _helpshiftManager.Get();
}

void LoadingIssuePopup::OnDestroy() {
    // State, popup id and method must match those given in `Awake`, or the listener would stay
    // registered for a destroyed popup.
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::PopupLoadingIssue,
                                  CallbackDelegate(this, &LoadingIssuePopup::OnOpened));
    if (reloadGameButton) reloadGameButton->onClick.Remove(this, &LoadingIssuePopup::OnRetryClick);
    if (helpButton) helpButton->onClick.Remove(this, &LoadingIssuePopup::OnHelpClick);
}

void LoadingIssuePopup::OnOpened(const Payload& payload) {
    // Opening without an `OpenParam` is allowed: it selects the offline layout and leaves the help
    // button and `error` as they were.
    if (!payload.Is<OpenParam>()) {
        if (uiStateMachine) uiStateMachine->SetState(NameOf(UiStateName::OfflineVersion));
        return;
    }
    const OpenParam& param = payload.As<OpenParam>();
    if (uiStateMachine) {
        // A refused sign-in overrides the requested layout. With `ErrorVersion` and
        // `signInRefused` both set, the state is "SignInRefused", which has no enum value.
        uiStateMachine->SetState(param.signInRefused ? std::string(SIGN_IN_REFUSED_STATE)
                                                     : NameOf(param.uiStateName));
    }
    if (helpButton) helpButton->GetSceneObject().SetActive(param.displayHelp);
    error = param.errorString;
}

void LoadingIssuePopup::OnRetryClick() {
    // The report lives in a static of the support manager and would outlive this popup, so it is
    // cleared before the reload; a later conversation then does not carry this failure.
    helpshiftErrorInfos.reset();
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().DispatchEvent(ReloadGameButtonClickEvent{});
}

void LoadingIssuePopup::OnHelpClick() {
    HelpshiftManager* support = SupportManager();
    if (support && support->IsStarted()) {
        OpenConversation(*support);
    } else {
        SendMail();
    }
}

void LoadingIssuePopup::OpenConversation(HelpshiftManager& support) {
    const GameLoading* loading = FindGameLoading();
    // Whole percent, truncated: a progress of 0.756 gives 75. The value -1 marks that no loading
    // screen was found.
    const float percentage =
        loading ? static_cast<float>(loading->CurrentProgressPercentage()) : -1.0f;
    // Has to be set before the conversation is shown, because the support manager reads it while
    // opening.
    helpshiftErrorInfos = std::make_pair(percentage, error);
    support.ShowHelpshiftConversation();
    if (CustomAnalyticsManager* catalogue = Catalogue()) catalogue->OnSupportOpenFromLoading();
}

// The percent sign belongs to the format, so progression is passed without it: "75" gives "75%",
// and a missing loading screen gives "unknown%". The error block is left out when `error` is
// empty.
std::string LoadingIssuePopup::MailBody(const std::string& version, const std::string& platform,
                                        const std::string& playerId, const std::string& progression,
                                        const std::string& error) {
    std::string body =
        "\n-------------------------------------------------------------------\n"
        "Add any additional infos above the line\n\nLoading issue:\n\tApp Version: ";
    body += version;
    body += "\n";
    body += fmt::format("\tPlatform: {0}\n", platform);
    body += "\tPlayerId: " + playerId + "\n";
    body += fmt::format("\tProgression: {0}%", progression);
    if (!error.empty()) body += "\n\nError found:\n\n" + error;
    return body;
}

std::string LoadingIssuePopup::EscapeForUrl(const std::string& text) {
    std::string escaped;
    // Bytes are taken as unsigned because `std::isalnum` is undefined for negative values other
    // than EOF. Each byte of a multi-byte character is escaped separately: "é", the bytes C3 A9,
    // becomes "%C3%A9".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            // A space is "+" in form encoding; links want "%20" for it, as for "+" itself.
            escaped += fmt::format("%{:02X}", c);
        }
    }
    return escaped;
}

// Escaping keeps the subject and body inside their own fields: an "&" in the text becomes "%26"
// instead of starting a new field, and a line break becomes "%0A". The address is inserted as
// given.
std::string LoadingIssuePopup::MailLink(const std::string& address, const std::string& subject,
                                        const std::string& body) {
    return "mailto:" + address + "?subject=" + EscapeForUrl(subject) +
           "&body=" + EscapeForUrl(body);
}

// Each fact is fetched on its own and has its own fallback, so a mail can be composed however
// little of the game has started. A missing settings asset leaves the recipient empty.
void LoadingIssuePopup::SendMail() {
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    const std::string version =
        identity ? fmt::format("{0} ({1})", identity->Version(), identity->BuildNumber())
                 : std::string(kUnknown);
    const auto* login = _lazyZemLogin.Get();
    const std::string playerId = login ? login->GetAuthID() : std::string(kUnknown);
    const GameLoading* loading = FindGameLoading();
    const std::string progression =
        loading ? std::to_string(loading->CurrentProgressPercentage()) : std::string(kUnknown);
    const SupportSettings* support = SupportSettings::Instance();
    const std::string body = MailBody(version, kPlatform, playerId, progression, error);
    pellwick::app_checker::AppChecker::OpenURL(
        MailLink(support ? support->mailTarget : std::string(), MAIL_SUBJECT, body));
    if (CustomAnalyticsManager* catalogue = Catalogue()) catalogue->OnMailSupportOpenFromLoading();
}

REGISTER_TYPE(SupportSettings, engine::Object) {
    type.Field("mailTarget", &SupportSettings::mailTarget);
}

REGISTER_TYPE(LoadingIssuePopup::UiStateName) {
    using State = LoadingIssuePopup::UiStateName;
    type.Value("MinimalOfflineVersion", State::MinimalOfflineVersion);
    type.Value("OfflineVersion", State::OfflineVersion);
    type.Value("ErrorVersion", State::ErrorVersion);
    type.Value("HiddenErrorVersion", State::HiddenErrorVersion);
    type.Value("ErrorVersionNoHelpshift", State::ErrorVersionNoHelpshift);
}

REGISTER_TYPE(LoadingIssuePopup, engine::Behaviour) {
    // The code above only reads these four references, so their values come in through this
    // registration; each use tests for an empty one.
    type.Field("uiStateMachine", &LoadingIssuePopup::uiStateMachine);
    type.Field("reloadGameButton", &LoadingIssuePopup::reloadGameButton);
    type.Field("helpButton", &LoadingIssuePopup::helpButton);
    type.Field("eventBusScriptable", &LoadingIssuePopup::eventBusScriptable);
    type.Method("OnRetryClick", &LoadingIssuePopup::OnRetryClick);
    type.Method("OnHelpClick", &LoadingIssuePopup::OnHelpClick);
}

}  // namespace game::uiflow
