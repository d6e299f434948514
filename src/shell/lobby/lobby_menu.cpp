/*
 * Runs the lobby page a player sees before a race, from opening to leaving. OnOpen chooses the
 * league or the event branch; each resolves the race, fills the info panels and the gadget list,
 * picks a default gadget, sets the theme and ends in AfterOpenLobby, which starts the animation
 * and the pick listener. The branches leave the race's power and AI profile in members that OnOpen
 * reads afterwards, so its closing steps must stay after them. A race that cannot be resolved
 * sends the player away through GoBack, and OnClose releases what opening took.
 */
#include "shell/lobby/lobby_menu.h"

#include <algorithm>
#include <utility>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_styles.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events_screens/perk_choice_event_page.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/screens/equipment_description_lobby_ui.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "progression/road/race_preview_manager.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/opponents/ai_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "shell/badges/red_dot_manager.h"
#include "shell/home/flying_text.h"
#include "shell/home/race_title_header_ui.h"
#include "shell/lobby/lobby_equipment_handler.h"
#include "shell/lobby/lobby_menu_parts.h"
#include "shell/lobby/lobby_modifiers.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {

using uiflow::Localize;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = uiflow::UIFlowManager::State;
using namespace lobbymenu;

namespace lobbymenu {

// Does nothing for an unset reference, so callers can pass scene objects that are registered as
// optional without testing them first.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// No current event counts as false, the same as an event with another kind of progress.
bool IsPerkChoiceEvent() {
    const auto event = events::CurrentGameEvent::Get();
    return event && event->ProgressType() == events::GameEventProgressType::PerkChoice;
}

// Reads the lobby type that the two open methods store on the game manager, not this menu's own
// open type. Without a game manager the answer is false.
bool InEventLobby() {
    const GameManager* gameManager = GameManager::Instance();
    return gameManager && gameManager->CurrentLobbyType() == LobbyType::Event;
}

// An unset condition counts as locked, so a feature whose condition was not assigned stays hidden
// instead of showing to everybody.
bool Unlocked(const engine::Ref<UnlockCondition>& condition) {
    return condition && condition->IsUnlocked();
}

}  // namespace lobbymenu

namespace {

// Hides through the group's alpha and leaves the object active. Interaction and raycasts must go
// off together with it, or an invisible button would still catch taps.
void SetCanvasGroupShown(engine::ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.f : 0.f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

// Null while there is no game data, and each caller settles what that means: ForceInputInLobby and
// ShowFilteringButtons take it as off, FillChampInfo takes it as showing the recommended power.
const gamedata::GeneralConfig* General() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->GeneralConfig() : nullptr;
}

}  // namespace

// ---- LobbyPanelDisplayer ----

void LobbyPanelDisplayer::UpdateDisplay(bool isValid, const std::string& powerValue,
                                        const std::string& recommendedPower,
                                        const std::string& powerIconId, bool addX) {
    // Entry 0 of the sprites and colours is the look for enough power, entry 1 the look for too
    // little. Each list is checked on its own: with isValid false and a single outline colour,
    // index 1 is out of range and the outline keeps the colour it had.
    const size_t index = isValid ? 0 : 1;
    if (labelImage) {
        if (index < sprites.size()) labelImage->SetSprite(sprites[index]);
        // The label belongs to the state of too little power and disappears when the power is
        // enough.
        labelImage->GetSceneObject().SetActive(!isValid);
    }
    if (outlineImage && index < outlineColors.size()) outlineImage->SetColor(outlineColors[index]);
    if (backgroundImage && index < backgroundColors.size())
        backgroundImage->SetColor(backgroundColors[index]);
    // With addX a value of "12" reads "x12", without it "12". The recommended power below never
    // takes the prefix.
    if (power) power->SetText((addX ? "x" : "") + powerValue);
    // The icon is the style of the power's icon id, as the style sheet draws it; an id the sheet
    // lacks takes the normal style, which draws nothing.
    const std::optional<engine::text::TextStyle> iconStyle =
        engine::text::TextStyles::Find(powerIconId);
    const std::string icon = iconStyle ? engine::text::TextStyles::Apply(*iconStyle, "") : "";
    if (powerIconStyle) powerIconStyle->SetText(icon);
    // The recommended part is hidden by alpha alone. The early return leaves its old text in
    // place, which is unseen until a later call turns the alpha back to 1 and writes the new text.
    if (!showRecommendedPower) {
        if (recommendedCanvasGroup) recommendedCanvasGroup->SetAlpha(0);
        return;
    }
    if (recommendedCanvasGroup) recommendedCanvasGroup->SetAlpha(1);
    if (recommendedText) recommendedText->SetText(recommendedPower);
    if (recommendedPowerIconStyle) recommendedPowerIconStyle->SetText(icon);
}

// ---- LobbyMenu ----

