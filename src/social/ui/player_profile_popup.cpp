/*
 * Fills the profile popup from a QuorvaneSocialProfile and keeps the home button's icon up to
 * date. OnOpen picks the profile from the payload; SetPlayerProfileUI spreads it over the widgets
 * and remembers it, with its user id, for later clicks on edit and delete. The champ is drawn by a
 * renderer from DynamicCharacterManager, disposed before another is taken, on close and on
 * destruction. Deleting passes through the confirmation popup, whose action calls DeleteFriend.
 * The home button refreshes when it opens, when this popup closes and, if the icon was still
 * empty, when the profile is applied.
 */
#include "social/ui/player_profile_popup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/screens/custom_profile_popup.h"
#include "collection/skins/skin_service.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/perma_boost_inventory.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/screens/perma_boost_screens.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "rewards/displayer/resource_displayer.h"
#include "social/game/friend_list_manager.h"
#include "social/sync/social_profile_synchronizer.h"
#include "social/ui/friend_widgets.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

using screens::SetActive;
using uiflow::UIFlowManager;

namespace {

void SetAllActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) SetActive(object, active);
}

// A missing or empty id clears the displayer, so a popup reused for another profile does not keep
// the previous one's icon.
void ShowResource(rewards::ResourceDisplayer* displayer, const std::optional<std::string>& id) {
    if (!displayer) return;
    if (!id || id->empty()) {
        displayer->Clear();
        return;
    }
    displayer->Set(*id, 1);
}

// Owned 3 of 12 gives "3 / 12".
std::string Count(int32_t owned, size_t total) { return fmt::format("{} / {}", owned, total); }

}  // namespace

void PlayerProfilePopup::Awake() {
    AUIFlowBehaviour::Awake();
    _confirmationPopupOpenParam.headerSprite = champCryingSprite;
    // The action holds a Ref instead of a bare this and tests it, because the confirmation popup
    // may call it after this popup is gone.
    _confirmationPopupOpenParam.confirmationAction = [self =
                                                          engine::Ref<PlayerProfilePopup>(this)] {
        if (self) self->DeleteFriend();
    };
    // Creates the tag's entry with an empty name; OnDeleteFriendClicked fills in the real one
    // before each translation.
    _confirmationLocaTag[COACH_NAME_KEY] = "";
    if (deleteFriendButton)
        deleteFriendButton->onClick.Add(this, &PlayerProfilePopup::OnDeleteFriendClicked);
    if (editNameButton) editNameButton->onClick.Add(this, &PlayerProfilePopup::OpenCustomName);
    // The three profile buttons share one handler and differ only in the tab they ask for, so each
    // adds a lambda under its own key instead of a method.
    if (editCoachIconButton)
        editCoachIconButton->onClick.Add(
            this, "coach icon", [this] { OpenCustomProfile(CustomProfileTab::CoachIcon); });
    if (editMojiButton)
        editMojiButton->onClick.Add(this, "moji",
                                    [this] { OpenCustomProfile(CustomProfileTab::Moji); });
    if (editGadgetButton)
        editGadgetButton->onClick.Add(this, "gadget",
                                      [this] { OpenCustomProfile(CustomProfileTab::Gadget); });
    UIFlowManager::AddCustomAnalyticsMethod(
        UIFlowManager::State::Open, Id(),
        uiflow::AddAnalyticsDelegate(this, &PlayerProfilePopup::OnOpenAnalytics));
}

void PlayerProfilePopup::OnDestroy() {
    // The delegate is built again from the same object and method, with the same state and id as
    // in Awake; keep the two calls matching, or the registration outlives the popup.
    UIFlowManager::RemoveCustomAnalyticsMethod(
        UIFlowManager::State::Open, Id(),
        uiflow::AddAnalyticsDelegate(this, &PlayerProfilePopup::OnOpenAnalytics));
    ReleaseChamp();
    AUIFlowBehaviour::OnDestroy();
}

