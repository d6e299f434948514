/*
 * Draws one gadget as a card and turns taps on it into events. SetEquipment stores the gadget,
 * UpdateEquipmentInfos reduces it to a few flags, and SetEquipmentInfos applies those to objects,
 * colours, texts and the token counter; ForceUnlocked enters at that last step with flags of its
 * own. The locked and available flags are recorded there too, and the tap, tag and allowed-state
 * methods read them later, so a gadget should be shown before those are used. Selection,
 * modifiers, pick tags and the notification dot are separate layers that a refresh leaves alone.
 */
#include "gadgets/screens/equipment_slot_ui.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_badge_calls.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "progression/trophyroad/league.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {
namespace {

constexpr engine::render::Color kGrey{0.55f, 0.58f, 0.66f, 1};
// Grey gives this colour to graphics that are not greyed, so it replaces any tint they had before.
constexpr engine::render::Color kWhite{1, 1, 1, 1};

ResourceAssetCenter* Sprites() { return RunningManager<ResourceAssetCenter>(); }

/// The sprite the resource asset centre keeps for an id, or empty.
std::string SpriteOf(const std::string& resourceId) {
    // An empty result covers both a resource centre that is not running and an id it has no sprite
    // for.
    ResourceAssetCenter* center = Sprites();
    const auto* sprite = center ? center->GetSpriteByResourceId(resourceId) : nullptr;
    return sprite ? sprite->name : std::string();
}

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (engine::ui::CanvasGroup* canvas = group.Get()) canvas->SetAlpha(alpha);
}

std::string LevelText(int32_t level) {
    // Level 3 gives the translated word, a space and 3.
    return uiflow::Localize::Translate("LEVEL") + " " + std::to_string(level);
}

}  // namespace

// The slot's own ignoreHofMarker wins: with it set, the marker stays hidden even when display is
// true.
void ACollectionSlotUI::DisplayHallOfFameMarker(bool display) {
    if (engine::SceneObject* marker = hallOfFameMarker.Get())
        marker->SetActive(display && !ignoreHofMarker);
}

REGISTER_TYPE(ACollectionSlotUI, engine::Behaviour) {
    // EquipmentSlotUI names this type as its base when it registers, and so does not list these
    // two fields again.
    type.Field("ignoreHofMarker", &ACollectionSlotUI::ignoreHofMarker,
               engine::FieldFlags::Optional);
    type.Field("hallOfFameMarker", &ACollectionSlotUI::hallOfFameMarker,
               engine::FieldFlags::Optional);
}

// Null entries are skipped. An object placed in two lists ends up as the last call leaves it, so
// the order of successive Show calls matters for shared objects.
void EquipmentSlotUI::Show(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                           bool shown) {
    for (const auto& object : objects) {
        if (object) object->SetActive(shown);
    }
}

// Sets the colour outright instead of blending it, so for a graphic found in two lists the later
// call decides.
void EquipmentSlotUI::Grey(const std::vector<engine::Ref<engine::ui::Graphic>>& graphics,
                           bool grey) {
    for (const auto& graphic : graphics) {
        if (graphic) graphic->SetColor(grey ? kGrey : kWhite);
    }
}

void EquipmentSlotUI::SetEquipment(std::shared_ptr<Equipment> equipment, bool redirectOnClick) {
    // Cleared before the null test, so a call without a gadget leaves the old card on display but
    // stops it from redirecting taps.
    _redirectOnClick = false;
    if (!equipment) return;
    currentEquipment = std::move(equipment);
    if (const EquipmentRaritySpecs* rarity = currentEquipment->equipmentRarity()) {
        // Entry 0 is the unlocked background and entry 1 the locked one. Both are set whatever the
        // gadget's state, so a later change of state needs no new sprites.
        if (!_bgsImgs.empty() && _bgsImgs[0]) _bgsImgs[0]->SetSprite(rarity->unlockedBg);
        if (_bgsImgs.size() > 1 && _bgsImgs[1]) _bgsImgs[1]->SetSprite(rarity->lockedBg);
    }
    if (engine::ui::Image* icon = _itemIcon.Get()) icon->SetSprite(currentEquipment->Icon());
    GetSceneObject().SetName(currentEquipment->UniqueStringId());
    // Needs currentEquipment already replaced, since the refresh reads the gadget from the member
    // and not from an argument.
    UpdateEquipmentInfos();
    _redirectOnClick = redirectOnClick;
}