void LobbyMenu::Awake() {
    // What is hooked up here lasts as long as the object and is undone in OnDestroy. The pick and
    // upgrade events are different: they are followed from opening to closing, so a closed lobby
    // does not react to them.
    AUIFlowBehaviour::Awake();
    if (startRaceButton) startRaceButton->onClick.Add(this, &LobbyMenu::OnClickStartButton);
    if (closeButton) closeButton->onClick.Add(this, &LobbyMenu::OnClickClose);
    if (gadgetCollectionButton)
        gadgetCollectionButton->onClick.Add(this, &LobbyMenu::OnGadgetButtonClick);
    if (playerPowerButton) playerPowerButton->onClick.Add(this, &LobbyMenu::OnClickPlayerInfoPower);
    if (upgradeEquipmentButton)
        upgradeEquipmentButton->onClick.Add(this, &LobbyMenu::OnUpgradeEquipmentButtonClicked);
    if (skipLobbyIntroButton) skipLobbyIntroButton->onClick.Add(this, &LobbyMenu::SkipLobbyIntro);
    UIFlowManager::AddCustomAnalyticsMethod(
        State::Open, uiId, uiflow::AddAnalyticsDelegate(this, &LobbyMenu::OnOpenAnalytics));
    UIFlowManager::AddListener(State::Close, UIIds::EquipmentUpgradePopup,
                               uiflow::CallbackDelegate(this, &LobbyMenu::OnUpgradeClose));
    // The handler needs both the parent for the cards and the template for its pool. When either
    // is missing it stays null, which is why AfterOpenLobby and OnClose test it before use.
    if (_equipmentSlotsParent && equipmentSlotHolderTemplate) {
        _lobbyEquipmentHandler = engine::MakeOwned<LobbyEquipmentHandler>(
            *this, *_equipmentSlotsParent, *equipmentSlotHolderTemplate, terrainFilter);
    }
    // Taken once in Awake, before any opening of the lobby, so it holds the size the panel started
    // with.
    if (_noEquipmentInfoHolder)
        _defaultSizeDeltaNoEquipmentInfoHolder = _noEquipmentInfoHolder->SizeDelta();
}

void LobbyMenu::OnDestroy() {
    if (startRaceButton) startRaceButton->onClick.Remove(this, &LobbyMenu::OnClickStartButton);
    if (closeButton) closeButton->onClick.Remove(this, &LobbyMenu::OnClickClose);
    if (gadgetCollectionButton)
        gadgetCollectionButton->onClick.Remove(this, &LobbyMenu::OnGadgetButtonClick);
    if (playerPowerButton)
        playerPowerButton->onClick.Remove(this, &LobbyMenu::OnClickPlayerInfoPower);
    if (upgradeEquipmentButton)
        upgradeEquipmentButton->onClick.Remove(this, &LobbyMenu::OnUpgradeEquipmentButtonClicked);
    if (skipLobbyIntroButton)
        skipLobbyIntroButton->onClick.Remove(this, &LobbyMenu::SkipLobbyIntro);
    // Covers a lobby destroyed while still open, when OnClose has not run. ListenToPicks does
    // nothing if the listener is already off.
    ListenToPicks(false);
    if (OnUpgradeItemEvent)
        OnUpgradeItemEvent->RemoveListener(this, &LobbyMenu::OnUpgradeEquipment);
    // The flow manager is static and can outlive this object, so its callbacks must go before the
    // object does. The delegates are built again from the same object and method as in Awake to
    // name the entries to remove.
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveCustomAnalyticsMethod(
            State::Open, uiId, uiflow::AddAnalyticsDelegate(this, &LobbyMenu::OnOpenAnalytics));
        UIFlowManager::RemoveListener(State::Close, UIIds::EquipmentUpgradePopup,
                                      uiflow::CallbackDelegate(this, &LobbyMenu::OnUpgradeClose));
    }
    // A lobby destroyed while open still holds the race preview and the borrowed champ view; both
    // are given back before the base class tears down.
    DestroyPreview();
    _champ.Return(champRawImage.Get());
    AUIFlowBehaviour::OnDestroy();
}

bool LobbyMenu::ForceInputInLobby() const {
    const auto* general = General();
    return general && general->ForceInputInLobby();
}

// Empty when there is no data cache as well as when the cache has no such entry, so callers cannot
// tell the two apart.
std::optional<std::string> LobbyMenu::PreviousRaceId() const {
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetStringFromFile(PREVIOUS_RACE_ID_KEY) : std::nullopt;
}

std::optional<std::string> LobbyMenu::PreviousRacePickedItemId() const {
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetStringFromFile(PREVIOUS_RACE_ITEM_ID_KEY) : std::nullopt;
}

bool LobbyMenu::ShowFilteringButtons() const {
    const auto* general = General();
    const auto factory = gamedata::RequirementsFactory::Current();
    // Missing game data or a missing requirements factory hides the buttons. With both present,
    // the configured requirement must hold and the tutorial must be done.
    if (!general || !factory) return false;
    return factory->IsValid(general->FilteringButtonRequirementId()) && Unlocked(tutorialDone);
}

