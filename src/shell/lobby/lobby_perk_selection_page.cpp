/*
 * Runs the lobby page where the player picks one of two perks before a perk-choice race. Opening
 * the page takes the current event, shows the race preview and the gadget in use, then draws two
 * perks from the level's weighted pool and puts them on the cards. A card click writes the choice
 * to the event and to the player's character data, and swaps the inactive play button for the real
 * one. A respin costs gems and replaces the offer once. The handlers share the two drawn perks and
 * the flags _hasSpin and _hasRespin, which outlive a close and are reset when play is clicked.
 */
#include "shell/lobby/lobby_perk_selection_page.h"

#include <algorithm>

#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "events/modifiers/modifier_ui_data_factory.h"
#include "extensions/random/weighted_randomizer.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/screens/equipment_description_lobby_ui.h"
#include "gadgets/screens/stats_layout_ui.h"
#include "gamedata/data_class_generator.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/road/race_preview_manager.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/character_ui_display_event.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/modifier_utility.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "shell/lobby/choosable_lobby_modifier_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/sound/sound_components.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

constexpr const char* LOG_EMITTER = "LobbyPerkSelectionPage";
// Logged both when the first spin and when a respin fails to produce two perks.
constexpr const char* NO_PERKS_MESSAGE = "Could not find modifiers for perk choice";
// Location and source are used only in the analytics of the respin payment.
constexpr const char* PERK_LOCATION = "gadget_ascent";
constexpr const char* PERK_SOURCE = "perk_choice";

// Hands out a raw pointer, and the callers here test it for null before use.
deterministic::ModifierDataGenerator* ModifierTable() {
    return gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>()
        .get();
}

/// The first modifier of the table under that id; null for an unknown id or an empty list.
std::shared_ptr<events::Modifier> FirstListed(const std::string& id) {
    deterministic::ModifierDataGenerator* table = ModifierTable();
    if (!table) return nullptr;
    const auto found = table->ModifiersDictionary().find(id);
    if (found == table->ModifiersDictionary().end() || found->second.empty()) return nullptr;
    return found->second.front();
}

// All three fields must match. The same modifier listed with weights 5 and 10 makes two different
// entries, so excluding one from a respin leaves the other in the draw.
bool SamePoolItem(const gamedata::SerializedModifiersPoolItem& a,
                  const gamedata::SerializedModifiersPoolItem& b) {
    return a.MODIFIER_ID == b.MODIFIER_ID && a.MODIFIER_POOL_ID == b.MODIFIER_POOL_ID &&
           a.WEIGHT == b.WEIGHT;
}

/// A weighted draw among the entries; none for an empty pool or one without weight.
std::optional<gamedata::SerializedModifiersPoolItem> Draw(
    const std::vector<gamedata::SerializedModifiersPoolItem>& entries) {
    // The weights keep the order of the entries, so the picked index leads straight back to its
    // entry. Skipping an entry in the loop would shift the indexes.
    std::vector<double> weights;
    weights.reserve(entries.size());
    for (const auto& entry : entries) weights.push_back(double(entry.WEIGHT));
    const auto index = pellwick::extensions::WeightedRandomizer<int32_t>::PickIndex(weights);
    if (!index) return std::nullopt;
    return entries[*index];
}

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Accepts a null button, so callers can pass an unassigned reference as it is.
void SetShown(engine::ui::Button* button, bool shown) {
    if (button) button->GetSceneObject().SetActive(shown);
}

}  // namespace

// Builds the factory that SpinPerksWheels and UpdateModifiers use without a null check, so this
// has to run before the page opens.
void LobbyPerkSelectionPage::Awake() {
    AUIFlowBehaviour::Awake();
    GameManager* game = GameManager::Instance();
    _modifierUIDataFactory = std::make_unique<events::ModifierUIDataFactory>(
        game ? game->resourceAssetCenter() : nullptr);
    _modifierUIDataFactory->SetDisplayParameters(engine::render::Color(1, 1, 1, 1),
                                                 TITLE_PERCENT_SIZE);
}