// Three ways to open: a squad parameter shows its profile without the remove button, a shared
// profile allows removal, and any other payload shows the player's own profile.
void PlayerProfilePopup::OnOpen(const uiflow::Payload& payload) {
    if (const auto* squad = payload.TryAs<OpenFromSquadParam>()) {
        SetPlayerProfileUI(squad->profile, false);
        return;
    }
    if (auto shown = payload.TryShare<QuorvaneSocialProfile>()) {
        SetPlayerProfileUI(std::move(shown), true);
        return;
    }
    if (auto* synchronizer = RunningManager<SocialProfileSynchronizer>()) {
        // The call needs a string to work on, but its content is not read here. It comes before
        // the player's profile is fetched for display.
        std::string unused;
        synchronizer->HandleCustomerSupportNotification(unused);
    }
    SetPlayerProfileUI(screens::PlayerProfile(), true);
}

// The renderer is given up while the popup is closed; the next opening gets a new one through
// ShowChamp.
void PlayerProfilePopup::OnClose(const uiflow::Payload&) {
    StopRoutines();
    ReleaseChamp();
}

bool PlayerProfilePopup::RemoveButtonShown() const { return _removeShown; }

void PlayerProfilePopup::SetPlayerProfileUI(std::shared_ptr<QuorvaneSocialProfile> profile,
                                            bool canRemove) {
    // Without a profile the popup keeps what it showed before, including the user id that
    // DeleteFriend uses.
    if (!profile) return;
    const bool isPlayer = profile->isPlayer();
    SetAllActive(playerOnlyObjects, isPlayer);
    _playerProfile = profile;
    SetAllActive(friendOnlyObjects, !isPlayer);

    auto* friends = RunningManager<FriendListManager>();
    // Counts as a network friend only while the player's own account is connected: with a network
    // name on the profile but no connection, this is false.
    const bool facebookFriend =
        friends && friends->IsFBConnected() && !screens::Text(profile->facebookName).empty();
    // The caller's permission is not enough. The player's own profile never gets the button, even
    // though OnOpen passes true for it, and neither does a friend who comes from the social
    // network.
    _removeShown = canRemove && !isPlayer && !facebookFriend;
    // The remove button needs the taller layout, so position and size are copied from one of two
    // template rects. If the chosen template is not set, the holder keeps its present rect.
    const engine::ui::RectTransform* size =
        _removeShown ? popupBigSize.Get() : popupSmallSize.Get();
    if (popUpHolder && size) {
        popUpHolder->SetAnchoredPosition(size->AnchoredPosition());
        popUpHolder->SetSizeDelta(size->SizeDelta());
    }
    SetActive(deleteFriendObject, _removeShown);

    // DeleteFriend sends this id, so it has to change together with the profile on screen.
    _currentlyDisplayedFriendProfile = screens::Text(profile->userId);
    screens::ShowCoachName(playerNameHandler.Get(), screens::Text(profile->userName),
                           profile->isVip);
    if (facebookNameDisplayer) facebookNameDisplayer->Setup(screens::Text(profile->facebookName));

    if (trophyCountText) trophyCountText->SetText(std::to_string(profile->trophies));
    if (leagueIcon) {
        // The league follows from the shown profile's trophies, not from the player's. Without a
        // road, a league or a sprite name the icon keeps its current sprite.
        auto* road = RunningManager<TrophyRoadManager>();
        if (const LeaguePtr league =
                road ? road->GetLeagueFromTrophies(profile->trophies) : nullptr) {
            const std::string sprite = ResourceSpriteName(league->SpriteId());
            if (!sprite.empty()) leagueIcon->SetSprite(sprite);
        }
    }
    if (powerCountText) powerCountText->SetText(std::to_string(profile->power));

    // In this count and the two below, the owned number comes from the profile and the total from
    // this client's own lists. A service that is not there gives a total of 0, so 5 owned reads "5
    // / 0".
    if (shapesOwnedText)
        shapesOwnedText->SetText(
            Count(profile->ownedShapes, GetAllSkinsUnlockableAndVisibleSorted().size()));
    if (mojisOwnedText) {
        auto* emojis = emoji::EmojiInventoryManager::Instance();
        mojisOwnedText->SetText(
            Count(profile->ownedMojis, emojis ? emojis->GetAllVisible().size() : 0));
    }
    if (gadgetsOwnedText) {
        auto* gadgets = RunningManager<EquipmentManager>();
        gadgetsOwnedText->SetText(
            Count(profile->ownedGadgets, gadgets ? gadgets->GetAll().size() : 0));
    }
    ShowChamp(*profile);
    ShowResource(mojiDisplayer.Get(), profile->favoriteMoji);
    ShowResource(coachIconDisplayer.Get(), screens::CoachIcon(profile->icon));
    ShowAbilities(*profile);
}

