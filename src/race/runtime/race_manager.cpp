/*
 * Runs a race from set-up to removal, as a chain of routines and callbacks on one manager. SetRace
 * starts a routine that prepares the level and racers, builds the track, computes the race's
 * output and hands both to the track; an intro routine then plays the countdown and calls
 * StartRace. While the race runs, a timed loop ranks the racers, and each finisher reported
 * through OnCharacterFinishRace is added to charactersInOrder until enough are in for FinishRace.
 * The steps share lastRace, charactersOnRace and the _isRacing and _raceIsFinished flags, so they
 * rely on being reached in that order. CloseAllRaces removes the tracks and stops whatever routine
 * is still under way.
 */
#include "race/runtime/race_manager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include <fmt/format.h>

#include "core/data/game_services.h"
#include "core/data/level_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/animation/animator.h"
#include "engine/app/loop.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/work_timer.h"
#include "gadgets/equipment.h"
#include "gadgets/gadget_pool.h"
#include "gadgets/gadget_pool_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "platform/screen_sleep.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_emoji_reactions.h"
#include "race/runtime/characters/racer_gadgets.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/runtime/race.h"
#include "race/runtime/race_win_condition.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/modifiers/gadget_modifiers.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "race/simulation/speed/speed_calculator.h"
#include "race/simulation/terrain/terrain_nodes.h"
#include "services/audio/audio_players.h"
#include "services/audio/audio_service.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using uiflow::CallbackDelegate;
using uiflow::UIFlowManager;
using uiflow::UIIds;

using deterministic::DeterministicTerrain;

pellwick::data::DataCache* Progress() { return GameServices::DataCache(); }

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Without a data cache a counter reads as 0, the same as one never saved, and WriteCounter drops
// its value, so callers need no check of their own.
int32_t ReadCounter(const char* key) {
    auto* cache = Progress();
    return cache ? cache->GetInt(key, 0) : 0;
}

void WriteCounter(const char* key, int32_t value) {
    if (auto* cache = Progress()) cache->SetInt(key, value, true, false);
}

/// Game-time wait; a non-positive duration just yields one frame.
engine::Task<void> WaitGame(float seconds) {
    if (seconds <= 0) return engine::Yield();
    return engine::Delay(std::chrono::duration<double>(seconds));
}

}  // namespace

// The field is optional, so a league asset may come without a win condition; PrepareLevel then
// uses a minimum rank of 3.
REGISTER_TYPE(MainLeagueData, engine::Object) {
    type.Field("winCondition", &MainLeagueData::winCondition, engine::Optional);
}

// ---- Start and new day ----------------------------------------------------------------------

void RaceManager::OnStart() {
    ClearStartedWithoutNotice();
    _commonWinCondition = CommonWinCondition(0);
    charactersInOrder.reserve(MAX_NUMBER_OF_CHARACTERS);
    charactersOnRace.reserve(MAX_NUMBER_OF_CHARACTERS);
    // Both lists are cleared and refilled on each ranking pass. Clearing a vector keeps its
    // capacity, so with this reserve the passes do not allocate as long as the racers stay within
    // the maximum.
    _completions.reserve(MAX_NUMBER_OF_RACE_COMPLETIONS);
    _completionsCopy.reserve(MAX_NUMBER_OF_RACE_COMPLETIONS);
    // Must come before CheckMissingRaces, which compares the local races with the catalogue and
    // returns without a word when there is none.
    EnsureCatalogue();
    SetIsStarted(true);
    CheckMissingRaces();
    // Without the screens' configs (a test of the race alone) there is no main page to hear.
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                                   CallbackDelegate(this, &RaceManager::OnMainPageOpen));
    }
    // A player who already has trophies has no first race to come, so the loading need not wait
    // for one. With null or zero trophies the flag is left as it is for the home page's opening or
    // the set-up to clear.
    if (trophies && trophies->CurrentValue() > 0) WaitForRaceInitialization = false;
    // Only the home page's opening decides whether a first race is coming; without screens
    // there is none to wait for.
    if (!UIFlowManager::ConfigsSet()) WaitForRaceInitialization = false;
}

void RaceManager::OnDestroy() {
    ListenAutomaticRace(false);
    // Tests the same condition as OnStart, so the listener is removed under the condition it was
    // added under.
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                      CallbackDelegate(this, &RaceManager::OnMainPageOpen));
    }
    AMonoManager::OnDestroy();
}

void RaceManager::OnMainPageOpen(const uiflow::Payload&) {
    // A new player's first race starts over the home page without the lobby: the home page's
    // opening does not close it while it is set up or waits for its tap.
    if (IsSettingFirstRace() || _listensAutomaticRace) return;
    CloseAllRaces();
    // Nothing set a first race up, so the loading has nothing to wait for (a returning player
    // without trophies, or a first race switched off).
    WaitForRaceInitialization = false;
}

void RaceManager::ListenAutomaticRace(bool listen) {
    // Without the game's bus no tutorial step reaches the race: nothing waits for one then.
    _listensAutomaticRace = listen && GameBus();
}

void RaceManager::OnAutomaticRaceStepDone() {
    // The step counts once: the flag is cleared before the race starts, so a second step arriving
    // later finds nothing waiting and does not start the intro again.
    if (!_listensAutomaticRace) return;
    ListenAutomaticRace(false);
    StartRaceAfterIntro();
}

