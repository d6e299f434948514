/*
 * Fills and switches the small cards that sit on a trophy-road level, and the label with the
 * trophy count. A card receives level data, keeps a copy where a tap needs it later, and turns a
 * punch on its button into a flying message sent through the game's event bus. Collected and
 * darkened states live in the base card, whose setter calls a hook that the reward card uses to
 * swap backgrounds. Visual parts are optional, so the code checks them before use and a card may
 * lack some of them.
 */
#include "progression/road/milestone_cards.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_cards.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/widgets/button_press_animations.h"

namespace game {

namespace {

// Ignores an unset reference, so callers can switch optional parts without checking each one
// first.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Returns null while the game manager or the bus holder does not exist; callers must check. The
// bus stays owned by its holder.
events::EventBus* GameBus() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return nullptr;
    auto* holder = manager->GetManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

}  // namespace

// ---- RoadRewardView ----

void RoadRewardView::Set(const ResourcePtr& resource) {
    // A null resource means there is no reward to show, so the whole view goes away instead of
    // keeping the previous reward.
    if (!resource) {
        Hide();
        return;
    }
    // An earlier Hide may have switched the object off, so a reused view has to be switched on
    // again.
    GetSceneObject().SetActive(true);
    // A full displayer takes over completely: the plain icon and quantity text below are left
    // untouched.
    if (resourceDisplayer) {
        resourceDisplayer->Set(resource);
        return;
    }
    if (icon) {
        // A resource without an icon of its own (a chest, a skin) shows its kind's picture.
        std::string sprite = ResourceSpriteName(resource->ResourceId());
        if (sprite.empty()) sprite = rewards::RewardSpriteName(resource->ResourceId());
        icon->SetSprite(sprite);
    }
    if (quantityText)
        quantityText->SetText(uiflow::LocalizationConstants::REWARD_SYMBOL +
                              std::to_string(resource->Quantity()));
}

void RoadRewardView::Hide() { GetSceneObject().SetActive(false); }

// ---- MilestoneUiElement ----

void MilestoneUiElement::SetIsCollected(bool collected) {
    // Only a repeated true is skipped. False always goes through, because the flag starts false
    // while the checkmark object may still be visible, and the first call has to hide it.
    if (collected && _isCollected) return;
    Show(_checkmark, collected);
    _isCollected = collected;
}

void MilestoneUiElement::SetIsDarken(bool darken) {
    // The flag is stored before the hook runs, so an override that asks IsDarken already sees the
    // new value.
    _isDarken = darken;
    OnIsDarken(darken);
}

std::string MilestoneUiElement::MilestoneMessage(const std::string& unlockText,
                                                 const TrophyRoadUiElementData& data) {
    // Reaching the step exactly counts as unlocked: with a step at 500, 500 trophies give the done
    // text and 499 the soon text.
    const char* term = data.currentTrophiesValue >= data.nextStepTrophiesValue
                           ? UNLOCK_DONE_TEXT_KEY
                           : UNLOCK_SOON_TEXT_KEY;
    return unlockText + " " +
           uiflow::Localize::TranslateSingleXParam(term,
                                                   std::to_string(data.nextStepTrophiesValue));
}

void MilestoneUiElement::DisplayMilestoneMessage(const std::string& unlockText,
                                                 const TrophyRoadUiElementData& data) {
    // Without a bus the message is dropped silently; a tap then has no effect.
    if (events::EventBus* bus = GameBus())
        bus->DispatchEvent(FlyingTextEvent(MilestoneMessage(unlockText, data), ""));
}

// ---- TrophyRoadRewardUiElement ----

void TrophyRoadRewardUiElement::OnIsDarken(bool darken) {
    // The base flag is private, so the card keeps its own copy, which SetDefaultRewardState reads
    // to pick the right background later.
    _isDarken = darken;
    // At most one background shows. In the emoji and skin states _isDefault is false, so both stay
    // hidden whatever the darkening.
    Show(_defaultBg, _isDefault && !darken);
    Show(_darkenBg, _isDefault && darken);
}

void TrophyRoadRewardUiElement::SetIsHighlighted(bool highlighted) {
    Show(_highlightFx, highlighted);
    // The text depends on the current state, so choose the reward state before highlighting; a
    // later state change does not revisit it.
    Show(_nextRewardText, _isDefault && highlighted);
}

void TrophyRoadRewardUiElement::SetNewState(const char* term) {
    // _isDarken is left alone, so a card reused for a default reward returns with the correct
    // background.
    _isDefault = false;
    Show(_defaultBg, false);
    Show(_darkenBg, false);
    if (_newRewardText) _newRewardText->SetText(uiflow::Localize::Translate(term));
}

void TrophyRoadRewardUiElement::SetEmojiState() { SetNewState(NewMojiLocalizationKey); }

void TrophyRoadRewardUiElement::SetSkinState() { SetNewState(NewSkinLocalizationKey); }

void TrophyRoadRewardUiElement::SetDefaultRewardState() {
    // The flag starts false, so a new card shows neither background until this runs.
    _isDefault = true;
    Show(_defaultBg, !_isDarken);
    Show(_darkenBg, _isDarken);
    if (_newRewardText) _newRewardText->SetText("");
}

// ---- TrophyRoadEventUiElement ----

void TrophyRoadEventUiElement::Awake() {
    // The callback captures this, so the button must not fire after the card is gone.
    if (eventButton) eventButton->Init([this] { OnClick(); }, ui::ActionTriggerMode::OnPunch);
}

void TrophyRoadEventUiElement::Init(const TrophyRoadUiElementData& data) {
    // A copy, so a tap can build its message after the caller's data has gone. The trophy count in
    // it dates from this call; call Init again to refresh it.
    _eventData = data;
    if (_eventName) _eventName->SetText(data.linkedEvent.name);
    // An event without a theme name keeps the look the card already has.
    if (_graphicUiThemeApplier && !data.linkedEvent.graphicUITheme.empty())
        _graphicUiThemeApplier->ApplyThemeNamed(data.linkedEvent.graphicUITheme);
    if (data.linkedEvent.isCompleted) SetIsCollected(true);
}

void TrophyRoadEventUiElement::OnClick() {
    DisplayMilestoneMessage(_eventName ? _eventName->GetText() : "", _eventData);
}

// ---- NewFeatureUiElement ----

void NewFeatureUiElement::Awake() {
    if (punchScaleButton)
        punchScaleButton->Init([this] { OnClick(); }, ui::ActionTriggerMode::OnPunch);
}

void NewFeatureUiElement::SetFeature(const TrophyRoadUiElementData& data) {
    // Passes false on as well, so a reused card loses its checkmark when the new rewards are not
    // yet obtained.
    SetIsCollected(data.areRewardsObtained);
    _newFeatureData = data;
}

void NewFeatureUiElement::OnClick() {
    DisplayMilestoneMessage(featureName ? featureName->GetText() : "", _newFeatureData);
}

// ---- TrophyQuantityUiLabel ----

void TrophyQuantityUiLabel::DisplayQuantity(int32_t quantity) {
    // Visibility goes through alpha, not the active flag: a hidden label stays an active object
    // and keeps its last text.
    if (_canvasGroup) _canvasGroup->SetAlpha(1);
    if (_trophyQuantityText) _trophyQuantityText->SetText(std::to_string(quantity));
}

void TrophyQuantityUiLabel::Hide() {
    if (_canvasGroup) _canvasGroup->SetAlpha(0);
}

// ---- Registration ----

REGISTER_TYPE(RoadRewardView, engine::Behaviour) {
    type.Field("resourceDisplayer", &RoadRewardView::resourceDisplayer, engine::Optional);
    type.Field("icon", &RoadRewardView::icon, engine::Optional);
    type.Field("quantityText", &RoadRewardView::quantityText, engine::Optional);
}

// The derived cards name this type as their parent, so _checkmark is registered here and not
// repeated in their lists.
REGISTER_TYPE(MilestoneUiElement, engine::Behaviour) {
    type.Field("_checkmark", &MilestoneUiElement::_checkmark, engine::Optional);
}

REGISTER_TYPE(TrophyRoadRewardUiElement, MilestoneUiElement) {
    using E = TrophyRoadRewardUiElement;
    type.Field("resourceDisplayer", &E::resourceDisplayer, engine::Optional);
    type.Field("_defaultBg", &E::_defaultBg, engine::Optional);
    type.Field("_darkenBg", &E::_darkenBg, engine::Optional);
    type.Field("_newRewardText", &E::_newRewardText, engine::Optional);
    type.Field("_highlightFx", &E::_highlightFx, engine::Optional);
    type.Field("_nextRewardText", &E::_nextRewardText, engine::Optional);
}

REGISTER_TYPE(TrophyRoadEventUiElement, MilestoneUiElement) {
    using E = TrophyRoadEventUiElement;
    type.Field("resourceDisplayer", &E::resourceDisplayer, engine::Optional);
    type.Field("_eventName", &E::_eventName, engine::Optional);
    type.Field("eventButton", &E::eventButton, engine::Optional);
    type.Field("_graphicUiThemeApplier", &E::_graphicUiThemeApplier, engine::Optional);
}

REGISTER_TYPE(NewFeatureUiElement, MilestoneUiElement) {
    type.Field("punchScaleButton", &NewFeatureUiElement::punchScaleButton, engine::Optional);
    type.Field("featureName", &NewFeatureUiElement::featureName, engine::Optional);
}

// Adds no field to those of the base card, but the type still needs its own registration.
REGISTER_TYPE(LastLevelUiElement, MilestoneUiElement) {}

REGISTER_TYPE(TrophyQuantityUiLabel, engine::Behaviour) {
    type.Field("_canvasGroup", &TrophyQuantityUiLabel::_canvasGroup, engine::Optional);
    type.Field("_trophyQuantityText", &TrophyQuantityUiLabel::_trophyQuantityText,
               engine::Optional);
}

}  // namespace game