// Collects the skins available for players whose show requirement is met, in the order AllSkins
// gives them. The popup uses the size of the list as the total of shapes. Without a skin service
// the list is empty.
std::vector<std::shared_ptr<const SkinDto>>
PlayerProfilePopup::GetAllSkinsUnlockableAndVisibleSorted() {
    std::vector<std::shared_ptr<const SkinDto>> shown;
    SkinService* skins = SkinService::Instance();
    if (!skins) return shown;
    const auto requirements = gamedata::RequirementsFactory::Current();
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin || !skin->AvailableForPlayers()) continue;
        const std::string& show = skin->ShowRequirementId();
        // A skin is dropped only when it names a show requirement and that requirement fails. With
        // no requirement, or no requirements factory to ask, it still counts.
        if (!show.empty() && requirements && !requirements->IsValid(show)) continue;
        shown.push_back(skin);
    }
    return shown;
}

// Releases the old view before anything else, so an early return leaves the image empty instead of
// showing the previous profile's champ.
void PlayerProfilePopup::ShowChamp(const QuorvaneSocialProfile& profile) {
    ReleaseChamp();
    auto* champs = RunningManager<DynamicCharacterManager>();
    if (!champs || !champRawImage) return;
    DynamicCharacterRendererParam param;
    // A profile without a skin id leaves the parameter's default skin, and likewise for the gadget
    // below when there is no favorite or its id is not found.
    if (SkinService* skins = SkinService::Instance(); skins && profile.skinId)
        param.skin = skins->GetSkin(*profile.skinId);
    if (auto* gadgets = RunningManager<EquipmentManager>(); gadgets && profile.favoriteGadget) {
        std::shared_ptr<Equipment> gadget;
        if (gadgets->TryGetEquipmentByStringId(*profile.favoriteGadget, gadget))
            param.equipment = gadget;
    }
    // The render texture gets the size of the image's rect, rounded to whole pixels: 255.6 by
    // 300.2 becomes 256 by 300.
    const glm::vec2 size = champRawImage->GetRectTransform().Size();
    param.width = int32_t(std::lround(size.x));
    param.height = int32_t(std::lround(size.y));
    param.idleType = IdleType::NONE;
    DynamicCharacterRenderer& view = champs->Get(param);
    // Kept so that ReleaseChamp can dispose this same view later.
    _dynamicCharacterRenderer = engine::Ref<DynamicCharacterRenderer>(&view);
    champRawImage->SetTexture(view.RenderTexture());
}

// Takes the texture off the image before disposing the view it came from, so the image is not left
// with a texture of a disposed renderer. A second call finds an empty reference and disposes
// nothing.
void PlayerProfilePopup::ReleaseChamp() {
    if (champRawImage) champRawImage->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _dynamicCharacterRenderer.Get()) view->Dispose();
    _dynamicCharacterRenderer = {};
}

