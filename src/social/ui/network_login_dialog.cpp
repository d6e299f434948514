/*
 * Connects the network SDK's login request to a dialog in the scene. Show is installed as the
 * SDK's login prompt during static initialization; it instantiates the prefab and hands it the
 * SDK's callback. Both buttons lead to Answer, which takes the callback out, destroys the dialog
 * and then calls it. A dialog destroyed in another way still holds the callback, and OnDestroyed
 * answers none through it.
 */
#include "social/ui/network_login_dialog.h"

#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/input_field.h"
#include "ui/flow/localization/localize.h"

namespace game::social {

namespace {
constexpr const char* kRefusedTerm = "NETWORK_LOGIN_REFUSED";
}  // namespace

void NetworkLoginDialog::Show(
    std::vector<std::string> permissions, std::string refusal,
    std::function<void(std::optional<platform::SocialNetworkCredentials>)> answer) {
    (void)permissions;  // the dialog names the one permission the game asks for
    try {
        engine::SceneObject& dialog = engine::Addressables::Instantiate(Address);
        engine::SceneObject::DontDestroyOnLoad(dialog);
        if (auto* shown = dialog.GetComponent<NetworkLoginDialog>()) {
            // Moved only once the component is found: on the path below without one, the callback
            // is still here for the call at the end.
            shown->_answer = std::move(answer);
            if (shown->refusalText) {
                // The network's own words are not the player's language.
                shown->refusalText->SetText(uiflow::Localize::Translate(kRefusedTerm));
                shown->refusalText->GetSceneObject().SetActive(!refusal.empty());
            }
            if (shown->login) shown->login->Focus();
            return;
        }
        engine::Object::Destroy(&dialog);
        engine::Log::Error("The network's log-in dialog has no NetworkLoginDialog",
                           "NetworkLoginDialog");
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "NetworkLoginDialog");
    }
    answer(std::nullopt);
}

void NetworkLoginDialog::OnLogIn() {
    platform::SocialNetworkCredentials credentials;
    if (login) credentials.login = login->GetText();
    if (password) credentials.password = password->GetText();
    // With either field blank nothing is answered: the dialog stays open and keeps its callback
    // for the next press.
    if (credentials.login.empty() || credentials.password.empty()) return;
    // The fields let go of the password before the dialog goes.
    if (password) password->SetTextWithoutNotify({});
    Answer(std::move(credentials));
}

void NetworkLoginDialog::OnCancel() { Answer(std::nullopt); }

void NetworkLoginDialog::Answer(std::optional<platform::SocialNetworkCredentials> credentials) {
    auto answer = std::move(_answer);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // OnDestroyed would otherwise be able to answer a second time.
    _answer = nullptr;
    engine::Object::Destroy(&GetSceneObject());
    if (answer) answer(std::move(credentials));
}

void NetworkLoginDialog::OnDestroyed() {
    // Closed without an answer (a reload, the game quitting): the SDK hears a cancel.
    if (auto answer = std::move(_answer)) answer(std::nullopt);
}

namespace {
// The comma expression drops the result of the install call and yields true, so initializing this
// constant is what runs the call.
const bool kPromptInstalled =
    (platform::SocialNetwork::InstallLoginPrompt(&NetworkLoginDialog::Show), true);
}  // namespace

REGISTER_TYPE(NetworkLoginDialog, engine::Behaviour) {
    type.FullName("Game.Social.NetworkLoginDialog");
    type.Field("login", &NetworkLoginDialog::login);
    type.Field("password", &NetworkLoginDialog::password);
    type.Field("refusalText", &NetworkLoginDialog::refusalText, engine::Optional);
    type.Method("OnLogIn", &NetworkLoginDialog::OnLogIn);
    type.Method("OnCancel", &NetworkLoginDialog::OnCancel);
}

}  // namespace game::social