void RaceManager::OnNewDay() {
    // Resets just the two daily counters, which also brings NbTotalRacesPlayedToday to 0. The
    // count since the last new race runs on across days.
    SetNbEventRacesPlayedToday(0);
    SetNbTrophyRoadRacesPlayedToday(0);
}

void RaceManager::EnsureCatalogue() {
    if (GetRaceDataGenerator()) return;
    // The game-data loader of the main scene runs the catalogue with the other generators; a
    // scene without it (a test's) has the race manager load the balancing for the catalogue.
    static std::unique_ptr<gamedata::BalancingLoader> loader;
    // The catalogue is shared because it may be handed to the loader, which is static so that it
    // outlives this call. When the loader is started the function returns at once and leaves
    // initializing and registering to it.
    auto catalogue = std::make_shared<RaceDataGenerator>();
    try {
        if (!gamedata::GameDataLoader::GetGameData()) {
            loader = std::make_unique<gamedata::BalancingLoader>(
                std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{catalogue});
            loader->Start();
            return;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(
            std::string("[EnsureCatalogue] the balancing could not be read: ") + error.what(),
            LOG_EMITTER);
    }
    // Reached when the game data was already loaded, and also after a failed load has been logged,
    // so a catalogue is registered in both cases.
    catalogue->Initialize();
    catalogue->Register();
}

void RaceManager::CheckMissingRaces() const {
    const auto catalogue = GetRaceDataGenerator();
    if (!catalogue) return;
    std::string report;
    int count = 0;
    for (const auto& local : races) {
        // A local race is matched by its asset name, which is its race id. Empty slots are
        // skipped, and the missing names are gathered into one error instead of one per race.
        if (!local || catalogue->Contains(local->Name())) continue;
        report += local->Name() + "\n";
        ++count;
    }
    if (count == 0) return;
    engine::Log::Error(
        fmt::format("Missing races in remote settings\n{}missing races : {}", report, count),
        LOG_EMITTER);
}

// ---- Counters -------------------------------------------------------------------------------

int32_t RaceManager::NbTrophyRoadRacesPlayedToday() const {
    return ReadCounter(NB_TROPHY_ROAD_RACES_TODAY_KEY);
}
void RaceManager::SetNbTrophyRoadRacesPlayedToday(int32_t value) {
    WriteCounter(NB_TROPHY_ROAD_RACES_TODAY_KEY, value);
}
int32_t RaceManager::NbEventRacesPlayedToday() const {
    return ReadCounter(NB_EVENT_RACES_TODAY_KEY);
}
void RaceManager::SetNbEventRacesPlayedToday(int32_t value) {
    WriteCounter(NB_EVENT_RACES_TODAY_KEY, value);
}
int32_t RaceManager::NbTrophyRoadRacesPlayedSinceLastNewRace() const {
    return ReadCounter(NB_TROPHY_ROAD_RACES_SINCE_NEW_RACE_KEY);
}
void RaceManager::SetNbTrophyRoadRacesPlayedSinceLastNewRace(int32_t value) {
    WriteCounter(NB_TROPHY_ROAD_RACES_SINCE_NEW_RACE_KEY, value);
}
int32_t RaceManager::NbTotalRacesPlayedToday() const {
    return NbTrophyRoadRacesPlayedToday() + NbEventRacesPlayedToday();
}

// ---- Look-ups -------------------------------------------------------------------------------

std::shared_ptr<RaceDataGenerator> RaceManager::GetRaceDataGenerator() const {
    return gamedata::DataClassGenerator::GetDataGenerator<RaceDataGenerator>();
}

engine::Transform* RaceManager::RaceParent() const {
    return raceParent ? &raceParent->GetTransform() : nullptr;
}

engine::Transform* RaceManager::RacePreviewParent() const {
    return racePreviewParent ? &racePreviewParent->GetTransform() : nullptr;
}

void RaceManager::SetCurrentRaceBehavior(RaceBehavior* track) { _currentRaceBehavior = track; }

// The result and the race are separate answers. Without a catalogue the race is null; with one, an
// unknown id returns false but may still fill in the default race, so a caller that needs the
// exact race has to look at the returned bool.
bool RaceManager::TryGetRaceFromId(const std::string& id, std::shared_ptr<ARace>& race) const {
    const auto catalogue = GetRaceDataGenerator();
    if (!catalogue) {
        engine::Log::Error("The race catalogue is not loaded", LOG_EMITTER);
        race = nullptr;
        return false;
    }
    return catalogue->TryGetRaceFromId(id, race);
}

// Asks the catalogue directly instead of going through TryGetRaceFromId, so an unknown id gives a
// plain false with no default race and no error logged.
bool RaceManager::HasRemoteRaceData(const std::string& id) const {
    if (id.empty()) return false;
    const auto catalogue = GetRaceDataGenerator();
    return catalogue && catalogue->Contains(id);
}

bool RaceManager::TryGetLocalRaceDataFromName(const std::string& raceName,
                                              RaceLocalData*& data) const {
    for (const auto& local : races) {
        if (local && local->Name() == raceName) {
            data = local.Get();
            return true;
        }
    }
    // A miss still hands out the first local race as a fallback, or null for an empty list. Only
    // the returned bool tells a match from this fallback.
    data = races.empty() ? nullptr : races.front().Get();
    return false;
}

// Adds 20 for an upper case letter and 10 for any other character: "CfR" gives 20 + 10 + 20 = 50,
// and an empty sequence gives 0. The cast matters because std::isupper is undefined for negative
// char values.
int64_t RaceManager::GetRaceLength(std::string_view sequence) {
    int64_t length = 0;
    for (const char letter : sequence) {
        length += std::isupper(static_cast<unsigned char>(letter)) ? 20 : 10;
    }
    return length;
}

std::string RaceManager::GetCurrentRaceId() const {
    const GameManager* gameManager = GameManager::Instance();
    // Every lobby other than the league takes its race from the current event level. With no game
    // manager the trophy road is used, and an absent level gives an empty id rather than an error.
    if (gameManager && gameManager->CurrentLobbyType() != LobbyType::League) {
        const auto level = events::CurrentGameEvent::CurrentLevel();
        return level ? level->AssociatedRaceId() : std::string();
    }
    return GetCurrentTrophyRoadRaceId();
}

std::string RaceManager::GetCurrentTrophyRoadRaceId() const {
    auto* road = RunningManager<TrophyRoadManager>();
    if (!road) return std::string();
    const auto level = road->GetCurrentTrophyRoadLevel();
    return level ? level->RaceId() : std::string();
}

std::shared_ptr<ARace> RaceManager::GetCurrentRace() const {
    std::shared_ptr<ARace> race;
    // The returned bool is ignored on purpose of the fallback: an empty or unknown id yields the
    // catalogue's default race. The result is null only when there is no catalogue or it lacks the
    // default race too.
    TryGetRaceFromId(GetCurrentRaceId(), race);
    return race;
}

// Measured on the game clock from the moment StartRace stamps raceTimer, so the intro and the
// countdown are not part of it.
float RaceManager::GetRaceTime() const {
    return static_cast<float>(engine::Clock::Time() - raceTimer);
}

bool RaceManager::CurrentRaceHasModifier() const {
    const CharacterManager* characters = Characters();
    const Character* player = characters ? characters->PlayerCharacter() : nullptr;
    const CharacterModifier* modifier = player ? player->characterModifier.Get() : nullptr;
    return modifier && modifier->HasModifier();
}

bool RaceManager::CurrentRaceHasRestriction() const {
    const GameManager* gameManager = GameManager::Instance();
    if (!gameManager || gameManager->CurrentLobbyType() != LobbyType::Event) return false;
    const auto level = events::CurrentGameEvent::CurrentLevel();
    return level && !level->RestrictionId().empty();
}

// Splits a ban list into skins and gadgets. A skin id goes to the first list, an equipment token
// id to the second, and a gadget pool id is expanded into the ids of its gadgets: a list of one
// skin and one pool of three gadgets gives one skin and three gadgets. Ids of no such kind are
// dropped, and an unknown or empty list id bans nothing.
std::pair<std::vector<std::string>, std::vector<std::string>>
RaceManager::GetBannedSkinAndGadgetPoolId(const std::string& bannedListId) {
    std::pair<std::vector<std::string>, std::vector<std::string>> banned;
    const auto gameData = gamedata::GameDataLoader::GetGameData();
    if (!gameData || bannedListId.empty()) return banned;
    const auto& lists = *gameData->BanListConfig().BanLists;
    const auto found = lists.find(bannedListId);
    if (found == lists.end()) return banned;
    auto& [skins, gadgets] = banned;
    for (const std::string& id : found->second) {
        // Declared outside the try so that it stays null when the id is refused. Both casts below
        // then fail and the id still gets its chance to be a gadget pool.
        ResourcePtr resource;
        try {
            resource = InventoryResourceFactory::ResourceFromResourceId(id, 1);
        } catch (const std::invalid_argument&) {
            // A numbered gadget the catalogue lacks is no skin and no token.
        }
        if (std::dynamic_pointer_cast<SkinInventoryResource>(resource)) {
            skins.push_back(id);
        } else if (std::dynamic_pointer_cast<EquipmentTokenInventoryResource>(resource)) {
            gadgets.push_back(id);
        } else if (GadgetPoolManager::IsGadgetPool(id)) {
            if (const auto pool = GadgetPoolManager::GetGadgetPool(id)) {
                for (const auto& gadget : pool->Gadgets()) {
                    if (gadget) gadgets.push_back(gadget->UniqueStringId());
                }
            }
        }
    }
    return banned;
}

// ---- Set-up ---------------------------------------------------------------------------------

void RaceManager::SetRace() { SetRace(GetCurrentRace()); }

// A call made while another set-up is running is ignored, not queued. A null race counts as a
// failed set-up and also clears WaitForRaceInitialization, since the loading would otherwise wait
// for a race that never comes.
void RaceManager::SetRace(std::shared_ptr<ARace> race) {
    if (IsSettingRace()) return;
    if (!race) {
        engine::Log::Error("[SetRace] no race to set up", LOG_EMITTER);
        _lastSetRaceFailed = true;
        WaitForRaceInitialization = false;
        return;
    }
    if (uiflow::SoundManager* sounds = Sounds()) sounds->FlushHandlers();
    _lastSetRaceFailed = false;
    _setRaceCoroutine = SetRaceRoutine(std::move(race));
}

void RaceManager::SetRaceInstant() {
    // The flag is read once the track and the racers are ready, near the end of SetRaceRoutine, so
    // it has to be raised before the set-up starts.
    _skipLobbyForNextRace = true;
    SetRace();
}

void RaceManager::SetFirstRaceInstant() {
    const bool noTrophies = !trophies || trophies->CurrentValue() == 0;
    const auto gameData = gamedata::GameDataLoader::GetGameData();
    const bool trailer = gameData && gameData->GeneralConfig().DisplayMiniTrailer();
    // Set before SetRace, because a set-up that fails straight away clears the flag, and setting
    // it afterwards would leave the loading waiting. A missing trophies object counts as having
    // none.
    WaitForRaceInitialization = noTrophies && !trailer;
    _skipLobbyForNextRace = true;
    SetRace();
}

// Loads the level's settings into the members that GenerateOpponents and PrepareRaceObject read
// later, and returns the number of racers. It also counts the race as played, so it has to run
// once per set-up; a set-up that fails afterwards has still been counted.
int32_t RaceManager::PrepareLevel() {
    const GameManager* gameManager = GameManager::Instance();
    int32_t numberOfRacers = 0;
    // Cleared first because the level may be absent or set only some of these: without it the last
    // race's forced skin or bans would carry over, for instance from an event to a league race.
    _aiProfileId.clear();
    _biomeId.clear();
    _forcedSkin.clear();
    _bannedSkins.clear();
    _bannedGadgets.clear();
    if (gameManager && gameManager->CurrentLobbyType() != LobbyType::League) {
        SetNbEventRacesPlayedToday(NbEventRacesPlayedToday() + 1);
        if (const auto level = events::CurrentGameEvent::CurrentLevel()) {
            _commonWinCondition.SetMinRank(level->WinConditionMinRank());
            _aiProfileId = level->AiProfile();
            _forcedSkin = level->ForcedSkin();
            std::tie(_bannedSkins, _bannedGadgets) =
                GetBannedSkinAndGadgetPoolId(level->BannedListId());
            _biomeId = BiomeIdOf(*level);
            numberOfRacers = level->NumberOfPlayers();
        }
    } else {
        _commonWinCondition.SetMinRank(mainLeagueData && mainLeagueData->winCondition
                                           ? mainLeagueData->winCondition->Rank()
                                           : 3);
        SetNbTrophyRoadRacesPlayedToday(NbTrophyRoadRacesPlayedToday() + 1);
        SetNbTrophyRoadRacesPlayedSinceLastNewRace(NbTrophyRoadRacesPlayedSinceLastNewRace() + 1);
        auto* road = gameManager ? gameManager->GetManager<TrophyRoadManager>() : nullptr;
        if (const auto level = road ? road->GetCurrentTrophyRoadLevel() : nullptr) {
            numberOfRacers = level->NumberOfChamps();
            _aiProfileId = level->AiId();
            _biomeId = BiomeIdOf(*level);
        }
    }
    // A level that is absent or gives no usable number gets 6 racers: 0 becomes 6, while 1 and 4
    // stay as they are.
    return numberOfRacers < 1 ? 6 : numberOfRacers;
}

// The theme manager has the first say on the biome. When it is not there, or throws for this
// level, the level's own biome id is used, so a theme problem does not end the set-up.
std::string RaceManager::BiomeIdOf(const TrophyRoadLevel& level) {
    auto* themes = RunningManager<RaceThemeManager>();
    if (!themes) return level.BiomeId();
    try {
        return themes->GetBiomeId(level);
    } catch (const std::exception& error) {
        // The track's own theme load logs it again and falls back to the default theme.
        engine::Log::Warning(std::string("[PrepareLevel] ") + error.what(), "RaceManager");
        return level.BiomeId();
    }
}

std::string RaceManager::BiomeIdOf(events::IGameEventLevel& level) {
    auto* themes = RunningManager<RaceThemeManager>();
    if (!themes) return level.BiomeId();
    try {
        return themes->GetBiomeId(level);
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[PrepareLevel] ") + error.what(), "RaceManager");
        return level.BiomeId();
    }
}

// Decides which race is really run. With useCustomSequence a new generated race replaces the given
// one and overwrites numberOfRacers; a generated race gets a fresh container and its parameters,
// which it needs before InstantiateRace; a hand-made race passes through untouched.
std::shared_ptr<ARace> RaceManager::PrepareRaceObject(std::shared_ptr<ARace> race,
                                                      int32_t& numberOfRacers) {
    if (useCustomSequence) {
        auto custom = std::make_shared<RuntimeRace>(RaceDataGenerator::DEFAULT_RACE_ID, sequence,
                                                    std::string(), race.get());
        engine::SceneObject& container = engine::SceneObject::Create("CustomRace", RaceParent());
        custom->SetupRaceParameters(&container.GetTransform(), CustomRaceThemeId(),
                                    debugNumberOfChamps, confettiPrefab);
        numberOfRacers = debugNumberOfChamps;
        return custom;
    }
    if (auto* generated = dynamic_cast<RuntimeRace*>(race.get())) {
        // The container hangs under the race parent, whose children CloseAllRaces clears, so the
        // generated objects placed in it go away with the others.
        engine::SceneObject& container = engine::SceneObject::Create(race->RaceId(), RaceParent());
        generated->SetupRaceParameters(&container.GetTransform(), _biomeId, numberOfRacers,
                                       confettiPrefab);
    }
    return race;
}

// Does nothing below two racers, as there is then no opponent. The racers are handed over in the
// parameters and the list is taken back afterwards, so what the generation changed in it is what
// the race uses.
void RaceManager::GenerateOpponents(const std::shared_ptr<ARace>& race) {
    auto* ai = RunningManager<AiManager>();
    if (!ai || charactersOnRace.size() < 2) return;
    // The profile, forced skin and bans are those of the level set up (an event level's own).
    RaceAIParams params(charactersOnRace, _aiProfileId, race);
    params.forcedSkin = _forcedSkin;
    params.bannedSkins = _bannedSkins;
    params.bannedGadgets = _bannedGadgets;
    ai->GenerateRaceAI(params);
    charactersOnRace = std::move(params.characters);
}

// The order matters: PrepareLevel gives the racer count and the biome, PrepareRaceObject may
// change that count, and only then are the characters created. Opponents are generated before each
// character is set up, and the event goes out last, when the list and the player are final.
std::shared_ptr<ARace> RaceManager::PrepareRacers(std::shared_ptr<ARace> race) {
    int32_t numberOfRacers = PrepareLevel();
    race = PrepareRaceObject(std::move(race), numberOfRacers);

    if (auto* characterManager = Characters()) {
        const auto& created = characterManager->CreateRaceCharacters(numberOfRacers);
        // Copied into this manager's own list, so replacing the list in GenerateOpponents leaves
        // the character manager's one alone.
        charactersOnRace.assign(created.begin(), created.end());
    } else {
        charactersOnRace.clear();
    }
    GenerateOpponents(race);
    // Cleared first, so that a set-up without a player does not keep the one from the race before.
    _player = nullptr;
    for (const auto& character : charactersOnRace) {
        if (!character) continue;
        character->SetupCharacterForRace();
        if (character->isPlayer) _player = character;
    }
    if (auto* bus = GameBus()) {
        CharactersSetupEvent setup;
        setup.characters = charactersOnRace;
        setup.player = _player;
        bus->DispatchEvent(setup);
    }
    return race;
}

void RaceManager::FailSetRace(const std::string& raceId, const std::exception& error) {
    std::string reason = error.what();
    if (reason.empty()) {
        // An error without a message is named by its type.
        int status = 0;
        // The demangler returns a buffer from malloc, which is why it is released with std::free;
        // freeing null is harmless. When it cannot read the name, the raw type name is logged
        // instead.
        char* name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
        reason = status == 0 && name ? name : typeid(error).name();
        std::free(name);
    }
    engine::Log::Error("[SetRace] the set-up of " + raceId + " failed: " + reason, LOG_EMITTER);
    EndSetRace(true);
}

engine::Routine RaceManager::SetRaceRoutine(std::shared_ptr<ARace> race) {
    UIFlowManager::UnregisterLastBackKeyElement();
    // The previous track is closed before its racers are reused or replaced. The finishing order
    // and the finished flag are reset here too, as OnCharacterFinishRace ignores every arrival
    // while the flag is up.
    if (lastRace && lastRace->Result()) lastRace->Result()->CloseRace();
    RacerGadgets::UnEquipAll();
    charactersInOrder.clear();
    _raceIsFinished = false;

    // Balancing data that the racers or the resolution cannot be made from must not end the
    // set-up unseen: it is logged with the race's id and the next set-up is served.
    const std::string raceId = race->RaceId();
    try {
        race = PrepareRacers(std::move(race));
    } catch (const std::exception& error) {
        FailSetRace(raceId, error);
        co_return;
    }

    // Real time, not frame time: the track is often built within the frame it began in.
    const engine::WorkTimer generation;
    // A failed build does not show here: it leaves the race's Result null, which is tested further
    // down.
    co_await race->InstantiateRace();
    _lastRaceGenerationTime = static_cast<float>(generation.Seconds());

    RaceOutput output;
    try {
        output = GetRaceOutput(*race, charactersOnRace);
    } catch (const std::exception& error) {
        FailSetRace(race->RaceId(), error);
        co_return;
    }
    RaceBehavior* track = race->Result();
    if (!track) {
        engine::Log::Error("[SetRace] the track of " + race->RaceId() +
                               " could not be built; the race does not start",
                           LOG_EMITTER);
        EndSetRace(true);
        co_return;
    }
    // Assigned only once a track exists, so a set-up that failed earlier leaves lastRace on the
    // previous race. The intro, the ranking and the finish all find the track through it.
    lastRace = race;
    track->GetSceneObject().SetName(race->RaceId());
    // The track stays hidden while the racers load and while the lobby is open; DisplayRace shows
    // it.
    track->GetSceneObject().SetActive(false);

    // Holds the set-up until no racer is still loading. An empty slot counts as ready, so it
    // cannot block the wait.
    co_await engine::WaitUntil{[this] {
        return std::none_of(charactersOnRace.begin(), charactersOnRace.end(),
                            [](const engine::Ref<Character>& character) {
                                return character && character->IsSettingCharacter();
                            });
    }};
    // Every clip the racers may play is read now, while the race is set up, rather than the
    // first time a racer climbs or swims in the race.
    for (const engine::Ref<Character>& character : charactersOnRace) {
        const CharacterAnimator* animator = character ? character->characterAnimator.Get() : nullptr;
        if (const engine::animation::Animator* playing = animator ? animator->Animator() : nullptr)
            playing->Clips();
    }
    // The track may have been removed while the racers loaded their looks.
    track = race->Result();
    if (!track) {
        EndSetRace(true);
        co_return;
    }

    // The track gets its racers first, then listeners hear that it is loaded, and last it takes
    // over the output computed earlier, which is moved and so cannot be used here again.
    track->SetRace(charactersOnRace);
    OnRaceLoaded.Invoke(*track);
    _currentRaceBehavior = track;
    track->SetDeterministicResolution(std::move(output));

    // Without this flag the set-up ends with a hidden track that waits for a call to one of the
    // intro starts. With it, a player with trophies goes straight to the intro, while one without
    // sees the track and waits for the tutorial step or StartTutoRaceAfterIntro.
    if (_skipLobbyForNextRace) {
        if (trophies && trophies->CurrentValue() != 0) {
            StartRaceAfterIntro();
        } else {
            FirstRaceEvent.Invoke();
            DisplayRace();
            // The new player's first race waits for a tap without its introduction: the camera
            // waits where the introduction would have brought it, behind the racers.
            track->ShowIntroductionEnd();
            ListenAutomaticRace(true);
        }
        UIFlowManager::OpenElement(UIIds::InGamePage);
        _skipLobbyForNextRace = false;
    }
    EndSetRace(false);
}

// The common end of every set-up, good or bad: it records the outcome, lets the loading go on and
// drops the routine's handle so that the next SetRace is accepted. The set-up routine calls it as
// its last act on each path.
void RaceManager::EndSetRace(bool failed) {
    _lastSetRaceFailed = failed;
    WaitForRaceInitialization = false;
    _setRaceCoroutine = engine::Routine();
}

CharacterManager* RaceManager::Characters() const { return RunningManager<CharacterManager>(); }

// The bus assigned to this manager is preferred, then the running one. Null is a normal answer,
// which PrepareRacers and ListenAutomaticRace both allow for.
events::EventBus* RaceManager::GameBus() const {
    if (eventBusScriptable) return &eventBusScriptable->GetEventBus();
    auto* scriptable = RunningManager<events::EventBusScriptable>();
    return scriptable ? &scriptable->GetEventBus() : nullptr;
}

// ---- Intro and start ------------------------------------------------------------------------

void RaceManager::DisplayRace() {
    if (lastRace && lastRace->Result()) lastRace->Result()->GetSceneObject().SetActive(true);
}

void RaceManager::StartRaceAfterIntro() {
    DisplayRace();
    RaceBehavior* track = lastRace ? lastRace->Result() : nullptr;
    if (track) track->PlayIntroduction();
    // Without a track the travelling time is 0; the waits that come out at zero or below then last
    // one frame each, and the intro still runs through its steps.
    _introRoutine = StartRaceRoutine(track ? track->introTravellingTime : 0);
}

void RaceManager::StartTutoRaceAfterIntro() {
    // The player started the first race: the tutorial's automatic start must not start it again.
    ListenAutomaticRace(false);
    DisplayRace();
    _introRoutine = StartTutoRaceRoutine();
}

// With no provider set, every clip lasts 0 seconds, so the wait for it shrinks to one frame and
// the triggers still fire in order.
float RaceManager::AnimationDuration(AnimationClip clip) const {
    return GetAnimationDuration ? GetAnimationDuration(clip) : 0;
}

// Fits the clips into the end of the camera's travel. With a travel of 6 s, 0.5 s spent waiting
// for the UI, a modifiers clip of 2 s and a league name of 1 s, 5.5 s are left: it waits 2.5,
// plays 2, then 1, and the countdown starts at 6 s. Without modifiers the first wait is 4.5 s.
// When the clips are longer than the travel, the first wait is one frame and the countdown comes
// later.
engine::Routine RaceManager::StartRaceRoutine(float introTravellingTime) {
    if (lastRace) OnRaceEntered.Invoke(*lastRace);
    RaceEmojiReactions::OnRaceStarted();
    platform::ScreenSleep::KeepAwake();
    if (uiflow::SoundManager* sounds = Sounds()) sounds->StopMusic(introCountdownTime);
    const double uiWaitStart = engine::Clock::UnscaledTime();
    // Waits until something listens to the animator triggers, as a trigger fired earlier would be
    // missed. It gives up after one second of unscaled time, so a scene without that UI still gets
    // its race.
    co_await engine::WaitUntil{[this, uiWaitStart] {
        return OnAnimatorTriggerred.Count() > 0 ||
               engine::Clock::UnscaledTime() - uiWaitStart >= 1.0;
    }};
    const float travel =
        introTravellingTime - static_cast<float>(engine::Clock::UnscaledTime() - uiWaitStart);
    const float leagueName = AnimationDuration(AnimationClip::LeagueName);
    if (CurrentRaceHasModifier() || CurrentRaceHasRestriction()) {
        const float modifiers = AnimationDuration(AnimationClip::IntroModifiers);
        co_await WaitGame(travel - modifiers - leagueName);
        OnStartIntro.Invoke();
        OnAnimatorTriggerred.Invoke(AnimatorTrigger::StartModifiers);
        co_await WaitGame(modifiers);
    } else {
        co_await WaitGame(travel - leagueName);
    }
    OnAnimatorTriggerred.Invoke(AnimatorTrigger::LeagueName);
    co_await WaitGame(leagueName);
    OnCountdownStart.Invoke();
    OnAnimatorTriggerred.Invoke(AnimatorTrigger::Start);
    co_await WaitGame(introCountdownTime);
    StartRace();
}

// The short start of the tutorial race: no camera travel and no clips, just the countdown with its
// own duration before StartRace.
engine::Routine RaceManager::StartTutoRaceRoutine() {
    if (lastRace) OnRaceEntered.Invoke(*lastRace);
    platform::ScreenSleep::KeepAwake();
    if (uiflow::SoundManager* sounds = Sounds()) sounds->StopMusic(introCounterTimeTuto);
    OnCountdownStart.Invoke();
    OnAnimatorTriggerred.Invoke(AnimatorTrigger::StartTuto);
    co_await WaitGame(introCounterTimeTuto);
    StartRace();
}

void RaceManager::StartRace() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayRaceMusic(true);
    RaceBehavior* track = lastRace ? lastRace->Result() : nullptr;
    if (!track) return;
    _rankingRoutine = UpdatePositionRoutine();
    // The player's finish saves these counters, maybe for the first time this session.
    lastRace->MakeRoomToCount();
    if (GameManager* game = GameManager::Instance()) {
        if (auto* levels = game->GetManager<LevelManager>()) levels->MakeRoomToSave();
    }
    track->StartRace();
    // Opens the way for FinishRace, which does nothing while this is false.
    _isRacing = true;
    raceTimer = engine::Clock::Time();
    if (GameManager* game = GameManager::Instance()) {
        if (auto* analytics = game->GetManager<CustomAnalyticsManager>())
            analytics->StartRaceAnalytics(*lastRace, _lastRaceGenerationTime);
    }
    engine::Log::Info(
        fmt::format("race started: {} ({} racers, track built in {:.3f} s)", lastRace->RaceId(),
                    track->charactersOnRace.size(), _lastRaceGenerationTime),
        LOG_EMITTER);
    OnRaceStarted.Invoke(*lastRace);
}