void LobbyMenu::OnOpen(const Payload& payload) {
    // Unscaled time, so that a paused or slowed game does not distort the loading time measured at
    // the end of the branches and reported by OnOpenAnalytics.
    const double openedAt = engine::Clock::UnscaledTime();
    // Both branches switch this off again while they build the list, and AfterOpenLobby switches
    // it back on. Repeated calls with the same value are ignored, so the listener is never added
    // twice.
    ListenToPicks(true);
    const auto* general = General();
    SetCanvasGroupShown(
        gadgetCollectionButtonCanvasGroup.Get(),
        Unlocked(gadgetButtonUnlockCondition) && general && general->ShowLobbyGadgetButton());
    const bool filters = ShowFilteringButtons();
    // Entry 0 is the list's height without the filter buttons, entry 1 its height with them. The
    // width stays as it is, and with fewer than two entries the size is left alone.
    if (gadgetListTransform && gadgetListSizes.size() >= 2) {
        glm::vec2 size = gadgetListTransform->SizeDelta();
        size.y = gadgetListSizes[filters ? 1 : 0];
        gadgetListTransform->SetSizeDelta(size);
    }
    SetShown(filterHolder, filters);
    // A payload that carries no open type opens the league lobby. The type has to be set before
    // the branches run, because IsOnChampionTRLobby and BackDestination depend on it.
    const OpenType* type = payload.TryAs<OpenType>();
    _currentOpenType = type ? *type : OpenType::LOBBY;
    _currentEquipment = nullptr;
    // The champ's view is on loan to this lobby from here on; OnClose returns it, or OnDestroy if
    // the lobby is destroyed while open.
    _champ.Borrow(champRawImage.Get());
    if (_currentOpenType == OpenType::EVENT) {
        OnOpenEventLobby();
    } else {
        OnOpenLeagueLobby();
    }
    // Covers the work done within this call. The scroll reset that AfterOpenLobby starts waits for
    // the end of the frame and is not part of it.
    _lobbyMenuLoadingTime = static_cast<float>(engine::Clock::UnscaledTime() - openedAt);
    // Relies on the branch above having stored the power and the profile. On the champion road the
    // power comes from the trophies, so the AI profile is not asked; elsewhere the level is looked
    // up from the saved profile. Fractions are cut off: 12.9 becomes 12.
    if (IsOnChampionTRLobby()) {
        _savedRacePowerLevel = engine::TruncateToInt32(_savedRacePower);
    } else if (AiManager* ai = AiManager::Instance()) {
        _savedRacePowerLevel = engine::TruncateToInt32(ai->GetPowerLevelFromProfile(_savedProfile));
    }
    // The power button reacts only while the champ is weaker than the race's opponents.
    auto* trainings = training::TrainingManager::Instance();
    // Equal power counts as enough: a total of 10 against a level of 10 leaves the button off.
    // Without a training manager it is off too.
    const bool weaker = trainings && trainings->GetTotalPower() < _savedRacePowerLevel;
    if (playerPowerButton) playerPowerButton->SetInteractable(weaker);
    SetShown(playerPowerAnimatedButton, weaker);
}

void LobbyMenu::ListenToPicks(bool listen) {
    // The flag mirrors whether the listener is registered, so calls need not be paired. Without an
    // event the method returns before touching the flag, which therefore stays false.
    if (!OnPickItemEvent || listen == _listeningToPicks) return;
    _listeningToPicks = listen;
    if (listen) {
        OnPickItemEvent->AddListener(this, &LobbyMenu::OnPickNewItem);
    } else {
        OnPickItemEvent->RemoveListener(this, &LobbyMenu::OnPickNewItem);
    }
}

// True from exactly the champion threshold upwards, and never in an event lobby, whatever the
// player's trophies. A true answer also means that the trophy road manager exists, which
// SetRacePower relies on.
bool LobbyMenu::IsOnChampionTRLobby() const {
    auto* road = RunningManager<TrophyRoadManager>();
    return road && _currentOpenType == OpenType::LOBBY &&
           road->GetCurrentTrophiesValue() >= road->ChampionTrophiesValue();
}

void LobbyMenu::OnOpenLeagueLobby() {
    // While the list builds, the pick it makes by default must not come back to us as the player's.
    ListenToPicks(false);
    GameManager* game = GameManager::Instance();
    // Stored before the list and the panels are built, so that code calling InEventLobby during
    // the build gets the answer for this lobby and not for the previous one.
    if (game) game->SetCurrentLobbyType(LobbyType::League);
    // Added on each opening and removed in OnClose, so upgrades reach the lobby while it is open.
    if (OnUpgradeItemEvent) OnUpgradeItemEvent->AddListener(this, &LobbyMenu::OnUpgradeEquipment);
    auto* road = game ? game->GetManager<TrophyRoadManager>() : nullptr;
    // Without a trophy road the count is 0 and both the league and the level stay null. The lobby
    // then goes on with an empty biome, no modifiers and the fallback theme.
    const int32_t trophies = road ? road->GetCurrentTrophiesValue() : 0;
    _currentLeague = road ? road->GetLeagueFromTrophies(trophies) : nullptr;
    SetLeagueOrEventButtons(true);
    // Brings the training container up to date with the inventory before FillChampInfo and the end
    // of OnOpen compare the champ's total power with the race.
    if (auto* trainings = training::TrainingManager::Instance())
        trainings->GetPowerTrainingContainer().UpdateFromInventory();
    _currentTrophyRoadLevel =
        road ? road->GetTrophyRoadLevelFromTrophies(trophies, false) : nullptr;
    const std::string biome = _currentTrophyRoadLevel ? _currentTrophyRoadLevel->BiomeId() : "";
    std::shared_ptr<ARace> race;
    // False means that GoBack has already been called, so nothing more of the lobby may be filled
    // in. OnOpen still runs its own closing steps after this return.
    if (!ShowCurrentRace(race)) return;
    if (modifiersDisplayer) {
        modifiersDisplayer->HideAll();
        if (_currentTrophyRoadLevel) {
            modifiersDisplayer->UpdateModifiersUI(*_currentTrophyRoadLevel);
        } else {
            modifiersDisplayer->SetPanelShown(false);
        }
    }
    FillLobbyInfoGeneral(race, biome, true);
    // Stores the power that the next line passes on, so the two calls cannot be swapped.
    SetRacePower();
    FillChampInfo(_savedRacePower);
    if (closeButton) closeButton->GetSceneObject().SetActive(true);
    // Runs with the pick listener still off; AfterOpenLobby turns it on once the default choice is
    // made.
    PickDefaultGadget();
    uiflow::GraphicUITheme* theme = nullptr;
    // The theme is looked up by the league's id. No league, or an id without a theme, gives the
    // fallback theme; if that is unset as well, SetTheme leaves the current look.
    if (!_currentLeague ||
        !uiflow::GraphicUIThemeManager::TryGetThemeFromName(_currentLeague->LeagueId(), theme))
        theme = fallbackUITheme.Get();
    SetTheme(theme);
    AfterOpenLobby();
}