// Repeats the release done by OnClose, which covers a page destroyed while still open. The base
// class is torn down last.
void LobbyPerkSelectionPage::OnDestroy() {
    _champ.Return(champRawImage.Get());
    DestroyPreview();
    AUIFlowBehaviour::OnDestroy();
}

// The character picture and the display event come first and do not depend on the event's kind.
// Everything to do with perks follows only for a perk-choice event.
void LobbyPerkSelectionPage::OnOpen(const uiflow::Payload&) {
    events::EventCenterManager* center = events::EventCenterManager::Instance();
    // The cast yields null for any other kind of event, and the other methods take that null to
    // mean there is nothing to choose.
    _perkChoiceGameEvent =
        center ? std::dynamic_pointer_cast<events::PerkChoiceGameEvent>(center->CurrentGameEvent())
               : nullptr;
    _champ.Borrow(champRawImage.Get());
    if (eventBusScriptable) {
        auto display = std::make_shared<CharacterUIDisplayEvent>();
        display->displayState = CharacterUIDisplayEnum::DISPLAY;
        if (const SkinService* skins = SkinService::Instance())
            display->skin = skins->CurrentSkin();
        if (const EquipmentManager* gadgets = EquipmentManager::Instance())
            display->equipment = gadgets->CurrentEquipment();
        eventBusScriptable->GetEventBus().DispatchEvent(display);
    }
    // Initialize reads the event unchecked, so this return must stay ahead of it.
    if (!_perkChoiceGameEvent) return;
    // Buttons are bound before Initialize because that method can return early, when no race is
    // found for the level.
    BindButtons(true);
    Initialize();
}

// The drawn perks and both flags are left alone, so closing and reopening the page before playing
// brings back the same offer instead of a free new draw.
void LobbyPerkSelectionPage::OnClose(const uiflow::Payload&) {
    BindButtons(false);
    DeselectCards();
    DestroyPreview();
    _champ.Return(champRawImage.Get());
}

// Adding and removing go through one list, so each listener is removed with the same button and
// method it was added with. A new button needs a single line here to get both.
void LobbyPerkSelectionPage::BindButtons(bool bind) {
    const auto wire = [this, bind](engine::ui::Button* button,
                                   void (LobbyPerkSelectionPage::*method)()) {
        if (!button) return;
        if (bind)
            button->onClick.Add(this, method);
        else
            button->onClick.Remove(this, method);
    };
    wire(firstModifierButton.Get(), &LobbyPerkSelectionPage::OnFirstCard);
    wire(secondModifierButton.Get(), &LobbyPerkSelectionPage::OnSecondCard);
    wire(respinButton.Get(), &LobbyPerkSelectionPage::OnClickRespinButton);
    wire(playButton.Get(), &LobbyPerkSelectionPage::OnClickPlayButton);
    wire(playButtonInactive.Get(), &LobbyPerkSelectionPage::OnClickPlayButtonInactive);
}

