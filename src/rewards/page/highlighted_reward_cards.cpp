/*
 * Fills the large card that presents one reward at a time: gadget, skin, perma boost, perk, emoji
 * or coach icon. Display comes first, then one Setup method picks a UI state and writes the texts,
 * colours and pictures. The card is reused, so a Setup method also has to undo what an earlier
 * kind left behind, such as a transparent icon. Skins and boosts on the base card are drawn
 * elsewhere, by way of an event on the game bus, while the card used in a choice borrows a
 * renderer and shows its texture itself.
 */
#include "rewards/page/reward_cards.h"

#include "collection/skins/skin_service.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/render/color.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "race/runtime/characters/character_ui_display_event.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/card_view.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_page.h"
#include "rewards/page/reward_page_sound.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/reward_cards.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::rewards {
namespace {

using namespace card_view;
using uiflow::Localize;

constexpr const char* LOG_EMITTER = "RewardCards";

// The boost and skin are optional and go out as null when left out, as in the HIDE sent by
// HideSkin. Without a bus the request is dropped.
void SendCharacterDisplay(CharacterUIDisplayEnum state,
                          std::shared_ptr<deterministic::PermaBoostItemData> boost = {},
                          std::shared_ptr<const SkinDto> skin = {}) {
    events::EventBus* bus = GameEventBus();
    if (!bus) return;
    auto event = std::make_shared<CharacterUIDisplayEvent>();
    event->displayState = state;
    event->skin = std::move(skin);
    event->permaBoostItem = std::move(boost);
    bus->DispatchEvent(event);
}

}  // namespace

// ---- Highlighted card ----

void HighlightedRewardDisplayer::Awake() {
    engine::Behaviour::Awake();
    if (equipSkinButton)
        equipSkinButton->onClick.Add(this, &HighlightedRewardDisplayer::EquipSkinAction);
    // Convert and continue share one handler: both just move the processor on, so nothing is
    // converted here.
    if (convertSkinButton)
        convertSkinButton->onClick.Add(this, &HighlightedRewardDisplayer::TapToContinueAction);
    if (tapToContinueButton)
        tapToContinueButton->onClick.Add(this, &HighlightedRewardDisplayer::TapToContinueAction);
}

void HighlightedRewardDisplayer::OnDestroy() {
    // The emoji instance came from Addressables and has to be handed back before the card goes.
    // This also marks a load still under way as outdated.
    HideEmoji();
    engine::Behaviour::OnDestroy();
}

void HighlightedRewardDisplayer::SetState(const char* state) {
    if (_uiStateMachine) _uiStateMachine->SetState(state, true);
}

// Returns a reference, so the fallback has to be the lasting EMPTY and not a temporary.
const std::string& HighlightedRewardDisplayer::CurrentState() const {
    if (!_uiStateMachine || !_uiStateMachine->CurrentState()) return EMPTY;
    return *_uiStateMachine->CurrentState();
}

void HighlightedRewardDisplayer::Display() {
    GetSceneObject().SetActive(true);
    SetGroup(_selfCanvasGroup, true);
    // The label may still be on from an earlier skin. Display therefore has to run before
    // SetupSkinData: called after it, it would hide the label that DisplaySkin has just shown.
    SetShown(equippedLabel, false);
}

// Only the canvas group is switched off; the scene object stays active. A perma boost is not taken
// down here, as that needs HidePermaBoostData.
void HighlightedRewardDisplayer::Hide() {
    HideSkin();
    HideEmoji();
    SetGroup(_selfCanvasGroup, false);
}

// An empty title is a valid argument: SetupCoachIconData passes one to drop the ribbon, and the
// next title with text brings it back.
void HighlightedRewardDisplayer::SetNewThingTitle(const std::string& title) {
    if (!_newThingTitleText) return;
    _newThingTitleText->SetText(title);
    // An empty title leaves no empty ribbon over the card.
    if (engine::Transform* ribbon = _newThingTitleText->GetTransform().Parent())
        ribbon->GetSceneObject().SetActive(!title.empty());
}

// A rarity with no usable colour leaves both colours as they were. Without a back image the method
// ends at once, so the rarity text keeps its colour as well.
void HighlightedRewardDisplayer::SetBand(int rarityIndex) {
    if (!_cardBackImage) return;
    if (const auto color = ColorOfRarity(rarityIndex)) _cardBackImage->SetColor(*color);
    if (const auto color = ColorOfRarity(rarityIndex)) SetTextColor(_rarityText, *color);
}