void LobbyMenu::SetRacePower() {
    // Two sources feed the race's power. On the champion road it follows from the trophies and may
    // keep a fraction; otherwise it is the AI profile's level cut to a whole number, or 0 without
    // an AI manager. The profile is stored in both cases.
    AiManager* ai = AiManager::Instance();
    auto* road = RunningManager<TrophyRoadManager>();
    _savedProfile = _currentTrophyRoadLevel ? _currentTrophyRoadLevel->AiId() : "";
    if (IsOnChampionTRLobby()) {
        // The road pointer needs no test here, since IsOnChampionTRLobby answers true only when
        // the manager exists.
        _savedRacePower = AiManager::GetPowerLevelFromTrophies(road->GetCurrentTrophiesValue());
        return;
    }
    _savedRacePower = ai ? static_cast<float>(GetRacePowerLevel(_savedProfile)) : 0.f;
}

// More than a getter: it also stores the profile, which OnOpen reads after the branches to compute
// the level for the power button. The event lobby sets its profile through this call alone.
int32_t LobbyMenu::GetRacePowerLevel(const std::string& profileId) {
    _savedProfile = profileId;
    AiManager* ai = AiManager::Instance();
    return ai ? engine::TruncateToInt32(ai->GetPowerLevelFromProfile(profileId)) : 0;
}
// Follows the same course as the league lobby, but takes the AI profile, biome, modifiers and
// theme from the current event and its level. The level is checked before listeners and panels are
// touched, as everything below depends on it.
void LobbyMenu::OnOpenEventLobby() {
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->SetCurrentLobbyType(LobbyType::Event);
        if (auto* sounds = gameManager->GetManager<uiflow::SoundManager>())
            sounds->PlayMainMenuMusic();
    }
    SetLeagueOrEventButtons(false);
    const auto event = events::CurrentGameEvent::Get();
    const auto level = event ? event->CurrentLevel() : nullptr;
    if (!level) {
        // No event entered (or none registered): there is no race to show, and the lobby
        // leaves as it does for a race the catalogue lacks.
        engine::Log::Error(
            "[LobbyMenu.OnOpenEventLobby] No current game event to build the lobby for",
            LogEmitter());
        GoBack();
        return;
    }
    // While the list builds, the pick it makes by default must not come back to us as the player's.
    ListenToPicks(false);
    if (OnUpgradeItemEvent) OnUpgradeItemEvent->AddListener(this, &LobbyMenu::OnUpgradeEquipment);
    if (auto* trainings = training::TrainingManager::Instance())
        trainings->GetPowerTrainingContainer().UpdateFromInventory();
    // The race manager answers the level's race in an event lobby.
    std::shared_ptr<ARace> race;
    if (!ShowCurrentRace(race)) return;
    // Also saves the level's AI profile, which OnOpen needs once this method returns.
    _savedRacePower = static_cast<float>(GetRacePowerLevel(level->AiProfile()));
    if (modifiersDisplayer) {
        // The modifier panel is filled from an AGameEvent. An event of another class cannot supply
        // one, so the icons and the panel are hidden instead of keeping those of an earlier lobby.
        if (auto* gameEvent = dynamic_cast<events::AGameEvent*>(event.get())) {
            modifiersDisplayer->UpdateModifiersUI(*gameEvent);
        } else {
            modifiersDisplayer->HideAll();
            modifiersDisplayer->SetPanelShown(false);
        }
    }
    FillLobbyInfoGeneral(race, RaceManager::BiomeIdOf(*level), true);
    FillChampInfo(_savedRacePower);
    if (closeButton) closeButton->GetSceneObject().SetActive(true);
    PickDefaultGadget();
    uiflow::GraphicUITheme* theme = nullptr;
    // An empty theme id skips the lookup and goes straight to the fallback theme, as does an id
    // that no theme carries.
    if (event->ThemeId().empty() ||
        !uiflow::GraphicUIThemeManager::TryGetThemeFromName(event->ThemeId(), theme))
        theme = fallbackUITheme.Get();
    SetTheme(theme);
    AfterOpenLobby();
}

RaceManager* LobbyMenu::Races() const { return RunningManager<RaceManager>(); }

// True lets the caller go on, false means the lobby is already leaving. Without a race manager the
// answer is true and the race stays null, which FillLobbyInfoGeneral allows for by skipping the
// preview.
bool LobbyMenu::ShowCurrentRace(std::shared_ptr<ARace>& race) {
    RaceManager* races = Races();
    if (!races) return true;
    std::string raceId = races->GetCurrentRaceId();
    // A custom sequence is wrapped in a race made on the spot and skips the catalogue, so its id
    // need not be listed there.
    if (races->UseCustomSequence()) {
        race = std::make_shared<RuntimeRace>(raceId, races->Sequence(), std::string(), nullptr);
    } else if (!races->TryGetRaceFromId(raceId, race) && !raceId.empty()) {
        // A named race the catalogue lacks: the lobby would show and start a race that does not
        // exist, so it leaves without paying anything.
        engine::Log::Error(
            "[LobbyMenu.OnOpen] The race " + raceId + " is not in the race catalogue",
            LogEmitter());
        GoBack();
        return false;
    }
    // Reached with no race when the id was empty and the catalogue gave nothing for it. A named
    // race that is not found has already returned above with its own message.
    if (!race) {
        engine::Log::Error("[LobbyMenu.OnOpen] The race catalogue has no race to show",
                           LogEmitter());
        GoBack();
        return false;
    }
    SetRaceId(race->RaceId());
    return true;
}