// Sets up all that depends on the event's level and finishes with the spin. When the level, the
// race manager or the race cannot be found it returns at once, before any price is set or perk
// drawn.
void LobbyPerkSelectionPage::Initialize() {
    const auto level = _perkChoiceGameEvent->CurrentEventLevel();
    GameManager* game = GameManager::Instance();
    RaceManager* races = game ? game->GetManager<RaceManager>() : nullptr;
    std::shared_ptr<ARace> race;
    if (!level || !races || !races->TryGetRaceFromId(level->AssociatedRaceId(), race) || !race)
        return;
    auto* themes = game->GetManager<RaceThemeManager>();
    const std::string biomeId = themes ? themes->GetBiomeId(*level) : std::string();
    // A custom race brings its own picture, so a preview built earlier is destroyed and the
    // runtime image hidden. Other races get a preview built from their track sequence.
    if (auto* custom = dynamic_cast<CustomRace*>(race.get())) {
        DestroyPreview();
        if (racePreview) {
            racePreview->SetSprite(custom->Preview());
            racePreview->GetSceneObject().SetActive(true);
        }
        if (runtimeRacePreview) runtimeRacePreview->GetSceneObject().SetActive(false);
    } else {
        // A custom sequence set on the race manager takes precedence over the race's own.
        InstantiateRacePreview(races->UseCustomSequence() ? races->Sequence() : race->Sequence(),
                               biomeId);
    }
    // The respin price is the additional part of the event's entry fee. It is kept because
    // OnClickRespinButton charges this same number that the text shows.
    _gemCostToRespin = _perkChoiceGameEvent->EntryFee().AdditionalFee();
    if (respinPriceText) respinPriceText->SetText(std::to_string(_gemCostToRespin));
    const EquipmentManager* gadgets = EquipmentManager::Instance();
    const std::shared_ptr<Equipment> inUse = gadgets ? gadgets->CurrentEquipment() : nullptr;
    // Without a gadget in use there is nothing for the perk to act on to describe.
    if (equipmentDescriptionUI)
        equipmentDescriptionUI->GetSceneObject().SetActive(inUse != nullptr);
    if (equipmentDescriptionUI && inUse) {
        equipmentDescriptionUI->SetEquipment(inUse);
        equipmentDescriptionUI->HideUpgradeAndInfo(true);
    }
    if (statsLayoutUI && inUse) {
        auto* element = GetComponent<uiflow::UIFlowElement>();
        _statsFill = statsLayoutUI->SetEquipment(element ? element->GetUIConfig() : nullptr, inUse);
    }
    DeselectCards();
    // The look changes only when the event names a theme and the theme manager knows it; otherwise
    // the current theme stays.
    uiflow::GraphicUITheme* theme = nullptr;
    const std::string& themeId = _perkChoiceGameEvent->DisplayInfo().ThemeId;
    if (graphicUIThemeApplier && !themeId.empty() &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(themeId, theme) && theme)
        graphicUIThemeApplier->ApplyTheme(theme);
    // Does nothing when an earlier offer still stands, so on a reopening only the surroundings
    // above are refreshed.
    SpinPerksWheels();
}

void LobbyPerkSelectionPage::SpinPerksWheels() {
    // One spin lasts until OnClickPlayButton clears the flag, however often the page is opened in
    // between.
    if (_hasSpin) return;
    if (pageAnimations) {
        pageAnimations->Stop();
        pageAnimations->Play();
    }
    // On failure _hasSpin stays false, so the next opening tries again. Both perks are null by
    // then, which makes clicks on the cards do nothing.
    if (!TryGetRandomModifiers()) {
        engine::Log::Error(NO_PERKS_MESSAGE, LOG_EMITTER);
        return;
    }
    // Collects the sprites of the pool just drawn from, for the filler images. A respin does not
    // rebuild this list, so the sprite of the entry it leaves out can still appear among them.
    _avaliableSpritesByLevel.clear();
    if (deterministic::ModifierDataGenerator* table = ModifierTable()) {
        for (const PoolItem& entry : _currentModifiersPool) {
            const auto found = table->ModifiersDictionary().find(entry.MODIFIER_ID);
            // Entries the table does not know, or lists without modifiers, add no sprite.
            if (found == table->ModifiersDictionary().end() || found->second.empty()) continue;
            const ModifierUIData data = _modifierUIDataFactory->GetModifierData(
                {found->second.begin(), found->second.end()}, false);
            _avaliableSpritesByLevel.push_back(data.modifierSprite);
        }
    }
    // Fillers go first: if one of these images is also a card's result image, the drawn perk's
    // sprite is set after it and wins.
    SetRandomImagesForModifiers();
    DeselectCards();
    UpdateModifiers(firstModifierUI.Get(), firstModifierImage.Get(), _firstModifier);
    UpdateModifiers(secondModifierUI.Get(), secondModifierImage.Get(), _secondModifier);
    _hasSpin = true;
    _hasRespin = false;
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlaySfx({"perk_spin"}, uiflow::SfxTag::UI);
    // Nothing is selected yet, so the inactive button shows until a card is clicked.
    ShowPlayButton(false);
}