// Lists every ability in the player's inventory data and marks which of them the shown profile
// owns. Without the prefab or the inventory, both the list and the title stay as they were.
void PlayerProfilePopup::ShowAbilities(const QuorvaneSocialProfile& profile) {
    if (!permaBoostItemUIPrefab) return;
    const auto inventory = permaboost::PlayerPermaBoostInventory();
    if (!inventory) return;
    const auto& all = inventory->AllPermaBoostItemData();
    int32_t listed = 0;
    for (const auto& [resourceId, ability] : all) {
        // The map keeps one view per resource id, and operator[] adds an empty one on first sight.
        // Later openings find the view and only initialize it again, so the list does not grow
        // with each profile.
        engine::Ref<permaboost::PermaBoostItemUI>& view = _permaBoostItemUis[resourceId];
        if (!view) {
            // Without a root of their own, the items hang directly under the popup.
            engine::Transform* parent = permaBoostRoot ? permaBoostRoot.Get() : &GetTransform();
            auto& copy =
                engine::SceneObject::Instantiate(permaBoostItemUIPrefab->GetSceneObject(), parent);
            copy.SetName(resourceId);
            // A copy takes over the template's active state, so it is switched on in case the
            // template is kept hidden.
            copy.SetActive(true);
            view = engine::Ref<permaboost::PermaBoostItemUI>(
                copy.GetComponent<permaboost::PermaBoostItemUI>());
        }
        const bool owned = std::find(profile.abilities.begin(), profile.abilities.end(),
                                     resourceId) != profile.abilities.end();
        if (view) view->Init(ability, !owned, nullptr);
        // The title counts what the shown coach has, not what the player has.
        if (owned) ++listed;
    }
    if (permaBoostTitle) {
        // With 4 of 20 abilities owned, the translated label is followed by "(4/20)".
        permaBoostTitle->SetText(fmt::format(
            "{} ({}/{})", uiflow::Localize::Translate(ABILITIES_LOCA_KEY), listed, all.size()));
    }
}

void PlayerProfilePopup::OnDeleteFriendClicked() {
    if (!_playerProfile) return;
    // The name is the coach's own text, so the noparse tags ask the text renderer to show markup
    // in it as plain characters. It must be set before the question is translated, since the
    // translation reads the tag map.
    _confirmationLocaTag[COACH_NAME_KEY] =
        "<noparse>" + screens::Text(_playerProfile->userName) + "</noparse>";
    _confirmationPopupOpenParam.headerSprite = champCryingSprite;
    _confirmationPopupOpenParam.question =
        uiflow::Localize::TranslateWithTags(REMOVE_FRIEND_CONFIRM_LOCA_KEY, &_confirmationLocaTag);
    UIFlowManager::OpenElement(uiflow::UIIds::ConfirmationPopup,
                               uiflow::Payload::Of(_confirmationPopupOpenParam),
                               uiflow::OpenType::DEFAULT);
}

// Runs when the player confirms. The popup closes without waiting for the deletion to finish, and
// the outcome is not looked at here.
void PlayerProfilePopup::DeleteFriend() {
    if (auto* friends = RunningManager<FriendListManager>())
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            friends->TryDeleteFriend(_currentlyDisplayedFriendProfile));
    UIFlowManager::CloseElement(Id());
}

void PlayerProfilePopup::OpenCustomName() {
    // Shares the profile object itself, the one this popup holds in _playerProfile.
    UIFlowManager::OpenElement(uiflow::UIIds::CustomNamePopup,
                               uiflow::Payload::Share(_playerProfile), uiflow::OpenType::DEFAULT);
}

void PlayerProfilePopup::OpenCustomProfile(CustomProfileTab tab) {
    UIFlowManager::OpenElement(
        uiflow::UIIds::PopUpCustomProfile,
        uiflow::Payload::Of(CustomProfilePopupOpenParam{_playerProfile, tab}),
        uiflow::OpenType::DEFAULT);
}

