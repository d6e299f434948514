/*
 * Runs the loading screen between the lobby and the race. Opening it makes the race manager set
 * the race up and starts a routine that passes the racers to the loading UI. That UI reveals one
 * card at a time and lowers its isLoading flag when done. The routine waits for the flag, then for
 * the race sounds, then for the end of the set-up, and either starts the race or goes back to the
 * main page. The set-up has to be requested before the routine starts, since the routine reads the
 * manager's racers and its progress.
 */
#include "race/screens/race_loading.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "collection/player_name_manager.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/async/scheduler.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gadgets/equipment.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/player_name_handler.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;

namespace {

/// Whether the race comes from the event lobby of a perk-choice event, whose racers each carry
/// a perk.
bool InPerkChoiceEventLobby() {
    const GameManager* game = GameManager::Instance();
    // The lobby is checked as well as the event, so a perk-choice event that is running does not
    // affect races entered from another lobby.
    if (!game || game->CurrentLobbyType() != LobbyType::Event) return false;
    const auto gameEvent = events::CurrentGameEvent::Get();
    return gameEvent && gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice;
}

// Prefers the asset center held by the game manager and loads it from resources when there is no
// manager or it has none. The caller tests the result for null.
ResourceAssetCenter* AssetCenter() {
    if (const GameManager* game = GameManager::Instance())
        if (ResourceAssetCenter* center = game->resourceAssetCenter()) return center;
    return engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
}

}  // namespace
using uiflow::UIIds;

namespace {

// Null while no sound manager is running, so callers test it.
uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

}  // namespace

// ---- RaceLoadingCharacter -------------------------------------------------------------------

static bool HideGadgetAndPower() {
    // Without game data the answer is false, which leaves gadget and power visible.
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data && data->GeneralConfig().HideGadgetAndPower();
}

// Hides both blocks once. SetCharacter checks the same setting again, because UpdateGadgetUI would
// otherwise switch the equipment block back on.
void RaceLoadingCharacter::Awake() {
    if (!HideGadgetAndPower()) return;
    if (powerText) powerText->GetSceneObject().SetActive(false);
    if (equipmentParent) equipmentParent->SetActive(false);
}

// Fills the card for one racer and takes it into use. The racer's linked data may be null: the
// card then shows an empty name and 0 trophies. The container matters for the player's power
// alone.
void RaceLoadingCharacter::SetCharacter(Character& character,
                                        upgrader::PowerTrainingContainer* container) {
    const auto& data = character.LinkedCharacterData();
    if (character.isPlayer && data) {
        // Writes the name into the linked data, not just onto the card, so later readers of that
        // data see it too. The manager's name comes first, then a name already in the data, then
        // the translated default.
        if (auto* names = RunningManager<characters::PlayerNameManager>()) {
            std::string name = names->PlayerName();
            if (!name.empty()) data->characterName = std::move(name);
        }
        if (data->characterName.empty())
            data->characterName = uiflow::Localize::Translate(Character::YOUR_CHAMP_LOCA_KEY);
    }
    if (PlayerNameHandler* name = playerName.Get()) {
        if (data)
            name->SetPlayerName(*data);
        else
            name->SetPlayerName(std::string(), false, false);
    }
    if (profileImage && data && !data->pickedCoachIcon.empty())
        profileImage->Set(data->pickedCoachIcon, 0);
    if (trophyText) trophyText->SetText(std::to_string(data ? data->trophies : 0));
    if (!HideGadgetAndPower()) {
        UpdatePowerText(character, container);
        UpdateGadgetUI(character);
    }
    // Being active is also what marks the card as taken, since GetCharacter looks for an inactive
    // one.
    GetSceneObject().SetActive(true);
    UpdateModifierUI(character);
}

// An opponent shows the power level stored in its data. The player's total is computed by the
// training manager, with the stored level as fallback when that manager is not running.
void RaceLoadingCharacter::UpdatePowerText(Character& character,
                                           upgrader::PowerTrainingContainer* container) {
    if (!powerText) return;
    const auto& data = character.LinkedCharacterData();
    int32_t power = data ? data->powerLevel : 0;
    if (character.isPlayer) {
        if (auto* training = RunningManager<training::TrainingManager>())
            power = training->GetTotalPower(container);
    }
    powerText->SetText(std::to_string(power));
}

