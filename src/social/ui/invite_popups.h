#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class InputField;
class RawImage;
class Text;
}  // namespace engine::ui
namespace game {
class DynamicCharacterRenderer;
class GaugeRewardRoadElement;
}  // namespace game
namespace game::ui {
class GenericRewardGauge;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::social {

/// Adds a friend by the code typed in, or shares the player's add-friend link or code through
/// the share sheet, or imports the friends of the social network.
class InvitePlayerPopup : public engine::Behaviour {
public:
    static constexpr const char* SHARE_TITLE = "Come play with me on Quorvane";

    void OnAddFriend();
    void OnCopyDeepLink();
    void OnCopyCode();
    void OnFriendImport();
    void Share(const std::string& title, const std::string& subject, const std::string& link,
               const std::string& text);
    void OnShareDone() {}

    engine::Ref<engine::ui::InputField> addFriendUserId;
    engine::Ref<engine::ui::Button> addFriendButton;
    engine::Ref<engine::ui::Button> copyCodeButton;
    engine::Ref<engine::ui::Button> copyDeepLinkButton;
    engine::Ref<engine::ui::Button> importFriendsButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(InvitePlayerPopup);
};

/// Presents each new friend in turn, with their champ waving, one per tap, and closes with the
/// referral value gained while it was open.
class NewFriendPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* NEW_FRIEND_NAMES_FORMAT = "NEW_FRIEND_NAMES_FORMAT";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::NewFriendPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Routine DisplayNewFriendsRoutine();
    void OnTapToContinue();
    void DisplayProfile(const std::shared_ptr<QuorvaneSocialProfile>& profile);
    void SetUi(const std::shared_ptr<QuorvaneSocialProfile>& profile);
    const std::shared_ptr<QuorvaneSocialProfile>& ShownProfile() const { return _shown; }

    engine::Ref<engine::SceneObject> referralFriendObject;
    engine::Ref<engine::ui::Text> newFriendNamesText;
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<engine::ui::Button> tapToContinueButton;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string animationClip;
    engine::Ref<rewards::ResourceDisplayer> coachIconDisplay;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(NewFriendPopup);
    void ReleaseChamp();

    engine::Ref<DynamicCharacterRenderer> _dynamicCharacterRenderer;
    bool _tapToContinue = false;
    int32_t _snapshotReferralInventory = 0;
    std::shared_ptr<QuorvaneSocialProfile> _shown;
    engine::Routine _routine;
};

/// The referral gauge of the friend-invite popup: it advances to the number of friends the
/// player referred and pays every step passed, once.
class FriendReferralUISystem : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupFriendInvite; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnEndOfGaugeAnim(const std::vector<std::shared_ptr<GaugeRewardRoadElement>>& reached);

    engine::Ref<ui::GenericRewardGauge> referralGauge;

protected:
    void Start() override;
    void InitializeGauge();

private:
    REFLECT(FriendReferralUISystem);
    /// Grants the steps not paid yet, with the referral count they were reached at; true when
    /// there were steps.
    bool GrantPending();

    std::vector<std::shared_ptr<GaugeRewardRoadElement>> _pendingSteps;
    /// Whether an opening already set the gauge up, before `Start`.
    bool _gaugeInitialized = false;
    /// The referrals that the profile counts and the inventory does not hold yet.
    int32_t _unrecordedReferrals = 0;
};

/// The friend-invite popup's two share buttons: through the social network or the share
/// sheet, with the add-friend link.
class FriendShareButtons : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* SHARE_FACEBOOK_TITLE = "SHARE_FACEBOOK_TITLE";
    static constexpr const char* SHARE_FACEBOOK_DESC = "SHARE_FACEBOOK_DESC";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupFriendInvite; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnClickFacebookShare();
    void OnClickNativeShare();

    engine::Ref<engine::ui::Button> facebookShareButton;
    engine::Ref<engine::ui::Button> nativeShareButton;

private:
    REFLECT(FriendShareButtons);
    std::string Link() const;
};

/// The friends page's share button: copies the add-friend link and opens the share sheet.
class ShareLinkButton : public uiflow::UIFlowButton {
public:
    static constexpr const char* INVITE_TEXT = "FRIENDLIST_INVITE_LINK_TEXT";

    void OnPointerClick(const engine::ui::PointerEvent& event) override;
    void OnPressed();
    void Share(const std::string& title, const std::string& subject, const std::string& link,
               const std::string& text);
    void OnShareDone() {}

private:
    REFLECT(ShareLinkButton);
};

/// Shows some objects while the player's social network account is linked, others while not.
class FriendImportToggle : public engine::Behaviour {
public:
    void UpdateUI(bool connected);

    engine::Ref<uiflow::UIConfig> linkedConfig;
    std::vector<engine::Ref<engine::SceneObject>> connectionActiveObjects;
    std::vector<engine::Ref<engine::SceneObject>> connectionInactiveObjects;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(FriendImportToggle);
    void OnLinkedOpened(const uiflow::Payload& payload);
};

}  // namespace game::social
