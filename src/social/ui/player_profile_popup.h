#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/popups/small_popups.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
enum class CustomProfileTab : int32_t;
class DynamicCharacterRenderer;
class SkinDto;
}  // namespace game
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::permaboost {
class PermaBoostItemUI;
}

namespace game::social {

class FacebookNameDisplayer;

/// Opens the profile popup for a squad member: the profile without the remove button.
struct OpenFromSquadParam {
    std::shared_ptr<QuorvaneSocialProfile> profile;
};

/// One coach's public profile: name, trophies and league, power, the champ in its skin with its
/// favourite gadget, the favourite emoji, the coach icon, the collection counts and the
/// abilities. Opened without payload it shows the player's own profile with the rename button;
/// with a friend's profile it offers to remove the friend, unless the friend came from the
/// social network or from a squad.
class PlayerProfilePopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* REMOVE_FRIEND_CONFIRM_LOCA_KEY =
        "FRIENDLIST_CONFIRM_REMOVE_FRIEND";
    static constexpr const char* ABILITIES_LOCA_KEY = "PERMA_BOOST_POPUP_ABILITIES_TITLE";
    static constexpr const char* COACH_NAME_KEY = "{[COACH_NAME]}";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PlayerProfilePopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void SetPlayerProfileUI(std::shared_ptr<QuorvaneSocialProfile> profile, bool canRemove);
    void OnDeleteFriendClicked();
    void DeleteFriend();
    /// The skins counted as existing: available for players and shown, in catalogue order.
    static std::vector<std::shared_ptr<const SkinDto>> GetAllSkinsUnlockableAndVisibleSorted();
    uiflow::AnalyticsParams OnOpenAnalytics(const uiflow::Payload& payload);

    const std::shared_ptr<QuorvaneSocialProfile>& ShownProfile() const { return _playerProfile; }
    bool RemoveButtonShown() const;

    engine::Ref<engine::ui::Text> playerNameHandler;
    engine::Ref<engine::ui::Text> trophyCountText;
    engine::Ref<engine::ui::Image> leagueIcon;
    engine::Ref<engine::ui::Text> powerCountText;
    engine::Ref<rewards::ResourceDisplayer> coachIconDisplayer;
    engine::Ref<rewards::ResourceDisplayer> mojiDisplayer;
    engine::Ref<FacebookNameDisplayer> facebookNameDisplayer;
    engine::Ref<engine::ui::Text> shapesOwnedText;
    engine::Ref<engine::ui::Text> mojisOwnedText;
    engine::Ref<engine::ui::Text> gadgetsOwnedText;
    engine::Ref<engine::ui::Text> permaBoostTitle;
    engine::Ref<engine::Transform> permaBoostRoot;
    engine::Ref<permaboost::PermaBoostItemUI> permaBoostItemUIPrefab;
    engine::Ref<engine::ui::Button> editNameButton;
    engine::Ref<engine::ui::Button> editCoachIconButton;
    engine::Ref<engine::ui::Button> editGadgetButton;
    engine::Ref<engine::ui::Button> editMojiButton;
    std::string champCryingSprite;
    std::vector<engine::Ref<engine::SceneObject>> playerOnlyObjects;
    std::vector<engine::Ref<engine::SceneObject>> friendOnlyObjects;
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<engine::ui::Button> deleteFriendButton;
    engine::Ref<engine::SceneObject> deleteFriendObject;
    engine::Ref<engine::ui::RectTransform> popupSmallSize;
    engine::Ref<engine::ui::RectTransform> popupBigSize;
    engine::Ref<engine::ui::RectTransform> popUpHolder;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PlayerProfilePopup);

    void OpenCustomName();
    void OpenCustomProfile(CustomProfileTab tab);
    void ShowChamp(const QuorvaneSocialProfile& profile);
    void ReleaseChamp();
    void ShowAbilities(const QuorvaneSocialProfile& profile);

    engine::Ref<DynamicCharacterRenderer> _dynamicCharacterRenderer;
    std::string _currentlyDisplayedFriendProfile;
    std::map<std::string, engine::Ref<permaboost::PermaBoostItemUI>> _permaBoostItemUis;
    std::shared_ptr<QuorvaneSocialProfile> _playerProfile;
    uiflow::ConfirmationPopupOpenParam _confirmationPopupOpenParam;
    std::map<std::string, std::string> _confirmationLocaTag;
    bool _removeShown = false;
};

/// The home page's profile button: the player's coach icon, with a spinner until the profile
/// has one. It shows the icon again whenever the profile popup closes.
class PlayerProfileHomeButton : public uiflow::UIFlowComponent {
public:
    void OnOpen() override;
    void OnClose() override;
    void UpdateProfileImage(const uiflow::Payload& payload = {});

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::SceneObject> _loadingObject;

protected:
    void OnDestroy() override;

private:
    REFLECT(PlayerProfileHomeButton);
    void OnProfileApplied();

    std::shared_ptr<QuorvaneSocialProfile> _userProfile;
    bool _waitingForProfile = false;
};

}  // namespace game::social