void HighlightedRewardDisplayer::SetupGadgetData(const Equipment& gadget) {
    SetState(GADGET_UI_STATE_NAME);
    SetNewThingTitle(Localize::Translate("NEW_GADGET"));
    SetText(_rewardTitleText, gadget.LocalizedDisplayName());
    SetText(_rarityText, gadget.LocalizedItemRarity());
    SetTextColor(_rarityText, gadget.rarityColor());
    // The secondary colour exists only on the linked rarity, so without a link the background
    // keeps its colour.
    if (const Rarity* link = gadget.RarityLink(); link && _gadgetDescriptionBackground)
        _gadgetDescriptionBackground->SetColor(link->SecondaryColor());
    // The band behind the picture takes the rarity's colour: the rarity's own card picture is a
    // whole card face, which would not fit the band.
    if (_cardBackImage) _cardBackImage->SetColor(gadget.rarityColor());
    SetText(_descriptionText, gadget.LocalizedDescription());
    if (_rewardIcon) {
        const std::string icon = gadget.FullIcon();
        // The gadget's own full icon wins; if its name is empty, the reward picture looked up by
        // the gadget's id is used.
        SetSprite(_rewardIcon, icon.empty() ? RewardSpriteName(gadget.UniqueStringId()) : icon);
        // An animated emoji or a skin shown in a choice leaves the icon fully transparent, so it
        // has to be made opaque again.
        _rewardIcon->SetColor(WHITE);
    }
}

// Keeps a copy of the info, not a reference, because EquipSkinAction needs the skin id later, when
// the button is tapped and the caller's object may be gone.
void HighlightedRewardDisplayer::SetupSkinData(const SkinInfo& info) {
    _currentSkinInfo = std::make_shared<SkinInfo>(info);
    // The state shows the kind's own objects; the equip button then follows the skin.
    SetState(info.isDuplicated ? SKIN_DUPLICATED_UI_STATE_NAME : SKIN_UI_STATE_NAME);
    DisplaySkin(info, info.isDuplicated);
    SetNewThingTitle(Localize::Translate("NEW_SKIN_UNLOCKED"));
    SetText(_rewardTitleText, info.DisplayName());
    SetSprite(_rewardIcon, RewardSpriteName(info.SkinId()));
    if (_rewardIcon) _rewardIcon->SetColor(WHITE);
    SetBand(info.RaritySortOrder());
    SetText(_rarityText, RarityText(info.RaritySortOrder()));
}

// Asks for the champ in the given skin and settles the equip controls. Without a skin service the
// request carries no skin, and both the button and the label stay hidden.
void HighlightedRewardDisplayer::DisplaySkin(const SkinInfo& info, bool isDuplicated) {
    SkinService* skins = SkinService::Instance();
    SendCharacterDisplay(CharacterUIDisplayEnum::DISPLAY, {},
                         skins ? skins->GetSkin(info.SkinId()) : nullptr);
    // A new skin can be put on from its card; one worn already needs no button.
    const bool worn =
        skins && skins->CurrentSkin() && skins->CurrentSkin()->SkinId() == info.SkinId();
    // The button and the label are never on together: a new skin not worn shows the button, a new
    // skin already worn shows the label, and a duplicate shows neither.
    SetShown(equipSkinButton, skins && !isDuplicated && !worn);
    SetShown(equippedLabel, worn && !isDuplicated);
    // A new skin is marked new in the skin collection until the player looks at it.
    if (skins && !isDuplicated) skins->onSkinUnlocked.Invoke(skins->GetSkin(info.SkinId()));
}

void HighlightedRewardDisplayer::HideSkin() {
    // A card that has not had a skin sends no HIDE, which could otherwise take down a champ
    // requested by someone else.
    if (!_currentSkinInfo) return;
    SendCharacterDisplay(CharacterUIDisplayEnum::HIDE);
}

// Swaps the button for the label itself, since DisplaySkin does not run again after the tap.
void HighlightedRewardDisplayer::EquipSkinAction() {
    if (!_currentSkinInfo) return;
    SkinService* skins = SkinService::Instance();
    if (!skins) return;
    skins->SetSkin(skins->GetSkin(_currentSkinInfo->SkinId()));
    SetShown(equipSkinButton, false);
    SetShown(equippedLabel, true);
}