void RaceLoadingCharacter::UpdateGadgetUI(Character& character) {
    const auto& data = character.LinkedCharacterData();
    if (!equipmentParent) return;
    // A racer without a gadget hides the whole block. Both branches set the active state because a
    // card can be filled again for another racer.
    if (!data || !data->pickedGadget) {
        equipmentParent->SetActive(false);
        return;
    }
    equipmentParent->SetActive(true);
    const Equipment& gadget = *data->pickedGadget;
    if (rewards::ResourceDisplayer* displayer = equipmentDisplayer.Get())
        displayer->Set(gadget.UniqueStringId(), 1);
    if (!itemLevelText) return;
    // An opponent's recorded level never shows below what its gadget's rarity starts at.
    const int32_t level = character.isPlayer ? gadget.ItemLevel()
                                             : std::max(data->gadgetLevel, gadget.StartingLevel());
    // An opponent recorded at level 2 with a gadget that starts at 4 shows 4, and one recorded at
    // 6 shows 6. The player's own level is shown as it is.
    itemLevelText->SetText(uiflow::Localize::Translate(itemLevelPrefix) + " " +
                           std::to_string(level));
}

// Stops the wait begun for an earlier racer first, so that it cannot fill in the wrong perk later.
// The perk block stays hidden until ModifierRoutine finds one.
void RaceLoadingCharacter::UpdateModifierUI(Character& character) {
    _modifierWait.Stop();
    if (modifierUI) modifierUI->SetActive(false);
    if (!InPerkChoiceEventLobby()) return;
    // Passes a Ref, not a plain reference, because the racer may be destroyed while the routine
    // waits over several frames.
    _modifierWait = ModifierRoutine(engine::Ref<Character>(&character));
}

engine::Routine RaceLoadingCharacter::ModifierRoutine(engine::Ref<Character> character) {
    // The perks of a perk-choice race reach the racers as the race is set up, maybe after the
    // card is filled.
    const auto modifiers = [character] {
        // Looks the modifier up again on each call. A racer or modifier that is gone gives an
        // empty list, so the loop below keeps waiting until its time runs out instead of touching
        // a dead object.
        const CharacterModifier* modifier = character ? character->characterModifier.Get() : nullptr;
        return modifier ? modifier->AllModifiers() : std::vector<std::shared_ptr<events::Modifier>>{};
    };
    float waited = 0;
    // Looks once per frame and adds up the frame times until TIMEOUT. Perks that are already there
    // are shown without waiting a frame.
    while (modifiers().empty() && waited < TIMEOUT) {
        co_await engine::NextFrame{};
        waited += static_cast<float>(engine::Clock::DeltaTime());
    }
    // The loop ends either with perks or by timeout, so the list is read once more to tell which.
    // The card shows the first perk alone, even if the racer has more.
    const auto found = modifiers();
    if (found.empty() || !found.front()) {
        const std::string name = character ? character->GetSceneObject().Name() : std::string();
        engine::Log::Error("Character " + name + " has no modifiers, which should never happen",
                           "RaceLoadingCharacter");
        co_return;
    }
    if (modifierUI) modifierUI->SetActive(true);
    if (!modifierIcon) co_return;
    // Stays null when there is no asset center, the perk has no icon id or the id is unknown; the
    // icon is then disabled below rather than drawn without a picture.
    ResourceAssetCenter::SpritePtr sprite = nullptr;
    if (ResourceAssetCenter* center = AssetCenter()) {
        if (!found.front()->IconId().empty())
            center->TryGetSpriteByResourceId(found.front()->IconId(), sprite);
    }
    modifierIcon->SetSprite(sprite ? sprite->name : std::string());
    modifierIcon->SetEnabled(sprite != nullptr);
}

// All fields are optional, and the code above tests each reference before using it, so a card
// layout may leave parts out.
REGISTER_TYPE(RaceLoadingCharacter, engine::Behaviour) {
    type.Field("playerName", &RaceLoadingCharacter::playerName, engine::Optional);
    type.Field("trophyText", &RaceLoadingCharacter::trophyText, engine::Optional);
    type.Field("powerText", &RaceLoadingCharacter::powerText, engine::Optional);
    type.Field("profileImage", &RaceLoadingCharacter::profileImage, engine::Optional);
    type.Field("equipmentDisplayer", &RaceLoadingCharacter::equipmentDisplayer, engine::Optional);
    type.Field("equipmentParent", &RaceLoadingCharacter::equipmentParent, engine::Optional);
    type.Field("itemLevelText", &RaceLoadingCharacter::itemLevelText, engine::Optional);
    type.Field("itemLevelPrefix", &RaceLoadingCharacter::itemLevelPrefix, engine::Optional);
    type.Field("modifierUI", &RaceLoadingCharacter::modifierUI, engine::Optional);
    type.Field("modifierIcon", &RaceLoadingCharacter::modifierIcon, engine::Optional);
}