void LobbyMenu::SetRaceId(const std::string& raceId) {
    engine::Log::Info("LOBBY MENU : SetRaceID : " + raceId, LogEmitter());
    // The flag set below selects the long modifier intro in AfterOpenLobby. Opening race "a" twice
    // in a row sets it the first time and not the second, so the second opening gets the quick
    // clip; switching to "b" sets it again. An empty id does not count as a repeat.
    if (raceId == _currentRaceId && !_currentRaceId.empty()) return;
    _currentRaceId = raceId;
    _openedFromAnotherPage = true;
}

void LobbyMenu::SetTheme(uiflow::GraphicUITheme* theme) {
    // A null theme changes nothing, so the lobby keeps the look it had.
    if (graphicUIThemeApplier && theme) graphicUIThemeApplier->ApplyTheme(theme);
}

// The two groups are exact opposites, so one call shows the buttons of one lobby type and hides
// those of the other.
void LobbyMenu::SetLeagueOrEventButtons(bool league) {
    for (auto& object : leagueSceneObjectPlayButtons) SetShown(object, league);
    for (auto& object : eventSceneObjectPlayButtons) SetShown(object, !league);
}

void LobbyMenu::SetStartAvailable(bool available) {
    SetShown(availableStartButton, available);
    SetShown(unavailableStartButton, !available);
}

void LobbyMenu::ShowNoGadgetTerrainFilter(bool shown) {
    SetShown(_noGadgetTerrainFilterSceneObject, shown);
}

// The order inside matters: the unlocked count decides between the list and the locked panel, and
// the gadget in use is read after the list is built, because the build can preselect one. A null
// race skips the preview, but the list call is still made.
void LobbyMenu::FillLobbyInfoGeneral(const std::shared_ptr<ARace>& race, const std::string& biomeId,
                                     bool updateLastPick) {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    _unlockedGadgets = gadgets ? gadgets->GetAllUnlocked().size() : 0;
    if (RedDotManager* badges = RedDotManager::Instance()) badges->RefreshNavbarGadget(false);
    const bool anyGadget = _unlockedGadgets > 0;
    SetShown(_equipmentListHolderSceneObject, anyGadget);
    SetShown(_equipmentInfoHolderSceneObject, anyGadget);
    SetShown(_lockInventorySceneObject, !anyGadget);
    if (race) {
        // A custom race brings its own picture, so a rendered preview left from another race is
        // destroyed and the runtime image hidden. Other races get a preview rendered from their
        // sequence.
        if (auto* custom = dynamic_cast<CustomRace*>(race.get())) {
            DestroyPreview();
            if (racePreview) {
                racePreview->SetSprite(custom->Preview());
                racePreview->GetSceneObject().SetActive(true);
            }
            if (runtimeRacePreview) runtimeRacePreview->GetSceneObject().SetActive(false);
        } else {
            InstantiateRacePreview(*race, biomeId);
        }
    }
    DisplayEquipmentsList(race, updateLastPick);
    const std::shared_ptr<Equipment> inUse = gadgets ? gadgets->CurrentEquipment() : nullptr;
    if (anyGadget && inUse) {
        if (_equipmentDescriptionLobbyUi) _equipmentDescriptionLobbyUi->SetEquipment(inUse);
        UpdateUpgradeOffer();
    } else {
        // Taken when nothing is unlocked and also when gadgets exist but none is in use, so the
        // description panel does not keep an earlier gadget.
        ShowCurrentGadgetPanel(false);
        ShowPlaceholderPanel();
    }
    if (_unlockAtLabel) {
        _unlockAtLabel->SetText(Localize::TranslateSingleXParam(
            "UNLOCK_GADGET_AT", std::to_string(_equipmentUnlockTrophyCondition)));
    }
}

void LobbyMenu::InstantiateRacePreview(const ARace& race, const std::string& biomeId) {
    RaceManager* races = Races();
    auto* previews = RacePreviewManager::Instance();
    if (!races || !previews || !runtimeRacePreview) return;
    // A custom sequence on the race manager takes precedence over the one stored in the race.
    const std::string sequence = races->UseCustomSequence() ? races->Sequence() : race.Sequence();
    // On success the parameters hold the render texture used below. On failure the method returns
    // before switching images, so what is on screen stays.
    if (!previews->ShowLobbyPreview(_racePreviewParameters, sequence, biomeId, previewRaceTheme))
        return;
    if (racePreview) racePreview->GetSceneObject().SetActive(false);
    runtimeRacePreview->GetSceneObject().SetActive(true);
    runtimeRacePreview->SetTexture(_racePreviewParameters->renderTexture);
}

// Can be called when there is no preview, and then returns at once. The manager is handed the raw
// pointer before the parameters are reset, and the image drops its texture last so that it does
// not keep one whose preview is gone.
void LobbyMenu::DestroyPreview() {
    if (!_racePreviewParameters) return;
    if (auto* previews = RacePreviewManager::Instance())
        previews->DestroyPreview(_racePreviewParameters.get());
    _racePreviewParameters.reset();
    // The picture goes with its preview.
    if (runtimeRacePreview) runtimeRacePreview->SetTexture(nullptr);
}

// Rounds halves to the even number and never goes below 4: 2.6 gives 4, 6.5 gives 6 and 7.5 gives
// 8.
int32_t LobbyMenu::RecommendedPower(float racePower) {
    return std::max(4, engine::TruncateToInt32(engine::RoundHalfToEven(racePower)));
}