// Describes the page from the same payload kinds as OnOpen, with the player's own profile as the
// default. It works from the payload and not from _playerProfile, so it does not depend on the
// popup having been filled first.
uiflow::AnalyticsParams PlayerProfilePopup::OnOpenAnalytics(const uiflow::Payload& payload) {
    std::shared_ptr<QuorvaneSocialProfile> own = screens::PlayerProfile();
    // A plain pointer is enough: own keeps the player's profile alive to the end of the method,
    // and the payload holds the others.
    const QuorvaneSocialProfile* shown = own.get();
    if (const auto* squad = payload.TryAs<OpenFromSquadParam>()) shown = squad->profile.get();
    if (const auto* profile = payload.TryAs<QuorvaneSocialProfile>()) shown = profile;
    auto params = std::make_shared<uiflow::AnalyticsMap>();
    // With no profile to describe, for example a squad parameter with a null one, the event gets
    // an empty map and not a null pointer.
    if (!shown) return params;
    auto* friends = RunningManager<FriendListManager>();
    // Without an own profile the id is empty, and the comparisons below still work. With 1200
    // trophies of the player's own against 1500 shown, has_more_trophies is true; equal counts
    // give false.
    const std::string ownId = own ? screens::Text(own->userId) : std::string();
    (*params)["coach_icon"] = screens::Text(shown->icon);
    (*params)["page_username"] = screens::Text(shown->userName);
    (*params)["page_social_id"] = screens::Text(shown->userId);
    (*params)["page_trophy_count"] = shown->trophies;
    (*params)["is_self_page"] = screens::Text(shown->userId) == ownId;
    (*params)["has_more_trophies"] = own && own->trophies < shown->trophies;
    (*params)["social_id"] = ownId;
    (*params)["friends_count"] = friends ? friends->NumberOfFriends() : 0;
    (*params)["new_invitees_count"] = own ? own->referredFriendsCount : 0;
    (*params)["fb_connected"] = friends && friends->IsFBConnected();
    return params;
}

// ---- PlayerProfileHomeButton ---------------------------------------------------------------

void PlayerProfileHomeButton::OnOpen() {
    UIFlowComponent::OnOpen();
    UpdateProfileImage();
    // The player can change the coach icon from the profile popup, so its closing is the moment to
    // read the icon again.
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, uiflow::UIIds::PlayerProfilePopup,
        uiflow::CallbackDelegate(this, &PlayerProfileHomeButton::UpdateProfileImage));
}

void PlayerProfileHomeButton::OnClose() {
    UIFlowComponent::OnClose();
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, uiflow::UIIds::PlayerProfilePopup,
        uiflow::CallbackDelegate(this, &PlayerProfileHomeButton::UpdateProfileImage));
}

void PlayerProfileHomeButton::UpdateProfileImage(const uiflow::Payload&) {
    // Fetched once and then kept; while there is none, each call tries again.
    if (!_userProfile) _userProfile = screens::PlayerProfile();
    if (!_userProfile) return;
    const std::string icon = screens::Text(_userProfile->icon);
    ShowResource(resourceDisplayer.Get(), screens::CoachIcon(_userProfile->icon));
    // The loading object stands in for the icon for as long as the profile has none.
    SetActive(_loadingObject, icon.empty());
    // The flag keeps the subscription single: opening the button again while the icon is still
    // empty must not add the handler twice.
    if (!icon.empty() || _waitingForProfile) return;
    _waitingForProfile = true;
    _userProfile->onApplyProfile.Add(this, &PlayerProfileHomeButton::OnProfileApplied);
}

void PlayerProfileHomeButton::OnProfileApplied() {
    if (_userProfile)
        _userProfile->onApplyProfile.Remove(this, &PlayerProfileHomeButton::OnProfileApplied);
    // Cleared before the update, so that if the applied profile still has no icon,
    // UpdateProfileImage can subscribe for the next one.
    _waitingForProfile = false;
    UpdateProfileImage();
}