// Draws the first perk from the whole pool and the second from the groups of a different kind.
// Both perks are cleared at the start and set together near the end, so a false result leaves both
// null. RespinPerksWheels relies on its own copies for that reason.
bool LobbyPerkSelectionPage::TryGetRandomModifiers(const std::vector<PoolItem>* excluded) {
    _firstModifier.reset();
    _secondModifier.reset();
    const auto level = _perkChoiceGameEvent ? _perkChoiceGameEvent->CurrentEventLevel() : nullptr;
    if (!level || !level->HasModifiersPool) return false;
    _currentModifiersPool.clear();
    if (!excluded) {
        // The first spin takes the pool as listed, so an entry listed twice has two chances.
        _currentModifiersPool = level->ModifiersPool;
    } else {
        // A set difference: an entry listed twice counts once after a respin.
        for (const PoolItem& entry : level->ModifiersPool) {
            // From a pool of A, A and B, excluding B leaves a single A, while excluding A drops
            // both copies and leaves B.
            const auto same = [&](const PoolItem& other) { return SamePoolItem(entry, other); };
            if (std::any_of(excluded->begin(), excluded->end(), same)) continue;
            if (std::any_of(_currentModifiersPool.begin(), _currentModifiersPool.end(), same))
                continue;
            _currentModifiersPool.push_back(entry);
        }
    }
    const auto first = Draw(_currentModifiersPool);
    if (!first) return false;
    _firstModifierItem = *first;
    auto firstModifier = FirstListed(first->MODIFIER_ID);
    if (!firstModifier) return false;
    deterministic::ModifierDataGenerator* table = ModifierTable();
    if (!table) return false;
    std::vector<PoolItem> rawSpeed, useCount, rawDistance;
    events::ModifierUtility::GroupModifiersFromModifiersPool(_currentModifiersPool, *table,
                                                             rawSpeed, useCount, rawDistance);
    // A usable pool needs at least one speed and one use-count entry; distance entries may be
    // absent. This also ensures that the candidates for the second perk, gathered below, are not
    // empty.
    if (rawSpeed.empty() || useCount.empty()) return false;
    std::vector<PoolItem> second;
    const auto append = [&second](const std::vector<PoolItem>& group) {
        second.insert(second.end(), group.begin(), group.end());
    };
    // The second perk comes from the two groups the first does not belong to. With a speed perk
    // first, one use-count entry and two distance entries give three candidates.
    switch (firstModifier->BonusType()) {
        case deterministic::ModifierBonusType::Uses:
        case deterministic::ModifierBonusType::AddUses:
            append(rawSpeed);
            append(rawDistance);
            break;
        case deterministic::ModifierBonusType::RawSpeed:
            append(useCount);
            append(rawDistance);
            break;
        case deterministic::ModifierBonusType::RawDistance:
            append(useCount);
            append(rawSpeed);
            break;
        // A first perk with any other bonus type has no counterpart group, so the whole draw
        // fails.
        default:
            return false;
    }
    // The odds are worked out anew within the two joined groups; the weights of the first perk's
    // own group no longer count.
    const auto drawn = Draw(second);
    if (!drawn) return false;
    _secondModifierItem = *drawn;
    auto secondModifier = FirstListed(drawn->MODIFIER_ID);
    if (!secondModifier) return false;
    // Assigned only after both lookups succeeded, so the page does not hold half an offer.
    _firstModifier = std::move(firstModifier);
    _secondModifier = std::move(secondModifier);
    events::EventCenterManager* center = events::EventCenterManager::Instance();
    // A forced perk takes both cards, but only after a normal draw has succeeded. An id the table
    // does not know leaves the drawn pair in place.
    if (center && !center->ForcedPerkEventModifierId().empty()) {
        if (auto forced = FirstListed(center->ForcedPerkEventModifierId())) {
            _firstModifier = forced;
            _secondModifier = forced;
        }
    }
    return true;
}

// Prefers the sprites of the current pool and falls back to the serialized list when the pool gave
// none. With both empty the images stay as they are.
void LobbyPerkSelectionPage::SetRandomImagesForModifiers() {
    const std::vector<std::string>& sprites =
        _avaliableSpritesByLevel.empty() ? modifiersSprites : _avaliableSpritesByLevel;
    if (sprites.empty()) return;
    for (const auto& image : modifiersImages) {
        if (!image) continue;
        // The index is used unchecked, so the range has to leave out its upper end: four sprites
        // mean 0 to 3.
        const int32_t index = engine::Random::Range(0, int32_t(sprites.size()));
        image->SetSprite(sprites[size_t(index)]);
    }
}