// Prepares a slot for reuse. SetEquipment runs first so that SetAllowedState greys by the new
// gadget's lock, and ClearModifiers is needed because allowing a gadget does not take away a
// restriction sprite added earlier.
void EquipmentSlotUI::Init(std::shared_ptr<Equipment> equipment) {
    SetEquipment(std::move(equipment));
    SetAllowedState(true);
    Select(false);
    ClearModifiers();
}

void EquipmentSlotUI::UpdateEquipmentInfos() {
    if (!currentEquipment) return;
    const Equipment& gadget = *currentEquipment;
    // _forceVisibility overrides the gadget on two points: it counts as available and as not
    // locked. The upgrade flag excludes the top level here, so a gadget at its maximum is never
    // offered an upgrade.
    SetEquipmentInfos(
        gadget.CanBeUpgrade() && !gadget.IsMaxLevel(), gadget.IsAvailable() || _forceVisibility,
        gadget.IsLocked() && !_forceVisibility, gadget.ShouldDisplayHofMarker(), IsAllowed);
}

void EquipmentSlotUI::SetEquipmentInfos(bool canBeUpgraded, bool available, bool locked,
                                        bool hofMarker, bool allowed) {
    if (!currentEquipment) return;
    const Equipment& gadget = *currentEquipment;
    // Kept for later calls: OnClick picks its event from these two, and the tag methods pick their
    // image from them.
    _isLocked = locked;
    _isAvailable = available;
    // Switched back on at each refresh because the event branch below turns it off, and the same
    // slot may show another gadget next.
    if (engine::SceneObject* padlock = locker.Get()) padlock->SetActive(true);
    Show(_isLockedSceneObjects, available && gadget.IsLocked());
    Show(_isUnlockedSceneObjects, available && !gadget.IsLocked());
    Show(_isAvailableSceneObjects, available);
    Show(_isNotAvailableSceneObjects, !available);
    Show(_isNotAllowedSceneObjects, !allowed);
    DisplayHallOfFameMarker(hofMarker);
    // SetAllowedState applies the same rule to the same graphics, so the two places have to change
    // together.
    Grey(_lockedGrayScales, locked || !allowed);
    Grey(_notAvailableGrayScales, !available);
    TokenCounterUi* counter = _tokenCounterUi.Get();
    // A locked gadget shows the level it will start at, and its counter is filled in only when it
    // is available. The league or event text is written only when it is both locked and
    // unavailable; otherwise that text and the two alphas keep their values.
    if (locked) {
        if (engine::ui::Text* level = _currentLevelTxt.Get())
            level->SetText(LevelText(gadget.StartingLevel()));
        if (available && counter) {
            counter->SetFillAmount(0);
            counter->SetCurrentCount(gadget.CountToString());
            counter->SetIsUpgradable(false);
        }
        if (engine::ui::Text* league = _leagueNameTxt.Get(); !available && league) {
            if (const std::shared_ptr<League> road = gadget.EquipmentLeague()) {
                league->SetText(road->LocalizedDisplayName());
                // The two groups are alternatives: a league shows _unlockIn and hides _locked, and
                // the event case does the reverse.
                SetAlpha(_unlockIn, 1);
                SetAlpha(_locked, 0);
            } else {
                // Outside the trophy road a gadget comes with the events.
                league->SetText(uiflow::Localize::Translate(EVENT_TITLE_KEY));
                SetAlpha(_unlockIn, 0);
                SetAlpha(_locked, 1);
                if (engine::SceneObject* padlock = locker.Get()) padlock->SetActive(false);
            }
        }
        // Also reaches the token counter, so a locked slot loses its upgrade look even if
        // canBeUpgraded was passed as true.
        SetIsUpgradable(false);
    } else {
        if (engine::ui::Text* level = _currentLevelTxt.Get())
            level->SetText(LevelText(gadget.ItemLevel()));
        // At the top level the bar is full and the upgrade look is off whatever canBeUpgraded
        // says. The price text is not rewritten in this case.
        if (gadget.IsMaxLevel()) {
            if (counter) {
                counter->SetFillAmount(1);
                counter->SetCurrentCount("MAX");
                counter->SetIsUpgradable(false);
            }
            SetIsUpgradable(false);
        } else {
            if (counter) {
                counter->SetCurrentCount(gadget.CountToString());
                counter->SetFillAmount(gadget.GetCurrentRatio());
            }
            if (engine::ui::Text* price = _currentPrice.Get())
                price->SetText(std::to_string(gadget.GetCost()));
            SetIsUpgradable(canBeUpgraded);
        }
    }
    // Has to come after the two flags are stored, since the choice of tag image depends on them.
    ShowItemTag();
}