void LobbyMenu::FillChampInfo(float racePower) {
    auto* trainings = training::TrainingManager::Instance();
    const int32_t power = trainings ? trainings->GetTotalPower() : 0;
    const std::string icon =
        trainings ? trainings->GetPowerTrainingContainer().IconId : std::string("Star");
    if (_powerInfo) {
        const auto* general = General();
        _powerInfo->showRecommendedPower = !general || general->ShowRecommendedPower();
        // The comparison uses the race power as passed in, not the rounded text beside it, and
        // equal power counts as enough.
        _powerInfo->UpdateDisplay(static_cast<float>(power) >= racePower, std::to_string(power),
                                  std::to_string(RecommendedPower(racePower)), icon, false);
    }
}

void LobbyMenu::PlayClip(const std::string& clip) {
    if (_animation && !clip.empty()) _animation->Play(clip);
}

// The common last step of both branches. It needs the modifiers already displayed, as they select
// the clip, and the list already built, as the modifier icons go onto its cards. The intro flag is
// cleared in the modifier case alone, so it outlasts a lobby without modifiers.
void LobbyMenu::AfterOpenLobby() {
    if (modifiersDisplayer && modifiersDisplayer->ContainModifier()) {
        PlayClip(_openedFromAnotherPage ? _modifierIntroAnim : _modifierQuickOpenAnim);
        if (_lobbyEquipmentHandler) _lobbyEquipmentHandler->AddModifierIconsOnCards();
        _openedFromAnotherPage = false;
    } else {
        PlayClip(_openAnim);
    }
    if (_raceTitleHeaderUI) _raceTitleHeaderUI->OnOpen();
    ListenToPicks(true);
    StartForceResetScroll();
}

engine::Routine LobbyMenu::ForceResetScroll() {
    // The cards were added during this frame, so the reset waits until its end, when the layout
    // has had time to take them in. Only the horizontal position goes back to 0.
    co_await engine::EndOfFrame{};
    if (_gadgetScrollRect) {
        glm::vec2 position = _gadgetScrollRect->NormalizedPosition();
        position.x = 0;
        _gadgetScrollRect->SetNormalizedPosition(position);
    }
}

void LobbyMenu::StartForceResetScroll() {
    // Stops a reset still waiting from an earlier opening, so that at most one is pending.
    _resetScroll.Stop();
    _resetScroll = ForceResetScroll();
}

void LobbyMenu::SkipLobbyIntro() {
    // The running intro sequences are ended first, or they would go on animating the modifiers
    // against the clip started next.
    if (modifiersDisplayer) engine::animation::Sequence::KillAll(*modifiersDisplayer);
    PlayClip(_modifierOpenAnim);
    // The champ takes its thinking pose only when the lobby insists on a choice and there is one
    // to make: with a single unlocked gadget nothing is sent.
    if (ForceInputInLobby() && _unlockedGadgets > 1 && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(nullptr, IdleType::THINK), false);
}

void LobbyMenu::ShowFlyingText(const std::string& message) {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(FlyingTextEvent(message, {}), false);
}

// Serves the close button and openings that fail for lack of a race or level, so both leave by the
// same rules.
void LobbyMenu::GoBack() {
    // Closing the lobby would first bring back whatever page lies under it in the stack's
    // history, which after a race is not the page the player goes back to.
    uiflow::LeavePageFor(uiId, BackDestination());
}

// Tries pages from the most specific to the most general and takes the first that is configured. A
// sub-event without perk choice, for example, goes to the sub-events page, else the mountain quest
// page, else the events page, else the main page. A league lobby goes straight to the main page.
UIIds LobbyMenu::BackDestination() {
    if (_currentOpenType != OpenType::EVENT) return UIIds::MainPage;
    // Read and cleared in one step, so the flag steers a single departure from an event lobby.
    const bool backToMountainQuest = std::exchange(_backToMountainQuest, false);
    const auto event = events::CurrentGameEvent::Get();
    // A perk-choice event's sub-events have their own page; any other live event's
    // sub-events are listed on the sub-events page, which keeps the banner it showed.
    const bool perkChoice =
        event && event->ProgressType() == events::GameEventProgressType::PerkChoice;
    // The pointer is just the lookup's output. What counts is whether the page has a
    // configuration, since opening one without it would lead nowhere.
    uiflow::UIConfig* subEvents = nullptr;
    if (!backToMountainQuest && event && event->IsSubEvent() && !perkChoice &&
        UIFlowManager::TryGetConfig(UIIds::SubEventPage, subEvents))
        return UIIds::SubEventPage;
    // A perk-choice sub-event's own page: the mountain quest's, or the Christmas event's.
    auto* center = events::EventCenterManager::Instance();
    const auto entered = center ? center->CurrentGameEvent() : nullptr;
    // The perk-choice page is worked out from the event entered in the event center; without one,
    // or when returning to the mountain quest, the mountain quest page stands in. The test below
    // decides whether this choice is used at all.
    const UIIds page = !backToMountainQuest && perkChoice && entered
                           ? events::PerkChoiceEventPage(*entered)
                           : UIIds::MountainQuestPage;
    uiflow::UIConfig* pageConfig = nullptr;
    if ((backToMountainQuest || (event && event->IsSubEvent())) &&
        UIFlowManager::TryGetConfig(page, pageConfig))
        return page;
    uiflow::UIConfig* events = nullptr;
    return UIFlowManager::TryGetConfig(UIIds::EventsPage, events) ? UIIds::EventsPage
                                                                  : UIIds::MainPage;
}

void LobbyMenu::OnClickClose() {
    // The page closed last tells where the player came from. If none was closed the pointer stays
    // null and the flag becomes false. It must be set before GoBack, which reads it to choose the
    // destination.
    uiflow::UIConfig* lastClosed = nullptr;
    UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PageLayer, lastClosed);
    // An event lobby opened from the mountain quest goes back to it.
    _backToMountainQuest = lastClosed && lastClosed->Id() == UIIds::MountainQuestPage;
    GoBack();
}