// Fills one card and its wheel image from the same data, so the two agree. Without a perk both
// keep what they show.
void LobbyPerkSelectionPage::UpdateModifiers(ChoosableLobbyModifierUI* card,
                                             engine::ui::Image* image,
                                             const std::shared_ptr<events::Modifier>& modifier) {
    if (!modifier) return;
    ModifierUIData data = _modifierUIDataFactory->GetModifierData({modifier}, true);
    // Translated on first use and then reused for both cards and for a respin.
    if (_onYourGadgetLocalized.empty())
        _onYourGadgetLocalized = uiflow::Localize::Translate(ON_YOUR_GADGET_KEY);
    // The factory's description is replaced: the card reads the title, then the on-your-gadget
    // line beneath it.
    data.descriptionText = data.titleText + "\n" + _onYourGadgetLocalized;
    if (card) card->SetData(data);
    if (image) image->SetSprite(data.modifierSprite);
}

// Index 0 means the first card and any other value the second. Clicking the other card afterwards
// swaps chosen and rejected, so the player can change their mind until play is clicked.
void LobbyPerkSelectionPage::OnModifierClicked(int32_t index) {
    const auto& chosen = index == 0 ? _firstModifier : _secondModifier;
    const auto& rejected = index == 0 ? _secondModifier : _firstModifier;
    // No perk behind the card: nothing drawn yet, or a draw that failed.
    if (!chosen || !_perkChoiceGameEvent) return;
    _perkChoiceGameEvent->ChosenModifier = chosen;
    _perkChoiceGameEvent->RejectedModifier = rejected;
    // The choice is also put on the player's character data, if a player character exists at this
    // point.
    if (auto* characters = RunningManager<CharacterManager>()) {
        if (Character* player = characters->PlayerCharacter()) {
            if (const auto& data = player->LinkedCharacterData()) data->chosenModifier = chosen;
        }
    }
    // The two calls take opposite conditions, so exactly one card ends up selected.
    if (firstModifierUI) firstModifierUI->Select(index == 0);
    if (secondModifierUI) secondModifierUI->Select(index != 0);
    if (statsLayoutUI) statsLayoutUI->SetModifier(chosen->Id());
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUISelectSound();
    ShowPlayButton(true);
}

// Checks first, then takes the gems, then draws again. It does nothing before a first spin or once
// a respin has been made.
void LobbyPerkSelectionPage::OnClickRespinButton() {
    if (_hasRespin || !_hasSpin) return;
    // The price is negated further down, where a negative one would add gems instead of taking
    // them, so the amount is checked before anything else is done with it.
    if (!InventoryManager::IsSpendableAmount(_gemCostToRespin, "a perk respin")) return;
    // The lookup by resource id fills only this local pointer; the serialized reference stays
    // unset.
    Currency* wallet = gems.Get();
    if (!wallet) {
        if (CurrencyManager* currencies = CurrencyManager::Instance())
            currencies->TryGetCurrencyFromResourceId("currency_hardcurrency", wallet);
    }
    InventoryManager* inventory = InventoryManager::Instance();
    // Paying is treated as adding a negative amount: at a price of 50 the wallet is asked whether
    // it can take -50. An absent wallet or inventory ends in the same popup as too few gems.
    if (!wallet || !inventory || !wallet->CanAddCurrency(-_gemCostToRespin)) {
        if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIFailSound();
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNotEnoughGemEventVariant);
        return;
    }
    RewardsVisibilityParams visibility;
    visibility.hideResourcePackAnalytics = true;
    InventoryAnalyticsParams analytics;
    analytics.location = PERK_LOCATION;
    analytics.source = PERK_SOURCE;
    if (const auto* items = inventory->Analytics())
        analytics.funnelId = items->LastInventoryItemsAnalytics().FunnelId();
    analytics.costType = "Gems";
    analytics.costValue = float(_gemCostToRespin);
    inventory->AddResourceToInventory(InventoryResourceFactory::ResourceFromResourceId(
                                          "currency_hardcurrency", -_gemCostToRespin),
                                      visibility, analytics);
    RespinPerksWheels();
    // Stays silent until OnClickPlayButton enables it again.
    if (respinButtonSound) respinButtonSound->SetEnabled(false);
}