// Has no end of its own; StopRaceRoutines stops it when the race finishes or is removed. An
// interval of zero or less makes it rank on every frame.
engine::Routine RaceManager::UpdatePositionRoutine() {
    while (true) {
        UpdatePosition(false);
        co_await WaitGame(updatePositionEvery);
    }
}

// ---- Ranking and finish ---------------------------------------------------------------------

void RaceManager::UpdatePosition(bool isLastUpdateAfterFinishRace) {
    RaceBehavior* track = lastRace ? lastRace->Result() : nullptr;
    if (!track) return;
    const auto& racers = track->charactersOnRace;
    if (racers.empty() && !isLastUpdateAfterFinishRace) return;
    _completions.clear();
    _completionsCopy.clear();
    for (const auto& racer : racers) {
        if (!racer) {
            // An empty slot still gets a value, so that index i means the same racer in the racer
            // list and in both completion lists.
            _completions.push_back(0);
            continue;
        }
        const float completion = racer->GetRaceCompletion();
        // The two positions differ when the previous pass moved this racer, so an opponent's
        // reaction comes one pass after the change. A smaller position is a better one, which
        // makes the second argument true for a racer who moved up.
        if (!racer->isPlayer && racer->previousPosition != racer->currentPosition) {
            RaceEmojiReactions::OnPositionChanged(*racer,
                                                  racer->currentPosition < racer->previousPosition);
        }
        racer->currentRaceProportion = completion;
        racer->previousPosition = racer->currentPosition;
        // Lifts finishers above everyone still running, in their order of arrival. With a
        // completion of 1, the first gets 1 + 99 = 100 and the second 1 + 98 = 99, while a racer
        // at 0.8 of the track stays at 0.8.
        _completions.push_back(racer->isRacing
                                   ? completion
                                   : completion + static_cast<float>(100 - racer->currentPosition));
    }
    // The copy keeps the racers' order while the other list is sorted, so each racer's own value
    // can be looked up in the sorted one.
    _completionsCopy = _completions;
    engine::StableSort(_completions, [](float a, float b) { return a > b; });
    for (size_t i = 0; i < racers.size(); ++i) {
        Character* racer = racers[i].Get();
        if (!racer || !racer->isRacing) continue;
        // Finds the first equal value, so tied racers share the better position: 0.9, 0.9 and 0.5
        // give 1, 1 and 3. Racers no longer running are skipped above and keep the rank they
        // finished with.
        const auto at = std::find(_completions.begin(), _completions.end(), _completionsCopy[i]);
        racer->currentPosition = 1 + static_cast<int32_t>(at - _completions.begin());
    }
    for (const auto& racer : racers) {
        if (racer) racer->CheckEndEmoji();
    }
    if (!racers.empty() && racers.front()) OnPositionUpdated.Invoke(*racers.front());
}