// The boost is shown on the champ in the skin worn now. One flag, upgrade, picks the UI state, the
// title and the info panel, and the three have to agree: the panel of the other case would be
// filled while its state is not the one showing.
void HighlightedRewardDisplayer::SetupPermaBoostData(const PermaBoostInfo& info) {
    const SkinService* skins = SkinService::Instance();
    SendCharacterDisplay(CharacterUIDisplayEnum::DISPLAY, info.PermaBoostItem(),
                         skins ? skins->CurrentSkin() : nullptr);
    const bool upgrade = info.IsUpgrade();
    SetBand(-1);
    SetState(upgrade ? PERMA_BOOST_UI_UPGRADE_STATE_NAME : PERMA_BOOST_UNLOCK_UI_STATE_NAME);
    SetNewThingTitle(Localize::Translate("FRAME_COMPLETED"));
    SetText(_rewardTitleText, Localize::Translate(upgrade ? "UPGRADE_PERMA_BOOST_LEVEL"
                                                          : "NEW_PERMA_BOOST_UNLOCKED"));
    ui::PermaBoostInfoUi* panel =
        upgrade ? permaBoostInfoUiOnUpgrade.Get() : permaBoostInfoUiOnUnlock.Get();
    if (panel && info.PermaBoostItem()) panel->SetPermaBoost(*info.PermaBoostItem());
}

// Has to be called by whoever showed the boost, because Hide does not send it. The boost goes
// along in the event so that the receiver can tell what to take down.
void HighlightedRewardDisplayer::HidePermaBoostData(const PermaBoostInfo& info) {
    SendCharacterDisplay(CharacterUIDisplayEnum::HIDE, info.PermaBoostItem());
}

void HighlightedRewardDisplayer::SetupPerkData(const PerkInfo& info) {
    SetState(PERK_UI_STATE_NAME);
    SetBand(-1);
    SetNewThingTitle(Localize::Translate("NEW_PERK_UNLOCKED"));
    SetText(_rewardTitleText, info.DisplayName());
    // A perk without a picture of its own keeps the icon it had.
    if (_perkIcon && engine::render::SpriteLibrary::Shared().Has("rewards/items/" + info.PerkId()))
        _perkIcon->SetSprite("rewards/items/" + info.PerkId());
    SetText(_perkInfoUi, info.Description());
}

void HighlightedRewardDisplayer::SetupEmojiData(const EmojiInfo& info) {
    SetState(info.isDuplicated ? EMOJI_DUPLICATED_UI_STATE_NAME : EMOJI_UI_STATE_NAME);
    SetNewThingTitle(Localize::Translate("EMOJI"));
    SetText(_rewardTitleText, info.DisplayName());
    SetText(_rarityText, RarityText(info.RaritySortOrder()));
    SetBand(info.RaritySortOrder());
    // Has to come before InstantiateEmoji: it returns the previous emoji and outdates a load still
    // running, so two emojis never share the holder.
    HideEmoji();
    // Without an animated template the emoji shows as its picture.
    SetSprite(_rewardIcon, RewardSpriteName(info.ItemId()));
    // With a template the picture is set but made transparent, leaving the place to the animated
    // emoji. The alpha is written in both cases because the icon is reused between cards.
    if (_rewardIcon)
        _rewardIcon->SetColor(info.TemplateAddress().empty() ? WHITE
                                                             : engine::render::Color{1, 1, 1, 0});
    // The load is not awaited, so this method returns without the emoji and the animator stays
    // null until it arrives.
    if (emojiHolder && !info.TemplateAddress().empty()) InstantiateEmoji(info.TemplateAddress());
}

