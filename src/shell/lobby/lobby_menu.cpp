#include "shell/lobby/lobby_menu.h"

#include <algorithm>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "progression/training/training_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "shell/home/flying_text.h"
#include "shell/home/race_title_header_ui.h"
#include "shell/lobby/lobby_modifiers.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"

namespace game {

using uiflow::Localize;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = uiflow::UIFlowManager::State;

namespace {

void SetCanvasGroupShown(engine::ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.f : 0.f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

const gamedata::GeneralConfig* General() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->GeneralConfig() : nullptr;
}

bool IsPerkChoiceEvent() {
    // TODO(events): the current game event is a `PerkChoiceGameEvent`; none runs yet.
    return false;
}

bool Unlocked(const engine::Ref<UnlockCondition>& condition) {
    return condition && condition->IsUnlocked();
}

}  // namespace

// ---- LobbyPanelDisplayer ----

void LobbyPanelDisplayer::UpdateDisplay(bool isValid, const std::string& powerValue,
                                        const std::string& recommendedPower,
                                        const std::string& powerIconId, bool addX) {
    const size_t index = isValid ? 0 : 1;
    if (labelImage) {
        if (index < sprites.size()) labelImage->SetSprite(sprites[index]);
        labelImage->GetSceneObject().SetActive(!isValid);
    }
    if (outlineImage && index < outlineColors.size()) outlineImage->SetColor(outlineColors[index]);
    if (backgroundImage && index < backgroundColors.size())
        backgroundImage->SetColor(backgroundColors[index]);
    if (power) power->SetText((addX ? "x" : "") + powerValue);
    // TODO(ui/flow): the text style named `powerIconId` on the power icons.
    (void)powerIconId;
    if (!showRecommendedPower) {
        if (recommendedCanvasGroup) recommendedCanvasGroup->SetAlpha(0);
        return;
    }
    if (recommendedCanvasGroup) recommendedCanvasGroup->SetAlpha(1);
    if (recommendedText) recommendedText->SetText(recommendedPower);
}

// ---- LobbyMenu ----

void LobbyMenu::Awake() {
    AUIFlowBehaviour::Awake();
    if (startRaceButton) startRaceButton->onClick.Add(this, &LobbyMenu::OnClickStartButton);
    if (closeButton) closeButton->onClick.Add(this, &LobbyMenu::OnClickClose);
    if (gadgetCollectionButton)
        gadgetCollectionButton->onClick.Add(this, &LobbyMenu::OnGadgetButtonClick);
    if (playerPowerButton) playerPowerButton->onClick.Add(this, &LobbyMenu::OnClickPlayerInfoPower);
    UIFlowManager::AddCustomAnalyticsMethod(
        State::Open, uiId, uiflow::AddAnalyticsDelegate(this, &LobbyMenu::OnOpenAnalytics));
    // TODO(gadgets): the close of `EquipmentUpgradePopup` reopens the redirection popup for the
    // selected gadget, and the gadget list (`LobbyEquipmentHandler`) is made here with its
    // card holder template and terrain filters.
}

void LobbyMenu::OnDestroy() {
    if (startRaceButton) startRaceButton->onClick.Remove(this, &LobbyMenu::OnClickStartButton);
    if (closeButton) closeButton->onClick.Remove(this, &LobbyMenu::OnClickClose);
    if (gadgetCollectionButton)
        gadgetCollectionButton->onClick.Remove(this, &LobbyMenu::OnGadgetButtonClick);
    if (playerPowerButton)
        playerPowerButton->onClick.Remove(this, &LobbyMenu::OnClickPlayerInfoPower);
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveCustomAnalyticsMethod(
            State::Open, uiId, uiflow::AddAnalyticsDelegate(this, &LobbyMenu::OnOpenAnalytics));
    }
    AUIFlowBehaviour::OnDestroy();
}

bool LobbyMenu::ForceInputInLobby() const {
    const auto* general = General();
    return general && general->ForceInputInLobby();
}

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
    if (!general || !factory) return false;
    return factory->IsValid(general->FilteringButtonRequirementId()) && Unlocked(tutorialDone);
}