void LobbyPerkSelectionPage::RespinPerksWheels() {
    DeselectCards();
    // Only one of the two drawn entries is left out, picked by an even chance, so the other may
    // well come up again on either card.
    const PoolItem excludedItem =
        engine::Random::Value() > 0.5f ? _firstModifierItem : _secondModifierItem;
    // Copied because TryGetRandomModifiers clears both perks before it knows whether it will
    // succeed.
    const auto keptFirst = _firstModifier;
    const auto keptSecond = _secondModifier;
    const std::vector<PoolItem> excluded{excludedItem};
    if (!TryGetRandomModifiers(&excluded)) {
        // The cards keep the offer that stands, and so do the perks behind them.
        _firstModifier = keptFirst;
        _secondModifier = keptSecond;
        engine::Log::Error(NO_PERKS_MESSAGE, LOG_EMITTER);
        return;
    }
    SetRandomImagesForModifiers();
    UpdateModifiers(firstModifierUI.Get(), firstModifierImage.Get(), _firstModifier);
    UpdateModifiers(secondModifierUI.Get(), secondModifierImage.Get(), _secondModifier);
    // From here further clicks on the respin button return before any payment.
    _hasRespin = true;
    // Plays the respin clip by name, where the first spin plays the component's default animation.
    // Without a clip name the cards simply change.
    if (pageAnimations && !respinAnimationClip.empty()) {
        pageAnimations->Stop();
        pageAnimations->Play(respinAnimationClip);
    }
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlaySfx({"perk_spin"}, uiflow::SfxTag::UI);
    ShowPlayButton(false);
}

// Resets both flags, so the next opening draws a new pair and offers a respin again. It does not
// test for a chosen perk itself; its button is brought up by OnModifierClicked through
// ShowPlayButton.
void LobbyPerkSelectionPage::OnClickPlayButton() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::FindingPlayer);
    _hasSpin = false;
    _hasRespin = false;
    if (respinButtonSound) respinButtonSound->SetEnabled(true);
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->StartRaceClickAnalytics();
}

// The inactive button is clickable on purpose of feedback: it plays the fail sound and tells the
// player to pick a perk.
void LobbyPerkSelectionPage::OnClickPlayButtonInactive() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIFailSound();
    ShowFlyingText(engine::ToUpper(uiflow::Localize::Translate(MUST_SELECT_MODIFIER_KEY)));
}

void LobbyPerkSelectionPage::OnClickBack() {
    // Back is also the page's close button, which may have closed it first: the event's lobby
    // beneath then came back as it was opened, and opening it again would list it twice.
    if (!uiflow::UIFlowManager::IsOpened(uiflow::UIIds::LobbyPerkSelectionPage)) return;
    uiflow::LeavePageFor(uiflow::UIIds::LobbyPerkSelectionPage,
                         uiflow::UIIds::LobbyPageChristmasEvent2023);
}

// The two buttons are switched as a pair, so one is hidden whenever the other shows.
void LobbyPerkSelectionPage::ShowPlayButton(bool active) {
    SetShown(playButton.Get(), active);
    SetShown(playButtonInactive.Get(), !active);
}

void LobbyPerkSelectionPage::DeselectCards() {
    if (firstModifierUI) firstModifierUI->Select(false);
    if (secondModifierUI) secondModifierUI->Select(false);
}

// ShowLobbyPreview reports whether a preview was built; on false the images are left as they are.
// On true the parameters are read unchecked, so they must be set by then.
void LobbyPerkSelectionPage::InstantiateRacePreview(const std::string& sequence,
                                                    const std::string& biomeId) {
    RaceManager* races = RunningManager<RaceManager>();
    auto* previews = RacePreviewManager::Instance();
    if (!races || !previews || !runtimeRacePreview) return;
    // Nothing is built again for the same track in the same look.
    if (!previews->ShowLobbyPreview(_racePreviewParameters, sequence, biomeId, previewRaceTheme))
        return;
    if (racePreview) racePreview->GetSceneObject().SetActive(false);
    runtimeRacePreview->GetSceneObject().SetActive(true);
    runtimeRacePreview->SetTexture(_racePreviewParameters->renderTexture);
}

