#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "social/package/auth_module.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class RedDotUI;
}

namespace game::social {

class FriendListManager;
class FriendReferralManager;

/// A row's online mark: one object while the followed user is online, another while not. It
/// asks the friend list to follow the user's presence and shows each change as it comes.
class OnlineFlag : public engine::Behaviour {
public:
    void Init(const std::string& userId, bool isOnline);
    void SetOnlineStatus(bool isOnline);
    const std::string& UserId() const { return _userId; }

    engine::Ref<engine::SceneObject> onlineContainer;
    engine::Ref<engine::SceneObject> offlineContainer;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(OnlineFlag);
    void OnFriendPresenceUpdated(const std::string& userId, bool isOnline);

    engine::Ref<FriendListManager> _listening;
    std::string _userId;
};

/// A light coloured by the player's own connection to the game server.
class OnlineStatus : public engine::Behaviour {
public:
    void OnConnectionStatusChanged(pellwick::social::AAuthModule::ConnectionStatus status);

    engine::Ref<engine::ui::Image> statusImage;
    engine::render::Color onlineColor{0.3f, 0.85f, 0.39f, 1};
    engine::render::Color offlineColor{0.6f, 0.62f, 0.7f, 1};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(OnlineStatus);
};

/// The line with a coach's name on the social network, shown only while the player's own
/// account is linked to it.
class FacebookNameDisplayer : public engine::Behaviour {
public:
    void Setup(const std::string& facebookName);

    engine::Ref<engine::ui::Text> facebookNameText;

private:
    REFLECT(FacebookNameDisplayer);
};

/// The home page's friends button: a badge while new friends wait to be seen, and a golden
/// look while a referral reward waits. Opening the friends page and closing it clears both.
class FriendListButton : public uiflow::UIButton {
public:
    void TriggerNewFriend();
    void TriggerNewReferral();
    void ClearDots();
    void ClearDots(const uiflow::Payload& payload);

    engine::Ref<RedDotUI> friendsRedDot;
    engine::Ref<engine::ui::Image> buttonBackground;
    std::string defaultBackgroundSprite;
    std::string referralBackgroundSprite;
    engine::Ref<engine::SceneObject> referralShiny;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(FriendListButton);
    void OnFriendRewardRedDot(FriendRewardRedDotEvent& event);
};

}  // namespace game::social