// ---- RaceLoadingUI --------------------------------------------------------------------------

void RaceLoadingUI::ResetCharacters() {
    // Hiding the cards frees them for GetCharacter; without this a second loading would find them
    // all taken.
    for (const auto& card : characters) {
        if (card) card->GetSceneObject().SetActive(false);
    }
}

void RaceLoadingUI::SetNbCharacterText(const std::string& count, const std::string& max) {
    if (nbPlayersText) nbPlayersText->SetText(count + "/" + max);
}

// Returns the first inactive card. When all are in use the last one is handed out again: with 8
// cards, racers 9 and 10 both overwrite card 8. Null without cards, so callers test it.
RaceLoadingCharacter* RaceLoadingUI::GetCharacter() {
    for (const auto& card : characters) {
        if (card && !card->GetSceneObject().ActiveSelf()) return card.Get();
    }
    return characters.empty() ? nullptr : characters.back().Get();
}

void RaceLoadingUI::SetUIWithCharacters(std::vector<engine::Ref<Character>> racers) {
    GetSceneObject().SetActive(true);
    if (graphicUIThemeApplier) {
        // The default theme applies unless a perk-choice event brings its own. It is also passed
        // to the lookup as the fallback for the event's theme id.
        uiflow::GraphicUITheme* theme = defaultGraphicUITheme.Get();
        if (InPerkChoiceEventLobby()) {
            if (const auto gameEvent = events::CurrentGameEvent::Get())
                theme = uiflow::GraphicUIThemeManager::GetThemeFromName(gameEvent->ThemeId(), theme);
        }
        if (theme) graphicUIThemeApplier->ApplyTheme(theme);
    }
    _reveal = RevealRoutine(std::move(racers));
}

void RaceLoadingUI::ScrollToBottom() {
    // The normalized position runs from 0 at the bottom of the list.
    if (resetScrollRect) resetScrollRect->SetVerticalNormalizedPosition(0);
}

void RaceLoadingUI::PlayNewPlayer() {
    if (newPlayerClip.empty()) return;
    if (auto* sounds = Sounds()) sounds->PlaySfx(newPlayerClip, uiflow::SfxTag::UI);
}

// Takes the racers by value because the routine goes on after its caller has returned; a reference
// would dangle after the first wait. It raises isLoading at the start and lowers it at the end,
// which is what LoadingRoutine waits for.
engine::Routine RaceLoadingUI::RevealRoutine(std::vector<engine::Ref<Character>> racers) {
    isLoading = true;
    const size_t count = racers.size();
    const std::string total = std::to_string(count);
    SetNbCharacterText("0", total);
    auto* training = RunningManager<training::TrainingManager>();
    upgrader::PowerTrainingContainer* container =
        training ? &training->GetPowerTrainingContainer() : nullptr;
    // Brings the training totals in line with the inventory before the first card reads the
    // player's power from them.
    if (container) container->UpdateFromInventory();
    // The first racer appears at once, without a pause, and is the one card given the power
    // container.
    if (count > 0 && racers[0]) {
        if (RaceLoadingCharacter* card = GetCharacter()) card->SetCharacter(*racers[0], container);
        PlayNewPlayer();
        SetNbCharacterText("1", total);
    }
    // Every further racer waits a random time within delayRange. Five racers with a range of 0.2
    // to 0.5 seconds take four pauses, so 0.8 to 2 seconds, and endTime comes on top.
    for (size_t i = 1; i < count; ++i) {
        ScrollToBottom();
        const float pause = engine::Random::Range(delayRange.x, delayRange.y);
        co_await engine::Delay(std::chrono::duration<double>(pause));
        if (racers[i]) {
            // No container is passed here: UpdatePowerText uses it for the player alone, and
            // opponents read their power from their data.
            if (RaceLoadingCharacter* card = GetCharacter()) card->SetCharacter(*racers[i]);
        }
        // Counts a missing racer as well, so that the number still reaches the total on the last
        // step.
        SetNbCharacterText(std::to_string(i + 1), total);
        // Scrolls again because the card just shown may have made the list longer.
        ScrollToBottom();
        PlayNewPlayer();
    }
    // Keeps the full list on screen for a while before the flag lets the loading go on.
    co_await engine::Delay(std::chrono::duration<double>(endTime));
    isLoading = false;
}

// Turns the mark while loading. The speed is an angle per fixed step, not per second: a speed of 3
// turns it by 30 in ten steps.
void RaceLoadingUI::FixedUpdate() {
    if (!isLoading || !rotatingProgress) return;
    engine::Transform& mark = rotatingProgress->GetTransform();
    glm::vec3 angles = mark.LocalEulerAngles();
    angles.z += rotationSpeed;
    mark.SetLocalEulerAngles(angles);
}