void LobbyMenu::OnOpen(const Payload& payload) {
    const double openedAt = engine::Clock::UnscaledTime();
    const auto* general = General();
    SetCanvasGroupShown(
        gadgetCollectionButtonCanvasGroup.Get(),
        Unlocked(gadgetButtonUnlockCondition) && general && general->ShowLobbyGadgetButton());
    SetShown(filterHolder, ShowFilteringButtons());
    const OpenType* type = payload.TryAs<OpenType>();
    _currentOpenType = type ? *type : OpenType::LOBBY;
    _currentEquipment = nullptr;
    if (_currentOpenType == OpenType::EVENT) {
        OnOpenEventLobby();
    } else {
        OnOpenLeagueLobby();
    }
    _lobbyMenuLoadingTime = static_cast<float>(engine::Clock::UnscaledTime() - openedAt);
    // TODO(matchmaking): outside the champion lobby, the power level of `_savedProfile`.
    _savedRacePowerLevel = engine::TruncateToInt32(_savedRacePower);
    // The power button reacts only while the champ is weaker than the race's opponents.
    GameManager* game = GameManager::Instance();
    auto* trainings = game ? game->GetManager<training::TrainingManager>() : nullptr;
    if (playerPowerButton)
        playerPowerButton->SetInteractable(trainings &&
                                           trainings->GetTotalPower() < _savedRacePowerLevel);
}

void LobbyMenu::OnOpenLeagueLobby() {
    if (GameManager* gameManager = GameManager::Instance())
        gameManager->SetCurrentLobbyType(LobbyType::League);
    SetLeagueOrEventButtons(true);
    // TODO(progression): the league and the trophy-road level of the player's trophies, the
    // power container refreshed from the inventory, and the level's biome.
    if (!ShowCurrentRace()) return;
    if (modifiersDisplayer) {
        modifiersDisplayer->HideAll();
        // TODO(progression): the trophy-road level's modifiers.
        modifiersDisplayer->SetPanelShown(modifiersDisplayer->ContainModifier());
    }
    FillLobbyInfoGeneral(true);
    // TODO(matchmaking): the race power of the level's AI profile, or of the trophies in the
    // champion lobby; `_savedProfile` keeps the profile.
    _savedRacePower = 0;
    FillChampInfo(_savedRacePower);
    if (closeButton) closeButton->GetSceneObject().SetActive(true);
    PickDefaultGadget();
    // TODO(ui/flow): the UI theme named by the league, else the fallback theme.
    AfterOpenLobby();
}

void LobbyMenu::OnOpenEventLobby() {
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->SetCurrentLobbyType(LobbyType::Event);
        if (auto* sounds = gameManager->GetManager<uiflow::SoundManager>())
            sounds->PlayMainMenuMusic();
    }
    SetLeagueOrEventButtons(false);
    // TODO(events): the current game event's level, its race, entry fee, modifiers and theme.
    // No event runs until that feature exists, so there is no race to show: the lobby leaves as
    // it does for a race the catalogue lacks.
    engine::Log::Error("[LobbyMenu.OnOpenEventLobby] No current game event to build the lobby for",
                       LogEmitter());
    GoBack();
}

RaceManager* LobbyMenu::Races() const {
    GameManager* gameManager = GameManager::Instance();
    return gameManager ? gameManager->GetManager<RaceManager>() : nullptr;
}

bool LobbyMenu::ShowCurrentRace() {
    RaceManager* races = Races();
    if (!races) return true;
    const std::string raceId = races->GetCurrentRaceId();
    std::shared_ptr<ARace> race;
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
    // No race named yet (no trophy road): the race manager's default race, as it will set up.
    // TODO(progression): the trophy-road level names the race.
    SetRaceId(race ? race->RaceId() : raceId);
    return true;
}

void LobbyMenu::SetRaceId(const std::string& raceId) {
    engine::Log::Info("LOBBY MENU : SetRaceID : " + raceId, LogEmitter());
    if (raceId == _currentRaceId && !_currentRaceId.empty()) return;
    _currentRaceId = raceId;
    _openedFromAnotherPage = true;
}

void LobbyMenu::SetLeagueOrEventButtons(bool league) {
    for (auto& object : leagueSceneObjectPlayButtons) SetShown(object, league);
    for (auto& object : eventSceneObjectPlayButtons) SetShown(object, !league);
}

void LobbyMenu::SetStartAvailable(bool available) {
    SetShown(availableStartButton, available);
    SetShown(unavailableStartButton, !available);
}

void LobbyMenu::FillLobbyInfoGeneral(bool updateLastPick) {
    // TODO(gadgets): `GetAllUnlocked` of the gadget manager; the player owns no gadget until the
    // collection exists.
    _unlockedGadgets = 0;
    // TODO(shell): refresh the navigation bar's gadget badge (`RefreshNavbarGadget`).
    const bool anyGadget = _unlockedGadgets > 0;
    SetShown(_equipmentListHolderSceneObject, anyGadget);
    SetShown(_equipmentInfoHolderSceneObject, anyGadget);
    SetShown(_lockInventorySceneObject, !anyGadget);
    // TODO(race/generation): the race preview, a hand-made race's picture or a generated track
    // rendered into the lobby's texture.
    if (!anyGadget) {
        SetShown(_noGadgetAvailableSceneObject, false);
        SetStartAvailable(true);
    } else {
        // TODO(gadgets): `InitEquipments` of the gadget list with the race, the event level and
        // `updateLastPick`; its two flags show the list or the no-gadget panel and make the start
        // button available.
        (void)updateLastPick;
    }
    if (_unlockAtLabel) {
        _unlockAtLabel->SetText(Localize::TranslateSingleXParam(
            "UNLOCK_GADGET_AT", std::to_string(_equipmentUnlockTrophyCondition)));
    }
}