// Availability is tested before the lock, and an image that is not connected passes the choice on.
// For a gadget both unavailable and locked, the order is _unavailableItemTag, then _lockedItemTag,
// then _unlockedItemTag.
void EquipmentSlotUI::ShowItemTag() {
    engine::ui::Image* chosen = nullptr;
    if (!_isAvailable && _unavailableItemTag)
        chosen = _unavailableItemTag.Get();
    else if (_isLocked && _lockedItemTag)
        chosen = _lockedItemTag.Get();
    else
        chosen = _unlockedItemTag.Get();
    if (!chosen) return;
    // All are hidden before the chosen one is switched, so the tag of the previous state cannot
    // stay visible beside it.
    for (engine::ui::Image* tag :
         {_unavailableItemTag.Get(), _lockedItemTag.Get(), _unlockedItemTag.Get()}) {
        if (tag) tag->GetSceneObject().SetActive(false);
    }
    chosen->GetSceneObject().SetActive(_itemTagEnabled);
    if (currentEquipment && !currentEquipment->TagIds().empty()) {
        const std::string sprite = SpriteOf(currentEquipment->TagIds().front());
        // An id without a sprite leaves the image's current one in place.
        if (!sprite.empty()) chosen->SetSprite(sprite);
    }
}

// Shows the gadget in a state picked by the caller. The forced flags are stored, so taps follow
// them too, but the next UpdateEquipmentInfos goes back to the gadget's own state. IsAllowed is
// not changed, and OnClick still tests it first.
void EquipmentSlotUI::ForceUnlocked(bool unlocked, bool available) {
    if (!currentEquipment) return;
    const Equipment& gadget = *currentEquipment;
    SetEquipmentInfos(gadget.CanBeUpgrade() && !gadget.IsMaxLevel(), available, !unlocked,
                      gadget.ShouldDisplayHofMarker(), true);
}

void EquipmentSlotUI::AddModifier(const std::string& sprite) {
    // A sprite already listed is ignored, so repeated calls do not use up further images.
    if (std::find(_modifiersImage.begin(), _modifiersImage.end(), sprite) != _modifiersImage.end())
        return;
    // The place is the count before the sprite is added. With two images, the third sprite gets
    // place 2, and 2 >= 2 returns: it stays in the list but is not drawn.
    const size_t place = _modifiersImage.size();
    _modifiersImage.push_back(sprite);
    if (place >= _minifiedModifierImages.size() || !_minifiedModifierImages[place]) return;
    _minifiedModifierImages[place]->SetSprite(sprite);
    _minifiedModifierImages[place]->GetSceneObject().SetActive(true);
}