REGISTER_TYPE(RaceLoadingUI, engine::Behaviour) {
    type.Field("nbPlayersText", &RaceLoadingUI::nbPlayersText, engine::Optional);
    type.Field("delayRange", &RaceLoadingUI::delayRange, engine::Optional);
    type.Field("characters", &RaceLoadingUI::characters, engine::Optional);
    type.Field("rotatingProgress", &RaceLoadingUI::rotatingProgress, engine::Optional);
    type.Field("rotationSpeed", &RaceLoadingUI::rotationSpeed, engine::Optional);
    type.Field("resetScrollRect", &RaceLoadingUI::resetScrollRect, engine::Optional);
    type.Field("endTime", &RaceLoadingUI::endTime, engine::Optional);
    type.Field("newPlayerClip", &RaceLoadingUI::newPlayerClip, engine::Optional);
    type.Field("graphicUIThemeApplier", &RaceLoadingUI::graphicUIThemeApplier, engine::Optional);
    type.Field("defaultGraphicUITheme", &RaceLoadingUI::defaultGraphicUITheme, engine::Optional);
}

// ---- RaceLoading ----------------------------------------------------------------------------

RaceManager* RaceLoading::Manager() const { return RunningManager<RaceManager>(); }

void RaceLoading::OnOpen(const uiflow::Payload&) {
    RaceManager* manager = Manager();
    // Without a manager no race can come, so the player is sent back to the main page instead of
    // being left on a loading screen.
    if (!manager) {
        engine::Log::Error("[OnOpen] no race manager to set the race up", LogEmitter());
        UIFlowManager::OpenElement(UIIds::MainPage);
        return;
    }
    // Raised here, ahead of the reveal that raises it again, so the progress mark can already turn
    // during the set-up call.
    if (_raceLoadingUI) _raceLoadingUI->isLoading = true;
    // What the home page and the lobby drew leaves the atlas's room to the race's screens.
    engine::ui::CanvasSystem::CompactAtlas();
    // Has to come before the routine, whose first steps read the racers and whose later wait asks
    // whether the set-up is still going on. Asked too early, that wait could end at once.
    manager->SetRace();
    _loading = LoadingRoutine();
}

// Relies on OnOpen having found a manager, and keeps that pointer across all its waits.
engine::Routine RaceLoading::LoadingRoutine() {
    RaceManager* manager = Manager();
    if (_raceLoadingUI) {
        // Frees the cards before the new racers are handed over, since the reveal looks for
        // inactive ones.
        _raceLoadingUI->ResetCharacters();
        _raceLoadingUI->ResetNbCharacterText();
        _raceLoadingUI->SetUIWithCharacters(manager->charactersOnRace);
        // Tests the UI on every check, so the wait also ends if the UI is destroyed before it
        // lowers its flag.
        co_await engine::WaitUntil{
            [this] { return !_raceLoadingUI || !_raceLoadingUI->isLoading; }};
    }
    if (GameManager* game = GameManager::Instance()) {
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) {
            // Comes after the reveal, whose new-player sounds carry the UI tag; the UI clips are
            // dropped once the race sounds are in.
            co_await sounds->LoadRaceSoundAssetsAsync();
            sounds->UnloadClipsForCategory("UI");
        }
    }
    // The race starts once the set-up has ended with its racers placed on a built track.
    co_await engine::WaitUntil{[manager] { return !manager->IsSettingRace(); }};
    // The end of the set-up does not mean it succeeded. A reported failure, no race at all, or a
    // race without a result each lead back to the main page.
    if (manager->LastSetRaceFailed() || !manager->lastRace || !manager->lastRace->Result()) {
        engine::Log::Error("[LoadingRoutine] the race could not be set up; back to the main page",
                           LogEmitter());
        UIFlowManager::OpenElement(UIIds::MainPage);
        co_return;
    }
    // A short hold of 0.3 seconds on the finished loading screen before the race takes over.
    co_await engine::Delay(std::chrono::milliseconds(300));
    // These steps run after the failure check above, so the in-game page does not open for a race
    // that could not be set up.
    manager->StartRaceAfterIntro();
    UIFlowManager::OpenElement(UIIds::InGamePage);
    manager->DisplayRace();
}

REGISTER_TYPE(RaceLoading, uiflow::AUIFlowBehaviour) {
    // Optional: without it the routine skips the reveal and waits for the sounds and the set-up
    // alone.
    type.Field("_raceLoadingUI", &RaceLoading::_raceLoadingUI, engine::Optional);
}

}  // namespace game