void PlayerProfileHomeButton::OnDestroy() {
    // The profile is shared and can outlive the button, so a subscription still waiting is removed
    // here. The close listener is removed too, for a button destroyed without OnClose.
    if (_userProfile && _waitingForProfile)
        _userProfile->onApplyProfile.Remove(this, &PlayerProfileHomeButton::OnProfileApplied);
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, uiflow::UIIds::PlayerProfilePopup,
        uiflow::CallbackDelegate(this, &PlayerProfileHomeButton::UpdateProfileImage));
    UIFlowComponent::OnDestroy();
}

REGISTER_TYPE(OpenFromSquadParam) { type.FullName("Game.Social.OpenFromSquadParam"); }

// The fields registered as optional are tested before use in the methods above, so a prefab may
// leave out whole parts, such as the abilities list or the champ image.
REGISTER_TYPE(PlayerProfilePopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.PlayerProfilePopup");
    type.Field("playerNameHandler", &PlayerProfilePopup::playerNameHandler);
    type.Field("trophyCountText", &PlayerProfilePopup::trophyCountText);
    type.Field("leagueIcon", &PlayerProfilePopup::leagueIcon, engine::Optional);
    type.Field("powerCountText", &PlayerProfilePopup::powerCountText);
    type.Field("coachIconDisplayer", &PlayerProfilePopup::coachIconDisplayer);
    type.Field("mojiDisplayer", &PlayerProfilePopup::mojiDisplayer, engine::Optional);
    type.Field("facebookNameDisplayer", &PlayerProfilePopup::facebookNameDisplayer,
               engine::Optional);
    type.Field("shapesOwnedText", &PlayerProfilePopup::shapesOwnedText, engine::Optional);
    type.Field("mojisOwnedText", &PlayerProfilePopup::mojisOwnedText, engine::Optional);
    type.Field("gadgetsOwnedText", &PlayerProfilePopup::gadgetsOwnedText, engine::Optional);
    type.Field("permaBoostTitle", &PlayerProfilePopup::permaBoostTitle, engine::Optional);
    type.Field("permaBoostRoot", &PlayerProfilePopup::permaBoostRoot, engine::Optional);
    type.Field("permaBoostItemUIPrefab", &PlayerProfilePopup::permaBoostItemUIPrefab,
               engine::Optional);
    type.Field("editNameButton", &PlayerProfilePopup::editNameButton, engine::Optional);
    type.Field("editCoachIconButton", &PlayerProfilePopup::editCoachIconButton, engine::Optional);
    type.Field("editGadgetButton", &PlayerProfilePopup::editGadgetButton, engine::Optional);
    type.Field("editMojiButton", &PlayerProfilePopup::editMojiButton, engine::Optional);
    type.Field("champCryingSprite", &PlayerProfilePopup::champCryingSprite, engine::Optional);
    type.Field("playerOnlyObjects", &PlayerProfilePopup::playerOnlyObjects, engine::Optional);
    type.Field("friendOnlyObjects", &PlayerProfilePopup::friendOnlyObjects, engine::Optional);
    type.Field("champRawImage", &PlayerProfilePopup::champRawImage, engine::Optional);
    type.Field("deleteFriendButton", &PlayerProfilePopup::deleteFriendButton, engine::Optional);
    type.Field("deleteFriendObject", &PlayerProfilePopup::deleteFriendObject, engine::Optional);
    type.Field("popupSmallSize", &PlayerProfilePopup::popupSmallSize, engine::Optional);
    type.Field("popupBigSize", &PlayerProfilePopup::popupBigSize, engine::Optional);
    type.Field("popUpHolder", &PlayerProfilePopup::popUpHolder, engine::Optional);
}

REGISTER_TYPE(PlayerProfileHomeButton, uiflow::UIFlowComponent) {
    type.FullName("Game.Social.PlayerProfileHomeButton");
    type.Field("resourceDisplayer", &PlayerProfileHomeButton::resourceDisplayer);
    // When it is not assigned, an empty icon just leaves the displayer without a placeholder.
    type.Field("_loadingObject", &PlayerProfileHomeButton::_loadingObject, engine::Optional);
}

}  // namespace game::social