// Called on close, on destruction and when a custom race replaces the built preview. Before any
// preview was built it returns at once, so repeated calls do no harm.
void LobbyPerkSelectionPage::DestroyPreview() {
    if (!_racePreviewParameters) return;
    if (auto* previews = RacePreviewManager::Instance())
        previews->DestroyPreview(_racePreviewParameters.get());
    // The parameters stay remembered: a reopening for the same track builds it again. The
    // picture goes with the preview.
    _racePreviewParameters->chunksContainer = {};
    // The page lets go of the texture and then clears the image, so the image does not go on
    // showing a preview that was destroyed.
    _racePreviewParameters->renderTexture.reset();
    if (runtimeRacePreview) runtimeRacePreview->SetTexture(nullptr);
}

// Without an event bus the message is dropped silently.
void LobbyPerkSelectionPage::ShowFlyingText(const std::string& message) {
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().DispatchEvent(FlyingTextEvent(message, {}), false);
}

// The strings, not the C++ names, identify the fields to the type registry, so a member renamed in
// code should keep its string.
REGISTER_TYPE(LobbyPerkSelectionPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.LobbyPerkSelectionPage");
    type.Field("racePreview", &LobbyPerkSelectionPage::racePreview, engine::Optional);
    type.Field("runtimeRacePreview", &LobbyPerkSelectionPage::runtimeRacePreview, engine::Optional);
    type.Field("previewRaceTheme", &LobbyPerkSelectionPage::previewRaceTheme, engine::Optional);
    type.Field("champRawImage", &LobbyPerkSelectionPage::champRawImage, engine::Optional);
    type.Field("firstModifierUI", &LobbyPerkSelectionPage::firstModifierUI);
    type.Field("secondModifierUI", &LobbyPerkSelectionPage::secondModifierUI);
    type.Field("firstModifierButton", &LobbyPerkSelectionPage::firstModifierButton);
    type.Field("secondModifierButton", &LobbyPerkSelectionPage::secondModifierButton);
    type.Field("firstModifierImage", &LobbyPerkSelectionPage::firstModifierImage);
    type.Field("secondModifierImage", &LobbyPerkSelectionPage::secondModifierImage);
    type.Field("modifiersImages", &LobbyPerkSelectionPage::modifiersImages, engine::Optional);
    // Used for the filler images only when the pool yields no sprites of its own.
    type.Field("modifiersSprites", &LobbyPerkSelectionPage::modifiersSprites, engine::Optional);
    type.Field("equipmentDescriptionUI", &LobbyPerkSelectionPage::equipmentDescriptionUI,
               engine::Optional);
    type.Field("statsLayoutUI", &LobbyPerkSelectionPage::statsLayoutUI, engine::Optional);
    type.Field("pageAnimations", &LobbyPerkSelectionPage::pageAnimations, engine::Optional);
    type.Field("respinAnimationClip", &LobbyPerkSelectionPage::respinAnimationClip,
               engine::Optional);
    type.Field("respinButton", &LobbyPerkSelectionPage::respinButton);
    type.Field("respinPriceText", &LobbyPerkSelectionPage::respinPriceText);
    type.Field("respinButtonSound", &LobbyPerkSelectionPage::respinButtonSound, engine::Optional);
    type.Field("playButton", &LobbyPerkSelectionPage::playButton);
    type.Field("playButtonInactive", &LobbyPerkSelectionPage::playButtonInactive);
    // May stay unset, since the respin then looks the currency up by its resource id.
    type.Field("gems", &LobbyPerkSelectionPage::gems, engine::Optional);
    type.Field("graphicUIThemeApplier", &LobbyPerkSelectionPage::graphicUIThemeApplier,
               engine::Optional);
    type.Field("eventBusScriptable", &LobbyPerkSelectionPage::eventBusScriptable);
    // Registered by name because BindButtons does not wire it.
    type.Method("OnClickBack", &LobbyPerkSelectionPage::OnClickBack);
}

}  // namespace game