void EquipmentSlotUI::ClearModifiers() {
    _modifiersImage.clear();
    for (const auto& image : _minifiedModifierImages) {
        if (image) image->GetSceneObject().SetActive(false);
    }
}

// When both tags apply, the last pick shows at once and the recommended tag follows after the
// delay. With only one of them there is no wait.
void EquipmentSlotUI::SetTags(bool recommended, bool lastPick) {
    if (engine::SceneObject* previous = _previousPickTag.Get()) previous->SetActive(lastPick);
    // Ends a wait left from an earlier call, which could otherwise turn the tag on after this call
    // has hidden it.
    _recommendedRoutine.Stop();
    engine::SceneObject* tag = _recommendedTag.Get();
    if (!tag) return;
    if (recommended && lastPick) {
        tag->SetActive(false);
        _recommendedRoutine = ShowRecommendedLater();
    } else {
        tag->SetActive(recommended);
    }
}

engine::Routine EquipmentSlotUI::ShowRecommendedLater() {
    // The delay is in seconds and can be set per slot through its registered field.
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(recommandedDisplayDelayWhenLastPick));
    // The tag is looked up again after the wait and not carried across it, because the scene may
    // have changed in between.
    if (engine::SceneObject* tag = _recommendedTag.Get()) tag->SetActive(true);
}

void EquipmentSlotUI::SetFx(bool activate) {
    engine::render::ParticleSystem* fx = _tagFx.Get();
    if (!fx) return;
    // Testing IsPlaying makes repeated calls harmless to the effect: a second activation does not
    // restart one already running.
    if (activate && !fx->IsPlaying()) fx->Play();
    if (!activate && fx->IsPlaying()) fx->Stop();
}

std::string EquipmentSlotUI::GetLeagueName(const Equipment& equipment) {
    const std::shared_ptr<League> league = equipment.EquipmentLeague();
    // A gadget outside the trophy road has no league and gives an empty name.
    return league ? league->LocalizedDisplayName() : std::string();
}

void EquipmentSlotUI::SetAllowedState(bool allowed) {
    IsAllowed = allowed;
    // Refusing a gadget adds the restriction sprite as a modifier. Allowing it again does not
    // remove that sprite; ClearModifiers does.
    if (!allowed) AddModifier(SpriteOf(RestrictionSpriteResourceId));
    Show(_isNotAllowedSceneObjects, !allowed);
    // Uses the lock recorded by the last refresh, so a locked gadget stays grey even when it is
    // allowed.
    Grey(_lockedGrayScales, _isLocked || !allowed);
}

// Changes only the flag and the look; no event is raised, so a caller that needs to react to the
// selection does so itself.
void EquipmentSlotUI::Select(bool selected) {
    isSelected = selected;
    Show(_selectionSceneObjects, selected);
    Show(_notSelectedSceneObjects, !selected);
}

void EquipmentSlotUI::SetIsUpgradable(bool upgradable) {
    if (TokenCounterUi* counter = _tokenCounterUi.Get()) counter->SetIsUpgradable(upgradable);
    Show(_isUpgradableSceneObjects, upgradable);
    Show(_isNotUpgradableSceneObjects, !upgradable);
}

void EquipmentSlotUI::ToggleNotification(bool enable, bool refreshNavbar) {
    RedDotUI* dot = _redDot.Get();
    // GadgetBadgeCalls gets the first chance to set the dot, and the slot sets it directly only
    // when that returns false. Without a dot neither is called.
    if (dot && !GadgetBadgeCalls::SetNewOffer(enable, *dot))
        dot->SetFromBool(enable,
                         RedDotManagerSetup::CreateNewOffer(RedDotManagerSetup::DEFAULT_RED));
    // Runs even when the slot has no dot, as the bar's state is not tied to this card.
    if (refreshNavbar) GadgetBadgeCalls::RefreshBar();
}