int32_t LobbyMenu::RecommendedPower(float racePower) {
    return std::max(4, engine::TruncateToInt32(engine::RoundHalfToEven(racePower)));
}

void LobbyMenu::FillChampInfo(float racePower) {
    // TODO(progression): `GetTotalPower` of the training manager for the lobby's power container.
    const int32_t power = 0;
    if (_powerInfo) {
        const auto* general = General();
        _powerInfo->showRecommendedPower = !general || general->ShowRecommendedPower();
        _powerInfo->UpdateDisplay(static_cast<float>(power) >= racePower, std::to_string(power),
                                  std::to_string(RecommendedPower(racePower)), "Star", false);
    }
}

void LobbyMenu::PickDefaultGadget() {
    if (!ForceInputInLobby()) {
        // TODO(gadgets): the gadget in use.
        OnPickNewItem(nullptr);
        return;
    }
    OnPickNewItem(nullptr);
    SetStartAvailable(_unlockedGadgets == 0);
}

void LobbyMenu::OnPickNewItem(std::shared_ptr<Equipment> gadget) {
    if (!gadget) {
        // TODO(gadgets): unequip without notifying, and the description panel's placeholder.
        OnUnEquip();
        return;
    }
    _selectedEquipment = gadget;
    // TODO(gadgets): the gadget in use after the pick, shown in the description panel and on
    // the cards, with the upgrade offer.
    _currentEquipment = gadget;
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(gadget, IdleType::IDLE), false);
}

void LobbyMenu::OnUnEquip() {
    _selectedEquipment = nullptr;
    const IdleType idle =
        ForceInputInLobby() && _unlockedGadgets > 1 ? IdleType::THINK : IdleType::IDLE;
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(CharacterUpdateEvent(nullptr, idle),
                                                         false);
}

void LobbyMenu::AfterOpenLobby() {
    // TODO(ui/service): the entrance clip, long or quick with modifier cards, and the modifier
    // icons on the gadget cards.
    if (_raceTitleHeaderUI) _raceTitleHeaderUI->OnOpen();
}

void LobbyMenu::SkipLobbyIntro() {
    // TODO(ui/service): stop the modifier entrance and play the open clip.
    if (ForceInputInLobby() && _unlockedGadgets > 1 && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(nullptr, IdleType::THINK), false);
}

void LobbyMenu::SetPreviousPick() {
    if (!_selectedEquipment) return;
    auto* cache = GameServices::DataCache();
    if (!cache) return;
    cache->SetStringInFile(PREVIOUS_RACE_ID_KEY, _currentRaceId, true, false);
    cache->SetStringInFile(PREVIOUS_RACE_ITEM_ID_KEY, _selectedEquipment->uniqueStringId(), true,
                           false);
}

void LobbyMenu::OnClickStartRace(bool launchDownload) {
    GameManager* gameManager = GameManager::Instance();
    // Where the configuration demands recorded opponents, their snapshot comes first: the
    // download calls back here once it ends, and a race still without it says why it waits.
    if (AiManager* ai = gameManager ? gameManager->GetManager<AiManager>() : nullptr) {
        const engine::Ref<LobbyMenu> self(this);
        const auto retry = [self] {
            if (self) self->OnClickStartRace(false);
        };
        if (!ai->CanStartRace(launchDownload, retry)) {
            if (launchDownload) return;
            engine::Log::Info("[LobbyMenu.OnClickStartRace] the race " + _currentRaceId +
                                  " waits for its recorded opponents",
                              LogEmitter());
            ShowFlyingText(Localize::Translate("PLEASE_CHECK_YOUR_INTERNET_CONNECTION"));
            return;
        }
    }
    const LobbyType lobby = gameManager ? gameManager->CurrentLobbyType() : LobbyType::League;
    // A perk-choice event reports the start from its perk page; the current game event is not
    // cleared after such a visit, so the lobby type decides, not the event alone.
    if (!(lobby == LobbyType::Event && IsPerkChoiceEvent())) {
        // TODO(analytics): "start game clicked" (`StartRaceClickAnalytics`).
    }
    if (lobby == LobbyType::Event) {
        // TODO(events): check the race content, pay the entry fee and hand over.
        return;
    }
    SetPreviousPick();
    engine::Log::Info("[LobbyMenu.OnClickStartRace] start of the race " + _currentRaceId,
                      LogEmitter());
    uiflow::UIConfig* loading = nullptr;
    if (Unlocked(unlockFindingPlayer) &&
        UIFlowManager::TryGetConfig(UIIds::FindingPlayer, loading)) {
        UIFlowManager::OpenElement(UIIds::FindingPlayer);
        return;
    }
    // Without the matchmaking screen the race is set up at once and starts by itself.
    if (RaceManager* races = Races()) races->SetRaceInstant();
}

