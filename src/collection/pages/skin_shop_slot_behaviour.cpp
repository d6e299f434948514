/*
 * Drives one skin card: it takes a skin, hides the icons, shows the ownership and lock state at
 * once, then lets a coroutine load the sprite and grow the icons in. Ownership is asked afresh
 * from the skin service rather than stored, so UpdateState has to be called again when it changes
 * elsewhere. The current skin is the state shared by all of this, and the coroutine compares
 * itself against it after the wait. Scene references are tested before use, so a card with fewer
 * parts wired still works.
 */
#include "collection/pages/skin_shop_slot_behaviour.h"

#include "collection/halloffame/hof_manager.h"
#include "collection/screens/selected_item_ui.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/rarity/rarity.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {
namespace {

// Seconds the icon takes to grow from zero to full size once its sprite load has finished.
constexpr float ICON_GROW_SECONDS = 0.1f;

// Null entries in the list are skipped, so a hole does not stop the objects after it.
void Show(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown) {
    for (const auto& object : objects)
        if (object) object->SetActive(shown);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Without a running trophy road the best is 0, so a league that asks for more than 0 trophies
// counts as still ahead.
int32_t BestTrophies() {
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    return road ? road->GetMaxTrophiesValueReached() : 0;
}

// The league's own localized name wins; only when it is empty is the display name passed to the
// translator as a key.
std::string LeagueName(const League& league) {
    if (!league.LocalizedDisplayName().empty()) return league.LocalizedDisplayName();
    return uiflow::Localize::Translate(league.DisplayName());
}

}  // namespace

// A reference that is already wired is kept; the lookup on the card's own object is only a
// fallback.
void SkinShopSlotBehaviour::Awake() {
    if (!collectionItemUI) collectionItemUI = GetSceneObject().GetComponent<CollectionItemUI>();
    if (CollectionItemUI* item = collectionItemUI.Get()) {
        // The callback is stored in another component, so it holds a Ref and tests it instead of
        // keeping a raw pointer to the card.
        item->SetPlayAnimation([slot = engine::Ref<SkinShopSlotBehaviour>(this)] {
            if (slot) slot->Play(ANIM_ON_SKIN_SELECT);
        });
    }
}

// Zero scale hides the previous skin's picture while the new one loads. With a null skin no load
// starts, so the icons stay hidden. UpdateState runs before the load so that ownership and locks
// do not wait for the sprite.
void SkinShopSlotBehaviour::SetSkin(SkinPtr skin) {
    _currentSkin = skin;
    for (engine::ui::Image* icon : {_skinIcon.Get(), _darkSkinIcon.Get()})
        if (icon) icon->GetTransform().SetLocalScale({0, 0, 0});
    UpdateState();
    if (skin) FillPicture(std::move(skin));
}

// The skin is taken by value so that the coroutine keeps its own copy across the wait. Setting
// skin A and then B starts two loads; when A's ends, the current skin is B and it leaves without
// touching the card.
engine::Task<void> SkinShopSlotBehaviour::FillPicture(SkinPtr skin) {
    SkinService* skins = SkinService::Instance();
    std::optional<std::string> sprite;
    if (skins) sprite = co_await skins->GetSprite(skin->SkinId());
    // Another skin may have been given to the card meanwhile.
    if (_currentSkin != skin) co_return;
    for (engine::ui::Image* icon : {_skinIcon.Get(), _darkSkinIcon.Get()}) {
        if (!icon) continue;
        if (sprite) icon->SetSprite(*sprite);
        // Growing to full scale undoes the zero scale set by SetSkin; without it the icon would
        // stay invisible.
        engine::animation::Sequence::Create(*icon).Append(engine::animation::Tweens::LocalScale(
            icon->GetTransform(), {1, 1, 1}, ICON_GROW_SECONDS));
    }
    // A row whose RARITY names no rarity keeps the card's own colours.
    if (const Rarity* rarity = skin->RarityLink()) {
        if (engine::ui::UIGradient* gradient = uiGradient.Get()) {
            gradient->SetColor1(rarity->SecondaryColor());
            gradient->SetColor2(rarity->RarityColor());
        }
        if (engine::ui::Image* outline = outlineImage.Get();
            outline && !rarity->OutlineSprite().empty())
            outline->SetSprite(rarity->OutlineSprite());
    }
    // Ownership may have changed during the load, so the state shown before it is refreshed.
    UpdateState();
}

// A card with no skin counts as not owned.
bool SkinShopSlotBehaviour::IsOwned() const {
    return _currentSkin && SkinService::IsOwned(*_currentSkin);
}

// The two "not owned" lists mirror the two "owned" ones. The order matters for an object wired in
// several places: the last call wins, so the lock texts override the lists.
void SkinShopSlotBehaviour::UpdateState() {
    const bool owned = IsOwned();
    Show(_enabledOnOwned, owned);
    Show(_disabledOnOwned, !owned);
    Show(_enabledOnNotOwned, !owned);
    Show(_disabledOnNotOwned, owned);
    UpdateLockTexts();
    const HofManager* hof = HofManager::Instance();
    DisplayHallOfFameMarker(_currentSkin && hof &&
                            hof->ShouldDisplayHofMarker(_currentSkin->SkinId()));
}

// An unowned skin gets a lock, a league name or the not-found hint. With a best of 500, a league
// at 800 shows the lock and the league's name, while a league at 300 shows only the not-found
// hint. A trophy road skin is locked whatever the best is, and never shows that hint.
void SkinShopSlotBehaviour::UpdateLockTexts() {
    if (!_currentSkin || IsOwned()) {
        SetActive(leagueUnlockHolder, false);
        SetActive(notFoundHolder, false);
        SetActive(lockImg, false);
        return;
    }
    SkinService* skins = SkinService::Instance();
    const std::shared_ptr<League> league =
        skins ? skins->GetUnlockLeague(_currentSkin->SkinId()) : nullptr;
    const int32_t trophies = league ? league->Trophies() : 0;
    const int32_t best = BestTrophies();
    const bool roadSkin = skins && skins->IsUnlockedOnTrophyRoad(_currentSkin->SkinId());
    SetActive(lockImg, (league && best < trophies) || roadSkin);
    SetActive(notFoundHolder, !roadSkin);
    SetActive(leagueUnlockHolder, false);
    // The minimum is exclusive: with a best of 50, a league at exactly 100 trophies still shows
    // the lock, but its name is left out and the not-found choice made above stands.
    if (league && best < trophies && trophies > LEAGUE_HINT_MIN_TROPHIES) {
        if (engine::ui::Text* text = leagueUnlockText.Get()) text->SetText(LeagueName(*league));
        SetActive(notFoundHolder, false);
        SetActive(leagueUnlockHolder, true);
    }
}

// Ownership is read at the moment of the tap, so a skin gained since the last refresh already
// raises the owned event.
void SkinShopSlotBehaviour::OnClick() {
    if (!_currentSkin) return;
    if (IsOwned())
        onClickOwned.Invoke(this);
    else
        onClickNotOwned.Invoke(this);
}

// The groups are faded through alpha, not deactivated. The flag and the alpha are set even when
// Play skips the clip on an inactive card.
void SkinShopSlotBehaviour::Equip(bool equipped) {
    _equipped = equipped;
    for (const auto& group : _showOnEquip)
        if (group) group->SetAlpha(equipped ? 1.0f : 0.0f);
    Play(equipped ? ANIM_ON_SKIN_EQUIP : ANIM_ON_SKIN_UNEQUIP);
}

// The flag is recorded even on a card with no dot, so IsNotificationShown reports the last
// request.
void SkinShopSlotBehaviour::ToggleNotification(bool enable) {
    _notified = enable;
    if (RedDotUI* dot = redDot.Get()) {
        const RedDotData data = RedDotManagerSetup::CreateNewOffer(RedDotBadges::Red());
        dot->SetFromBool(enable, data);
    }
}

// Clips are skipped while the card is inactive in the hierarchy, and are not queued for later. The
// asset name is folder plus clip, such as "collection/clips/OnSkinEquip", so the folder must keep
// its trailing slash.
void SkinShopSlotBehaviour::Play(const char* clip) {
    engine::animation::ClipPlayer* player = animation.Get();
    if (player && player->GetSceneObject().ActiveInHierarchy()) player->Play(clipFolder + clip);
}

// The fallback is stored on first use, so later calls return the same rectangle.
engine::ui::RectTransform* SkinShopSlotBehaviour::VisibilityRectTransform() {
    if (!_visibilityRectTransform) _visibilityRectTransform = &GetRectTransform();
    return _visibilityRectTransform.Get();
}

// The cast is unchecked: the card must sit on an object whose transform is a RectTransform.
engine::ui::RectTransform& SkinShopSlotBehaviour::GetRectTransform() {
    return static_cast<engine::ui::RectTransform&>(GetTransform());
}

// Fields are bound by the strings given here, so renaming a member does not rename its field. The
// two click signals are not registered, so listeners have to be connected in code.
REGISTER_TYPE(SkinShopSlotBehaviour, ACollectionSlotUI) {
    using engine::FieldFlags;
    using S = SkinShopSlotBehaviour;
    type.FullName("Game.Skins.SkinShopSlotBehaviour");
    type.Field("_skinIcon", &S::_skinIcon, FieldFlags::Optional);
    type.Field("_darkSkinIcon", &S::_darkSkinIcon, FieldFlags::Optional);
    type.Field("redDot", &S::redDot, FieldFlags::Optional);
    type.Field("_showOnEquip", &S::_showOnEquip, FieldFlags::Optional);
    type.Field("_enabledOnOwned", &S::_enabledOnOwned, FieldFlags::Optional);
    type.Field("_disabledOnOwned", &S::_disabledOnOwned, FieldFlags::Optional);
    type.Field("_enabledOnNotOwned", &S::_enabledOnNotOwned, FieldFlags::Optional);
    type.Field("_disabledOnNotOwned", &S::_disabledOnNotOwned, FieldFlags::Optional);
    type.Field("uiGradient", &S::uiGradient, FieldFlags::Optional);
    type.Field("outlineImage", &S::outlineImage, FieldFlags::Optional);
    type.Field("collectionItemUI", &S::collectionItemUI, FieldFlags::Optional);
    type.Field("animation", &S::animation, FieldFlags::Optional);
    type.Field("clipFolder", &S::clipFolder, FieldFlags::Optional);
    type.Field("lockImg", &S::lockImg, FieldFlags::Optional);
    type.Field("leagueUnlockHolder", &S::leagueUnlockHolder, FieldFlags::Optional);
    type.Field("leagueUnlockText", &S::leagueUnlockText, FieldFlags::Optional);
    type.Field("notFoundHolder", &S::notFoundHolder, FieldFlags::Optional);
    type.Field("bumpBehaviour", &S::bumpBehaviour, FieldFlags::Optional);
    type.Field("_visibilityRectTransform", &S::_visibilityRectTransform, FieldFlags::Optional);
    type.Method("OnClick", &S::OnClick);
}

}  // namespace game