// Called once per arrival. The rank is the size of the finishing list after adding the racer, so
// the third to arrive gets 3. Arrivals after the race is over are not ranked.
void RaceManager::OnCharacterFinishRace(Character& character) {
    RaceBehavior* track = lastRace ? lastRace->Result() : nullptr;
    if (!_raceIsFinished) {
        if (charactersInOrder.empty()) OnLeaderboardReset.Invoke();
        if (character.characterAnimator) character.characterAnimator->ChangeUpdateMode(true);
        charactersInOrder.emplace_back(&character);
        const auto rank = static_cast<int32_t>(charactersInOrder.size());
        character.currentPosition = rank;
        const bool won = _commonWinCondition.HasWon(rank);
        if (character.characterAnimator) {
            character.characterAnimator->SetIdleState(won ? IdleType::WIN : IdleType::LOSE);
        }
        character.EndRace();
        OnLeaderboardUpdated.Invoke();
        if (character.isPlayer) FinishPlayer(character, rank, track);
    }
    // Checked after the arrival is handled, so the last racer is ranked and the player's finish is
    // complete before the race ends. With 6 runners the sixth arrival gets here.
    if (track && charactersInOrder.size() >= static_cast<size_t>(track->numberOfRunners)) {
        FinishRace();
    }
}