void LobbyMenu::ShowFlyingText(const std::string& message) {
    // TODO(ui/flow): the lobby's own flying-text display (`SetMsg`); the bus reaches the game's.
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(FlyingTextEvent(message, {}), false);
}

void LobbyMenu::OnClickUnAvailablePlayButton() {
    // TODO(events): with a current game event, its id and level index go along
    // (`TapDisableRaceButton`).
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* analytics = gameManager->GetManager<CustomAnalyticsManager>())
            analytics->ButtonClickEvent("action", "lobby", "disabled_race");
    }
    if (ForceInputInLobby() && !_selectedEquipment && _eventBusScriptable) {
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(nullptr, IdleType::NONE, "Rejection"), false);
    }
    ShowFlyingText(Localize::Translate(SELECT_GADGET));
}

void LobbyMenu::GoBack() {
    UIFlowManager::CloseElement(uiId);
    if (_currentOpenType == OpenType::EVENT) {
        // TODO(events): `MountainQuestPage` for a sub-event or when that page opened the lobby.
        uiflow::UIConfig* events = nullptr;
        UIFlowManager::OpenElement(UIFlowManager::TryGetConfig(UIIds::EventsPage, events)
                                       ? UIIds::EventsPage
                                       : UIIds::MainPage);
        return;
    }
    UIFlowManager::OpenElement(UIIds::MainPage);
}

void LobbyMenu::OnClickClose() {
    uiflow::UIConfig* lastClosed = nullptr;
    UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PageLayer, lastClosed);
    (void)lastClosed;  // TODO(events): names the mountain quest page an event lobby returns to.
    GoBack();
}

void LobbyMenu::OnGadgetButtonClick() {
    UIFlowManager::OpenElement(UIIds::LobbyEquipmentPage, Payload::Of(_currentOpenType));
}

void LobbyMenu::OnUpgradeEquipmentButtonClicked() {
    if (_selectedEquipment)
        UIFlowManager::OpenElement(UIIds::RedirectionPopup, Payload::Share(_selectedEquipment));
}

void LobbyMenu::OnClickPlayerInfoPower() {
    UIFlowManager::OpenElement(UIIds::PopUpNeedMorePower, Payload::Of(_savedRacePowerLevel));
}

void LobbyMenu::OnClose(const Payload&) {
    if (modifiersDisplayer) {
        modifiersDisplayer->HideAll();
        modifiersDisplayer->SetPanelShown(false);
    }
    // TODO(gadgets): reset the gadget list and clear the gadget manager's selection.
    _selectedEquipment = nullptr;
    // TODO(race/generation): destroy the generated preview.
}

uiflow::AnalyticsParams LobbyMenu::OnOpenAnalytics(const Payload&) {
    auto params = std::make_shared<uiflow::AnalyticsMap>();
    (*params)[LOADING_TIME_KEY] = _lobbyMenuLoadingTime;
    (*params)[RACE_UNIQUE_ID_KEY] = _currentRaceId;
    return params;
}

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
    type.Method("DebugUpdateDisplayTrue", &LobbyPanelDisplayer::DebugUpdateDisplayTrue);
    type.Method("DebugUpdateDisplayFalse", &LobbyPanelDisplayer::DebugUpdateDisplayFalse);
}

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
    type.Field("leagueSceneObjectPlayButtons", &LobbyMenu::leagueSceneObjectPlayButtons,
               engine::Optional);
    type.Field("eventSceneObjectPlayButtons", &LobbyMenu::eventSceneObjectPlayButtons,
               engine::Optional);
    type.Field("unlockFindingPlayer", &LobbyMenu::unlockFindingPlayer, engine::Optional);
    type.Field("tutorialDone", &LobbyMenu::tutorialDone, engine::Optional);
    type.Field("gadgetButtonUnlockCondition", &LobbyMenu::gadgetButtonUnlockCondition,
               engine::Optional);
    type.Field("_eventBusScriptable", &LobbyMenu::_eventBusScriptable, engine::Optional);
    type.Method("OnClickStartButton", &LobbyMenu::OnClickStartButton);
    type.Method("OnClickUnAvailablePlayButton", &LobbyMenu::OnClickUnAvailablePlayButton);
    type.Method("OnClickClose", &LobbyMenu::OnClickClose);
    type.Method("SkipLobbyIntro", &LobbyMenu::SkipLobbyIntro);
}

}  // namespace game
