#pragma once

#include <functional>
#include <optional>

#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "platform/social_network.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace game::social {

/// The social network's log-in dialog as the desktop shows it for the network's SDK: the
/// player's login and password, sent to the network only; the game never keeps them. It answers
/// the SDK once, with what was typed or with none when the player closes it, and then goes.
class NetworkLoginDialog : public engine::Behaviour {
public:
    static constexpr const char* Address = "social/network_login_dialog";

    /// Puts the dialog on screen above everything, with the network's refusal of the last try
    /// when there is one; without its prefab, answers none at once.
    static void Show(std::vector<std::string> permissions, std::string refusal,
                     std::function<void(std::optional<platform::SocialNetworkCredentials>)> answer);

    void OnLogIn();
    void OnCancel();

    engine::Ref<engine::ui::InputField> login;
    engine::Ref<engine::ui::InputField> password;
    /// Shows the network's refusal of the last try.
    engine::Ref<engine::ui::Text> refusalText;

protected:
    void OnDestroyed() override;

private:
    REFLECT(NetworkLoginDialog);
    void Answer(std::optional<platform::SocialNetworkCredentials> credentials);

    std::function<void(std::optional<platform::SocialNetworkCredentials>)> _answer;
};

}  // namespace game::social