void LobbyMenu::OnClickPlayerInfoPower() {
    // The popup receives the whole-number level computed at the end of OnOpen, the same one that
    // decided whether this button reacts.
    UIFlowManager::OpenElement(UIIds::PopUpNeedMorePower, Payload::Of(_savedRacePowerLevel));
}

// Undoes the opening: listeners off, cards removed from the list, preview destroyed and the
// champ's view returned. The button hookups from Awake stay for the next opening.
void LobbyMenu::OnClose(const Payload&) {
    if (modifiersDisplayer) {
        modifiersDisplayer->HideAll();
        modifiersDisplayer->SetPanelShown(false);
    }
    ListenToPicks(false);
    if (OnUpgradeItemEvent)
        OnUpgradeItemEvent->RemoveListener(this, &LobbyMenu::OnUpgradeEquipment);
    _currentLeague = nullptr;
    if (_lobbyEquipmentHandler) _lobbyEquipmentHandler->Reset();
    // Clears the selection so that it does not carry over from this race to whatever opens next.
    if (EquipmentManager* gadgets = EquipmentManager::Instance())
        gadgets->selectedEquipment = nullptr;
    DestroyPreview();
    // The champ's view draws for as long as it is lent: it goes back with the lobby.
    _champ.Return(champRawImage.Get());
}

// Reports the values last written by OnOpen and SetRaceId; nothing is measured here.
uiflow::AnalyticsParams LobbyMenu::OnOpenAnalytics(const Payload&) {
    auto params = std::make_shared<uiflow::AnalyticsMap>();
    (*params)[LOADING_TIME_KEY] = _lobbyMenuLoadingTime;
    (*params)[RACE_UNIQUE_ID_KEY] = _currentRaceId;
    return params;
}

// Of these fields only the power text is required; the others may be left unset, which is why
// UpdateDisplay tests each before use. The showRecommendedPower switch is not registered, as
// FillChampInfo sets it on every fill.
REGISTER_TYPE(LobbyPanelDisplayer, engine::Behaviour) {
    type.FullName("Game.LobbyPanelDisplayer");
    type.Field("sprites", &LobbyPanelDisplayer::sprites, engine::Optional);
    type.Field("labelImage", &LobbyPanelDisplayer::labelImage, engine::Optional);
    type.Field("outlineColors", &LobbyPanelDisplayer::outlineColors, engine::Optional);
    type.Field("backgroundColors", &LobbyPanelDisplayer::backgroundColors, engine::Optional);
    type.Field("outlineImage", &LobbyPanelDisplayer::outlineImage, engine::Optional);
    type.Field("backgroundImage", &LobbyPanelDisplayer::backgroundImage, engine::Optional);
    type.Field("power", &LobbyPanelDisplayer::power);
    type.Field("recommendedCanvasGroup", &LobbyPanelDisplayer::recommendedCanvasGroup,
               engine::Optional);
    type.Field("recommendedText", &LobbyPanelDisplayer::recommendedText, engine::Optional);
    type.Field("powerIconStyle", &LobbyPanelDisplayer::powerIconStyle, engine::Optional);
    type.Field("recommendedPowerIconStyle", &LobbyPanelDisplayer::recommendedPowerIconStyle,
               engine::Optional);
    type.Method("DebugUpdateDisplayTrue", &LobbyPanelDisplayer::DebugUpdateDisplayTrue);
    type.Method("DebugUpdateDisplayFalse", &LobbyPanelDisplayer::DebugUpdateDisplayFalse);
}