// Takes the address by value so that the coroutine owns it across the wait. The caller has to
// check emojiHolder, which is used before the first suspension.
engine::Task<void> HighlightedRewardDisplayer::InstantiateEmoji(std::string address) {
    // Each load takes a new number and compares it after the wait. If this load is 4 and HideEmoji
    // runs meanwhile, the counter stands at 5, the numbers differ and the late instance is
    // released at once.
    const int load = ++_emojiLoad;
    engine::Ref<engine::SceneObject> instance = co_await engine::Addressables::InstantiateAsync(
        address, engine::Ref<engine::Transform>(&emojiHolder->GetTransform()));
    if (!instance) co_return;
    // A later card or a hide came first: this instance is no longer wanted.
    if (load != _emojiLoad || !emojiHolder) {
        engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    // Stored only after the check, so HideEmoji has at most one instance to give back.
    _emojiInstance = instance;
    _emojiAnimator = instance->GetComponentInChildren<EmojiAnimator>();
    if (_emojiAnimator) _emojiAnimator->Play();
}

void HighlightedRewardDisplayer::HideEmoji() {
    // Raised even when there is no instance, since a load may still be on its way. Calling this
    // repeatedly does no harm: after the first call there is nothing left to release.
    ++_emojiLoad;
    if (_emojiInstance) engine::Addressables::ReleaseInstance(*_emojiInstance);
    _emojiInstance = nullptr;
    _emojiAnimator = nullptr;
}

void HighlightedRewardDisplayer::SetupCoachIconData(const CoachIconInfo& info) {
    SetState(info.isDuplicated ? COACH_ICON_DUPLICATED_UI_STATE_NAME : COACH_ICON_STATE_NAME);
    // A coach icon comes without rarity, so the band gets index -1 and the rarity text is emptied
    // below; otherwise the text of an earlier card would stay.
    SetBand(-1);
    SetNewThingTitle("");
    SetText(_rewardTitleText, Localize::Translate("NEW_COACH_ICON"));
    SetText(_rarityText, "");
    if (resourceDisplayer) resourceDisplayer->Set(info.ItemId(), 1);
}

// A processor stays in place until its setter is called again. Setting one does not clear the
// other three, so null has to be passed to take a processor out of the tap.
void HighlightedRewardDisplayer::SetSkinInfoProcessor(SkinInfoProcessor* processor) {
    _currentSkinInfoProcessor = processor;
}
void HighlightedRewardDisplayer::SetEmojiInfoProcessor(EmojiInfoProcessor* processor) {
    _currentEmojiInfoProcessor = processor;
}
void HighlightedRewardDisplayer::SetCoachIconInfoProcessor(CoachIconInfoProcessor* processor) {
    _currentCoachIconInfoProcessor = processor;
}
void HighlightedRewardDisplayer::SetVanityChestInfoProcessor(VanityChestInfoProcessor* processor) {
    _vanityChestInfoProcessor = processor;
}

// Each processor that is set gets Next, not just the one for the reward on view. One left over
// from an earlier card would be moved on by the same tap.
void HighlightedRewardDisplayer::TapToContinueAction() {
    if (_currentSkinInfoProcessor) _currentSkinInfoProcessor->Next();
    if (_currentEmojiInfoProcessor) _currentEmojiInfoProcessor->Next();
    if (_currentCoachIconInfoProcessor) _currentCoachIconInfoProcessor->Next();
    if (_vanityChestInfoProcessor) _vanityChestInfoProcessor->Next();
}

// ---- Highlighted card of a choice ----

void HighlightedChoosableRewardDisplayer::SetupSkinData(const SkinInfo& info) {
    DisplaySkin(info, info.isDuplicated);
    SetState(info.isDuplicated ? SKIN_DUPLICATED_UI_STATE_NAME : SKIN_UI_STATE_NAME);
    SetNewThingTitle(Localize::Translate("NEW_SKIN"));
    SetText(_rewardTitleText, info.DisplayName());
    // The champ drawn in the raw image stands where the picture would.
    if (_rewardIcon) _rewardIcon->SetColor({1, 1, 1, 0});
}

void HighlightedChoosableRewardDisplayer::DisplaySkin(const SkinInfo& info, bool isDuplicated) {
    (void)isDuplicated;
    // Gives back the renderer of the previous skin first, because the member has room for only one
    // and the old one could no longer be disposed of.
    HideSkin();
    auto* characters = RunningManager<DynamicCharacterManager>();
    if (!characters) return;
    // If Get throws, the renderer member is still null from HideSkin, so a later HideSkin has
    // nothing to dispose of.
    try {
        DynamicCharacterRendererParam param;
        // The view is lent in the card's skin: a second skin asked for while the first loads
        // would be dropped.
        if (SkinService* skins = SkinService::Instance())
            param.skin = skins->GetSkin(info.SkinId());
        // Size of the rendered view; both values can be set per card through the registered
        // fields.
        param.width = width;
        param.height = height;
        param.idleType = IdleType::IDLE;
        DynamicCharacterRenderer& renderer = characters->Get(param);
        // Remembered before the texture is used, so that HideSkin can return the renderer whatever
        // happens next.
        dynamicCharacterRenderer = &renderer;
        if (rawImage) rawImage->SetTexture(renderer.RenderTexture());
    } catch (const std::exception& error) {
        // The card shows without the champ.
        engine::Log::Warning(std::string("[DisplaySkin] ") + error.what(), LOG_EMITTER);
    }
}

// The member is cleared before Dispose, so a second call ends at the check and the renderer is
// returned once. The image lets go of the texture even when the character manager is no longer
// there, as it must not go on showing a view that was given back.
void HighlightedChoosableRewardDisplayer::HideSkin() {
    DynamicCharacterRenderer* renderer = dynamicCharacterRenderer.Get();
    dynamicCharacterRenderer = nullptr;
    if (!renderer) return;
    if (auto* characters = RunningManager<DynamicCharacterManager>())
        characters->Dispose(*renderer);
    if (rawImage) rawImage->SetTexture(nullptr);
}

// The strings are separate from the C++ names: renaming a member does not rename its registered
// field.
REGISTER_TYPE(HighlightedRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.HighlightedRewardDisplayer");
    type.Field("_cardBackImage", &HighlightedRewardDisplayer::_cardBackImage, engine::Optional);
    type.Field("_rewardIcon", &HighlightedRewardDisplayer::_rewardIcon);
    type.Field("_perkIcon", &HighlightedRewardDisplayer::_perkIcon);
    type.Field("permaBoostInfoUiOnUnlock", &HighlightedRewardDisplayer::permaBoostInfoUiOnUnlock);
    type.Field("permaBoostInfoUiOnUpgrade", &HighlightedRewardDisplayer::permaBoostInfoUiOnUpgrade);
    type.Field("_perkInfoUi", &HighlightedRewardDisplayer::_perkInfoUi);
    type.Field("resourceDisplayer", &HighlightedRewardDisplayer::resourceDisplayer);
    type.Field("_gadgetDescriptionBackground",
               &HighlightedRewardDisplayer::_gadgetDescriptionBackground, engine::Optional);
    type.Field("_newThingTitleText", &HighlightedRewardDisplayer::_newThingTitleText);
    type.Field("_rewardTitleText", &HighlightedRewardDisplayer::_rewardTitleText);
    type.Field("_rarityText", &HighlightedRewardDisplayer::_rarityText);
    type.Field("_descriptionText", &HighlightedRewardDisplayer::_descriptionText);
    type.Field("equipSkinButton", &HighlightedRewardDisplayer::equipSkinButton);
    type.Field("convertSkinButton", &HighlightedRewardDisplayer::convertSkinButton);
    type.Field("equippedLabel", &HighlightedRewardDisplayer::equippedLabel);
    type.Field("tapToContinueButton", &HighlightedRewardDisplayer::tapToContinueButton);
    type.Field("emojiHolder", &HighlightedRewardDisplayer::emojiHolder);
    type.Field("_selfCanvasGroup", &HighlightedRewardDisplayer::_selfCanvasGroup);
    type.Field("_uiStateMachine", &HighlightedRewardDisplayer::_uiStateMachine);
    type.Method("TapToContinueAction", &HighlightedRewardDisplayer::TapToContinueAction);
    type.Method("EquipSkinAction", &HighlightedRewardDisplayer::EquipSkinAction);
}

// Registered with HighlightedRewardDisplayer as its base, so only the fields this class adds are
// listed.
REGISTER_TYPE(HighlightedChoosableRewardDisplayer, HighlightedRewardDisplayer) {
    type.FullName("Game.Rewards.HighlightedChoosableRewardDisplayer");
    type.Field("width", &HighlightedChoosableRewardDisplayer::width, engine::Optional);
    type.Field("height", &HighlightedChoosableRewardDisplayer::height, engine::Optional);
    type.Field("rawImage", &HighlightedChoosableRewardDisplayer::rawImage);
}

}  // namespace game::rewards