// Does what only the player's arrival calls for, while the opponents may still be running. Both
// the race and the level counters go up whether the player won or lost.
void RaceManager::FinishPlayer(Character& player, int32_t rank, RaceBehavior* track) {
    OnAnimatorTriggerred.Invoke(AnimatorTrigger::End);
    if (GameManager* game = GameManager::Instance()) {
        if (EquipmentInGameUI* widget = game->EquipmentInGameUi()) widget->SetState(false);
    }
    hasWon = _commonWinCondition.HasWon(rank);
    if (hasWon && track && track->particleSystem) track->particleSystem->SetActive(true);
    if (uiflow::SoundManager* sounds = Sounds()) {
        if (!hasWon) sounds->PlayLoseMusic();
        sounds->PlayConsecutiveMusic(hasWon ? sounds->WinClipId() : sounds->LoseClipId(),
                                     sounds->MainMenuClipId(), 0.4f);
    }
    if (lastRace) lastRace->IncrementRace();
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* levels = gameManager->GetManager<LevelManager>()) levels->IncrementLevel();
        if (auto* cameras = gameManager->GetManager<CameraManager>()) {
            cameras->AddCameraTimerAtFinishLine();
        }
    }
    std::string_view music;
    if (uiflow::SoundManager* sounds = Sounds()) {
        auto* service = sounds->AudioService();
        if (service && service->Music()) music = service->Music()->PlayingClipId();
    }
    // Written in the stack's room: the finish is a frame of the race.
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line),
                   "race finished: {} at rank {} ({}, music {}), {} of {} racers in",
                   lastRace ? std::string_view(lastRace->RaceId()) : std::string_view(), rank,
                   hasWon ? "won" : "lost", music, charactersInOrder.size(),
                   track ? track->numberOfRunners : 0);
    engine::Log::Info(std::string_view(line.data(), line.size()), LOG_EMITTER);
    // The end of race numbers the finishers, grants the rewards and opens its screens from here.
    OnCharacterRaceFinished.Invoke(player);
}