// Only the page id and the start button are required here. A new optional field needs a null test
// wherever it is used, as the existing ones have.
REGISTER_TYPE(LobbyMenu, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.LobbyMenu");
    type.Field("uiId", &LobbyMenu::uiId);
    type.Field("modifiersDisplayer", &LobbyMenu::modifiersDisplayer, engine::Optional);
    type.Field("_raceTitleHeaderUI", &LobbyMenu::_raceTitleHeaderUI, engine::Optional);
    type.Field("_powerInfo", &LobbyMenu::_powerInfo, engine::Optional);
    type.Field("startRaceButton", &LobbyMenu::startRaceButton);
    type.Field("availableStartButton", &LobbyMenu::availableStartButton, engine::Optional);
    type.Field("unavailableStartButton", &LobbyMenu::unavailableStartButton, engine::Optional);
    type.Field("closeButton", &LobbyMenu::closeButton, engine::Optional);
    type.Field("gadgetCollectionButton", &LobbyMenu::gadgetCollectionButton, engine::Optional);
    type.Field("gadgetCollectionButtonCanvasGroup", &LobbyMenu::gadgetCollectionButtonCanvasGroup,
               engine::Optional);
    type.Field("playerPowerButton", &LobbyMenu::playerPowerButton, engine::Optional);
    type.Field("_equipmentListHolderSceneObject", &LobbyMenu::_equipmentListHolderSceneObject,
               engine::Optional);
    type.Field("_equipmentInfoHolderSceneObject", &LobbyMenu::_equipmentInfoHolderSceneObject,
               engine::Optional);
    type.Field("_lockInventorySceneObject", &LobbyMenu::_lockInventorySceneObject,
               engine::Optional);
    type.Field("_noGadgetAvailableSceneObject", &LobbyMenu::_noGadgetAvailableSceneObject,
               engine::Optional);
    type.Field("_unlockAtLabel", &LobbyMenu::_unlockAtLabel, engine::Optional);
    type.Field("_equipmentUnlockTrophyCondition", &LobbyMenu::_equipmentUnlockTrophyCondition,
               engine::Optional);
    type.Field("filterHolder", &LobbyMenu::filterHolder, engine::Optional);
    type.Field("graphicUIThemeApplier", &LobbyMenu::graphicUIThemeApplier, engine::Optional);
    type.Field("fallbackUITheme", &LobbyMenu::fallbackUITheme, engine::Optional);
    type.Field("leagueSceneObjectPlayButtons", &LobbyMenu::leagueSceneObjectPlayButtons,
               engine::Optional);
    type.Field("eventSceneObjectPlayButtons", &LobbyMenu::eventSceneObjectPlayButtons,
               engine::Optional);
    type.Field("unlockFindingPlayer", &LobbyMenu::unlockFindingPlayer, engine::Optional);
    type.Field("tutorialDone", &LobbyMenu::tutorialDone, engine::Optional);
    type.Field("gadgetButtonUnlockCondition", &LobbyMenu::gadgetButtonUnlockCondition,
               engine::Optional);
    type.Field("_eventBusScriptable", &LobbyMenu::_eventBusScriptable, engine::Optional);
    type.Field("_flyingTextBehaviour", &LobbyMenu::_flyingTextBehaviour, engine::Optional);
    type.Field("gadgetListTransform", &LobbyMenu::gadgetListTransform, engine::Optional);
    // Needs two heights, without filter buttons first and with them second; OnOpen ignores a
    // shorter list.
    type.Field("gadgetListSizes", &LobbyMenu::gadgetListSizes, engine::Optional);
    type.Field("_gadgetScrollRect", &LobbyMenu::_gadgetScrollRect, engine::Optional);
    type.Field("_equipmentSlotsParent", &LobbyMenu::_equipmentSlotsParent, engine::Optional);
    type.Field("equipmentSlotHolderTemplate", &LobbyMenu::equipmentSlotHolderTemplate,
               engine::Optional);
    type.Field("terrainFilter", &LobbyMenu::terrainFilter, engine::Optional);
    type.Field("_recommandedEquipmentsListHolder", &LobbyMenu::_recommandedEquipmentsListHolder,
               engine::Optional);
    type.Field("selectedButtonsHolder", &LobbyMenu::selectedButtonsHolder, engine::Optional);
    type.Field("gadgetButtons", &LobbyMenu::gadgetButtons, engine::Optional);
    type.Field("_noGadgetTerrainFilterSceneObject", &LobbyMenu::_noGadgetTerrainFilterSceneObject,
               engine::Optional);
    type.Field("_equipmentDescriptionLobbyUi", &LobbyMenu::_equipmentDescriptionLobbyUi,
               engine::Optional);
    type.Field("_currentEquipmentInfoHolder", &LobbyMenu::_currentEquipmentInfoHolder,
               engine::Optional);
    type.Field("_currentEquipmentInfoHolderCanvas", &LobbyMenu::_currentEquipmentInfoHolderCanvas,
               engine::Optional);
    type.Field("_noEquipmentInfoHolder", &LobbyMenu::_noEquipmentInfoHolder, engine::Optional);
    type.Field("_noEquipmentTextCanvas", &LobbyMenu::_noEquipmentTextCanvas, engine::Optional);
    type.Field("upgradeEquipmentButton", &LobbyMenu::upgradeEquipmentButton, engine::Optional);
    type.Field("skipLobbyIntroButton", &LobbyMenu::skipLobbyIntroButton, engine::Optional);
    type.Field("playerPowerAnimatedButton", &LobbyMenu::playerPowerAnimatedButton,
               engine::Optional);
    // Left unset, this event turns ListenToPicks into a no-op, and the lobby does not hear of
    // picks made through it.
    type.Field("OnPickItemEvent", &LobbyMenu::OnPickItemEvent, engine::Optional);
    type.Field("OnUpgradeItemEvent", &LobbyMenu::OnUpgradeItemEvent, engine::Optional);
    type.Field("racePreview", &LobbyMenu::racePreview, engine::Optional);
    type.Field("runtimeRacePreview", &LobbyMenu::runtimeRacePreview, engine::Optional);
    type.Field("previewRaceTheme", &LobbyMenu::previewRaceTheme, engine::Optional);
    type.Field("champRawImage", &LobbyMenu::champRawImage, engine::Optional);
    type.Field("_animation", &LobbyMenu::_animation, engine::Optional);
    // An empty clip name is allowed: PlayClip skips it and the current animation state remains.
    type.Field("_openAnim", &LobbyMenu::_openAnim, engine::Optional);
    type.Field("_modifierIntroAnim", &LobbyMenu::_modifierIntroAnim, engine::Optional);
    type.Field("_modifierQuickOpenAnim", &LobbyMenu::_modifierQuickOpenAnim, engine::Optional);
    type.Field("_modifierOpenAnim", &LobbyMenu::_modifierOpenAnim, engine::Optional);
    // These handlers can be reached by name. OnClickUnAvailablePlayButton is not hooked up in
    // Awake like the others, so its registered name must stay in step with whatever refers to it.
    type.Method("OnClickStartButton", &LobbyMenu::OnClickStartButton);
    type.Method("OnClickUnAvailablePlayButton", &LobbyMenu::OnClickUnAvailablePlayButton);
    type.Method("OnClickClose", &LobbyMenu::OnClickClose);
    type.Method("SkipLobbyIntro", &LobbyMenu::SkipLobbyIntro);
    type.Method("OnGadgetButtonClick", &LobbyMenu::OnGadgetButtonClick);
}

}  // namespace game