// The answer comes from the dot's new-offer layer and not from a flag in the slot, so other layers
// on the same dot do not count.
bool EquipmentSlotUI::IsNotificationShown() const {
    const RedDotUI* dot = _redDot.Get();
    return dot && dot->Holds(static_cast<int32_t>(RedDotManagerSetup::RedDotLayer::NewOffer));
}

void EquipmentSlotUI::ToggleItemTag(bool enable) {
    // Stored before the early return, so the choice still holds at the next refresh, where
    // ShowItemTag reads it.
    _itemTagEnabled = enable;
    engine::ui::Image* tag =
        _isLocked && _lockedItemTag ? _lockedItemTag.Get() : _unlockedItemTag.Get();
    if (!tag) return;
    for (engine::ui::Image* other : {_lockedItemTag.Get(), _unlockedItemTag.Get()}) {
        if (other) other->GetSceneObject().SetActive(false);
    }
    tag->GetSceneObject().SetActive(enable);
}

void EquipmentSlotUI::ToggleTokenCounter(bool enable) {
    if (TokenCounterUi* counter = _tokenCounterUi.Get())
        counter->GetSceneObject().SetActive(enable);
}

// True means the tap was used up by opening the popup, and the click handlers then raise no event
// of their own.
bool EquipmentSlotUI::TryRedirectOnClick() {
    if (!_redirectOnClick || !currentEquipment) return false;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Of(currentEquipment),
                                       uiflow::OpenType::STACK);
    return true;
}

// The first matching case wins: redirect, not allowed, not available, locked, then the plain
// click. A gadget that is both locked and unavailable therefore raises only the unavailable event.
void EquipmentSlotUI::OnClick() {
    if (!currentEquipment || TryRedirectOnClick()) return;
    if (!IsAllowed) {
        onClickNonAllowedEvent.Invoke(this);
    } else if (!_isAvailable) {
        onClickNonAvailableEvent.Invoke(this);
    } else if (_isLocked) {
        onClickLockedEvent.Invoke(this);
    } else {
        onClickEvent.Invoke(this);
    }
}

// This and the next two handlers raise one fixed event without testing the slot's state, so
// whatever is wired to them makes that choice.
void EquipmentSlotUI::OnClickLocked() {
    if (currentEquipment && !TryRedirectOnClick()) onClickLockedEvent.Invoke(this);
}

void EquipmentSlotUI::OnClickNonAvailable() {
    if (currentEquipment && !TryRedirectOnClick()) onClickNonAvailableEvent.Invoke(this);
}

void EquipmentSlotUI::OnClickNonAllowed() {
    if (currentEquipment && !TryRedirectOnClick()) onClickNonAllowedEvent.Invoke(this);
}

// Hands over the gadget itself and not the slot, and does not go through the redirect.
void EquipmentSlotUI::OnClickEquip() {
    if (currentEquipment) onClickEquipEvent.Invoke(currentEquipment);
}

engine::ui::RectTransform* EquipmentSlotUI::VisibilityRectTransform() {
    return &GetRectTransform();
}

// Null when the slot has no bump component, which its registration permits.
ui::BumpBehaviour* EquipmentSlotUI::GetBumpBehaviour() { return bumpBehaviour.Get(); }

engine::ui::RectTransform& EquipmentSlotUI::GetRectTransform() {
    // The cast is unchecked, so the slot must sit on a UI object whose transform is a
    // RectTransform.
    return static_cast<engine::ui::RectTransform&>(GetTransform());
}