void RaceManager::FinishRace() {
    // Lets the race end once per start: later arrivals can still reach this call, and without the
    // test the listeners would hear of the same finish again.
    if (!_isRacing) return;
    _isRacing = false;
    platform::ScreenSleep::UseSystemTimeOut();
    _raceIsFinished = true;
    // Stops the ranking loop before the listeners are told, so positions no longer change through
    // it once they read the results.
    StopRaceRoutines();
    engine::Log::Info(fmt::format("race over: {} racers in", charactersInOrder.size()),
                      LOG_EMITTER);
    if (lastRace) OnRaceFinished.Invoke(*lastRace);
}

void RaceManager::StopRaceRoutines() {
    _introRoutine.Stop();
    _rankingRoutine.Stop();
    _setRaceCoroutine.Stop();
    StopRoutines();
}

// ---- Removal --------------------------------------------------------------------------------

void RaceManager::CloseAllRaces() {
    ListenAutomaticRace(false);
    if (lastRace && lastRace->Result()) {
        // A generated race's theme is a data asset kept for the whole run: nothing to release.
        lastRace->Result()->CloseRace();
    }
    if (engine::Transform* parent = RaceParent()) {
        // Takes the first child each time, as the next one moves up when it is removed. The count
        // read beforehand bounds the loop, so it ends even if a released child stays under the
        // parent for a while.
        const size_t count = parent->ChildCount();
        for (size_t i = 0; i < count && parent->ChildCount() > 0; ++i) {
            engine::SceneObject& child = parent->Child(0)->GetSceneObject();
            if (auto* track = child.GetComponent<RaceBehavior>()) {
                (void)track;  // a combined mesh goes with its object
            }
            // Instances made through the addressables are given back to them; any other object,
            // such as a generated race's container, is not theirs to release and is destroyed
            // directly.
            if (!engine::Addressables::ReleaseInstance(child)) {
                engine::Object::DestroyImmediate(&child);
            }
        }
    }
    _currentRaceBehavior = nullptr;
    // Read before the routines are stopped, since afterwards it could no longer tell that a set-up
    // was cut short. Such a set-up never reaches its own end, so EndSetRace is called for it and
    // marks it as failed.
    const bool wasSetting = IsSettingRace();
    StopRaceRoutines();
    if (wasSetting) EndSetRace(true);
    // The track's objects are freed at the end of this frame; the heap they leave goes back to
    // the system then, rather than staying with the process for the rest of the run.
    engine::Loop::ReturnFreeMemory();
}

}  // namespace game