REGISTER_TYPE(EquipmentSlotUI, ACollectionSlotUI) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentSlotUI");
    type.Field("_currentLevelTxt", &EquipmentSlotUI::_currentLevelTxt, FieldFlags::Optional);
    type.Field("_currentPrice", &EquipmentSlotUI::_currentPrice, FieldFlags::Optional);
    type.Field("_tokenCounterUi", &EquipmentSlotUI::_tokenCounterUi, FieldFlags::Optional);
    // The one field here not marked optional, although SetEquipment still tests it before use.
    type.Field("_itemIcon", &EquipmentSlotUI::_itemIcon);
    type.Field("_bgsImgs", &EquipmentSlotUI::_bgsImgs, FieldFlags::Optional);
    type.Field("_leagueNameTxt", &EquipmentSlotUI::_leagueNameTxt, FieldFlags::Optional);
    type.Field("_lockedGrayScales", &EquipmentSlotUI::_lockedGrayScales, FieldFlags::Optional);
    type.Field("_notAvailableGrayScales", &EquipmentSlotUI::_notAvailableGrayScales,
               FieldFlags::Optional);
    type.Field("_redDot", &EquipmentSlotUI::_redDot, FieldFlags::Optional);
    type.Field("_unlockedItemTag", &EquipmentSlotUI::_unlockedItemTag, FieldFlags::Optional);
    type.Field("_selectionSceneObjects", &EquipmentSlotUI::_selectionSceneObjects,
               FieldFlags::Optional);
    type.Field("_notSelectedSceneObjects", &EquipmentSlotUI::_notSelectedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isUnlockedSceneObjects", &EquipmentSlotUI::_isUnlockedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isLockedSceneObjects", &EquipmentSlotUI::_isLockedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isAvailableSceneObjects", &EquipmentSlotUI::_isAvailableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotAvailableSceneObjects", &EquipmentSlotUI::_isNotAvailableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotAllowedSceneObjects", &EquipmentSlotUI::_isNotAllowedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isUpgradableSceneObjects", &EquipmentSlotUI::_isUpgradableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotUpgradableSceneObjects", &EquipmentSlotUI::_isNotUpgradableSceneObjects,
               FieldFlags::Optional);
    type.Field("_lockedItemTag", &EquipmentSlotUI::_lockedItemTag, FieldFlags::Optional);
    type.Field("_unavailableItemTag", &EquipmentSlotUI::_unavailableItemTag, FieldFlags::Optional);
    type.Field("_unlockIn", &EquipmentSlotUI::_unlockIn, FieldFlags::Optional);
    type.Field("_locked", &EquipmentSlotUI::_locked, FieldFlags::Optional);
    type.Field("_tagFx", &EquipmentSlotUI::_tagFx, FieldFlags::Optional);
    type.Field("_minifiedModifierImages", &EquipmentSlotUI::_minifiedModifierImages,
               FieldFlags::Optional);
    type.Field("_recommendedTag", &EquipmentSlotUI::_recommendedTag, FieldFlags::Optional);
    type.Field("_previousPickTag", &EquipmentSlotUI::_previousPickTag, FieldFlags::Optional);
    type.Field("locker", &EquipmentSlotUI::locker, FieldFlags::Optional);
    type.Field("bumpBehaviour", &EquipmentSlotUI::bumpBehaviour, FieldFlags::Optional);
    type.Field("recommandedDisplayDelayWhenLastPick",
               &EquipmentSlotUI::recommandedDisplayDelayWhenLastPick, FieldFlags::Optional);
    // The handlers are registered by name, so renaming one means keeping this string in step with
    // whatever refers to it.
    type.Method("OnClick", &EquipmentSlotUI::OnClick);
    type.Method("OnClickLocked", &EquipmentSlotUI::OnClickLocked);
    type.Method("OnClickNonAvailable", &EquipmentSlotUI::OnClickNonAvailable);
    type.Method("OnClickNonAllowed", &EquipmentSlotUI::OnClickNonAllowed);
    type.Method("OnClickEquip", &EquipmentSlotUI::OnClickEquip);
    type.Method("StartFx", &EquipmentSlotUI::StartFx);
    type.Method("StopFx", &EquipmentSlotUI::StopFx);
}

}  // namespace game
