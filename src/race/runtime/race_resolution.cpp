// The race manager's resolution of a race: the deterministic simulation of every racer from its
// speeds, gadget and perma-boosts, and the runs of that simulation that recommend a gadget.
#include "race/runtime/race_manager.h"
#include <algorithm>
#include <limits>
#include <fmt/format.h>
#include "core/data/game_services.h"
#include "core/gameevents/current_game_event.h"
#include "core/data/level_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/work_timer.h"
#include "extensions/random/weighted_randomizer.h"
#include "gadgets/equipment.h"
#include "gadgets/gadget_pool_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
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
#include "race/runtime/race.h"
#include "race/runtime/race_win_condition.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "gadgets/gadget_pool.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/modifiers/display_modifiers.h"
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

using deterministic::DeterministicTerrain;

/// The state graphs of every race: the main scene's manager, or, in a scene without one (tools,
/// tests), graphs read once for the process.
deterministic::DeterministicStateMachineManager& StateMachines() {
    using deterministic::DeterministicStateMachineManager;
    // A main-scene manager that exists but has not started is passed over, and the process-wide
    // graphs below serve instead. The choice is made on each call, so later calls switch over once
    // the scene's manager has started.
    if (const GameManager* game = GameManager::Instance()) {
        auto* manager = game->GetManager<DeterministicStateMachineManager>();
        if (manager && manager->IsStarted()) return *manager;
    }
    // Allocated once and never deleted here, so graph pointers taken from it stay usable for later
    // races. The started check runs on every call, because the static initialiser only creates the
    // object.
    static DeterministicStateMachineManager& own = engine::New<DeterministicStateMachineManager>();
    if (!own.IsStarted()) own.Start(DeterministicStateMachineManager::DefaultAssetPath());
    return own;
}

}  // namespace

// Resolves a race for characters already in the scene. Setup, the init events and the simulation
// run in that order, so each character hears of its competitor before the race is resolved.
RaceOutput RaceManager::GetRaceOutput(ARace& race,
                                      const std::vector<engine::Ref<Character>>& characters) {
    std::vector<std::shared_ptr<CharacterData>> data;
    for (const auto& character : characters) {
        // A missing character, or one without linked data, gets default data instead of being
        // dropped. This keeps index i the same racer in characters, data and competitors, which
        // the loop below relies on.
        data.push_back(character && character->LinkedCharacterData()
                           ? character->LinkedCharacterData()
                           : std::make_shared<CharacterData>());
    }
    auto executor = SetupRaceOutput(race.Sequence(), data);
    const auto& competitors = executor->RaceState().Competitors;
    for (size_t i = 0; i < characters.size() && i < competitors.size(); ++i) {
        if (!characters[i]) continue;
        characters[i]->EventBus().DispatchEvent(
            std::make_shared<deterministic::CompetitorInitEvent>(*competitors[i]));
    }
    return Resolved(*executor);
}

// The variant for racers that are only data: the same setup and simulation, with no init events
// sent.
RaceOutput RaceManager::GetRaceOutput(const std::string& raceSequence,
                                      const std::vector<std::shared_ptr<CharacterData>>& data) {
    return Resolved(*SetupRaceOutput(raceSequence, data));
}

// Runs the simulation and packs its result. The cast assigns only the base part of the output, so
// raceData has to be copied separately, and it is read after Resolve so that anything the run
// records there is included.
RaceOutput RaceManager::Resolved(deterministic::DeterministicRaceExecutor& executor) {
    RaceOutput output;
    static_cast<deterministic::CompetitorOutputs&>(output) = executor.Resolve();
    output.raceData = executor.RaceState().RaceData;
    return output;
}

// Builds one shared race state, adds a competitor per racer in input order, and passes the state
// with all controllers to the executor. Every racer pointer must be non-null, since each is
// dereferenced here.
std::unique_ptr<deterministic::DeterministicRaceExecutor> RaceManager::SetupRaceOutput(
    const std::string& raceSequence, const std::vector<std::shared_ptr<CharacterData>>& data) {
    auto state = std::make_shared<deterministic::DeterministicRaceState>(raceSequence);
    std::vector<std::shared_ptr<deterministic::DeterministicStateMachineController>> controllers;
    const GadgetModifiersMap modifiers = BuildGadgetModifiers(data);
    for (const auto& racer : data) {
        // Modifiers are keyed by the racer's address, so the lookup must use the same
        // CharacterData objects that built the map. A racer not in the map gets a null list, which
        // the gadget setup accepts.
        const auto found = modifiers.find(racer.get());
        auto added = InitCharacterControllers(
            *racer, found == modifiers.end() ? nullptr : found->second, *state);
        controllers.insert(controllers.end(), added.begin(), added.end());
    }
    return std::make_unique<deterministic::DeterministicRaceExecutor>(state,
                                                                      std::move(controllers));
}

// Adds one competitor to the state, fills its data, then makes one controller for each data entry.
// Each controller is held twice: by the competitor itself and in the returned list, which ends up
// in the executor.
std::vector<std::shared_ptr<deterministic::DeterministicStateMachineController>>
RaceManager::InitCharacterControllers(const CharacterData& racer, const GadgetModifiers& modifiers,
                                      deterministic::DeterministicRaceState& state) {
    auto& competitor = state.AddCompetitor();
    auto& data = *competitor.CompetitorData;
    // All data must be added before the loop below, because the loop is what gives each entry its
    // controller. Terrain data is added for every racer, while the gadget and perma-boost steps
    // may add nothing.
    InitCharacterTerrainController(racer, data);
    InitCharacterGadgetController(racer, modifiers, data);
    InitCharacterPermaBoostController(racer, data);
    std::vector<std::shared_ptr<deterministic::DeterministicStateMachineController>> controllers;
    for (const auto& [type, entry] : data.TypeToData()) {
        auto controller = std::make_shared<deterministic::DeterministicStateMachineController>(
            data, *entry.graph, state);
        competitor.Controllers.push_back(controller);
        controllers.push_back(controller);
    }
    return controllers;
}

// Pairs each of the four terrains with the racer's speed on it. Nothing is checked here, so a
// racer with default data brings whatever speeds those defaults hold.
void RaceManager::InitCharacterTerrainController(const CharacterData& racer,
                                                 deterministic::DeterministicCompetitorData& data) {
    engine::OrderedMap<DeterministicTerrain, float> speeds;
    speeds[DeterministicTerrain::Run] = racer.runSpeed;
    speeds[DeterministicTerrain::Swim] = racer.swimSpeed;
    speeds[DeterministicTerrain::Climb] = racer.climbSpeed;
    speeds[DeterministicTerrain::Fly] = racer.flySpeed;
    data.AddData(std::make_shared<deterministic::TerrainStateMachineData>(std::move(speeds)),
                 StateMachines().TerrainGraph());
}

// Turns the picked gadget into state machine data: look up the model by id, generate data for the
// gadget level, apply the modifiers, find the graph for its type, then add both. Any step that
// fails leaves the racer in the race without gadget data.
void RaceManager::InitCharacterGadgetController(const CharacterData& racer,
                                                const GadgetModifiers& modifiers,
                                                deterministic::DeterministicCompetitorData& data) {
    // Having no gadget is a normal case, so it is not logged, unlike an unknown id below.
    if (!racer.pickedGadget) return;
    const std::string& id = racer.pickedGadget->uniqueStringId();
    const auto gadgets = gamedata::DataClassGenerator::GetDataGenerator<
        deterministic::GadgetStateMachineDataGenerator>();
    const auto* models = gadgets ? &gadgets->IdToGadgetDataModel() : nullptr;
    // Without a generator this is an empty iterator that must not be compared. The test below
    // checks models first, and its short circuit keeps the comparison from running.
    const auto model = models ? models->find(id) : decltype(models->end()){};
    if (!models || model == models->end() || !model->second) {
        engine::Log::Error(
            "ERROR AT RaceManager.InitCharacterGadgetController(...) | Couldn't "
            "fetch GadgetDataModel with id : " +
                id,
            LOG_EMITTER);
        return;
    }
    auto gadget = model->second->Factory().GenerateStateMachineData(racer.gadgetLevel);
    if (!gadget) return;
    // Modifiers change the data before it is added to the competitor and before its type is read
    // for the graph lookup. They apply in list order, and null entries are skipped.
    if (modifiers) {
        for (const auto& modifier : *modifiers) {
            if (modifier) modifier->Apply(*gadget);
        }
    }
    deterministic::DeterministicStateMachineGraph* graph = nullptr;
    // The generated data is dropped if no graph matches, since a controller is built from
    // *entry.graph and needs a real one.
    if (!StateMachines().TryGetGadgetGraph(gadget->Type, graph) || !graph) {
        engine::Log::Error(
            "ERROR AT RaceManager.InitCharacterGadgetController(...) | Couldn't "
            "fetch State Machine Graph with type : " +
                deterministic::EnumName(gadget->Type),
            LOG_EMITTER);
        return;
    }
    data.AddData(gadget, graph);
}

// Chooses modifiers by lobby. An event lobby goes to the event builder, any other lobby except
// League gets empty lists, and League uses the current trophy road level. Without a game manager
// the road lookup yields nothing and the lists stay empty too.
RaceManager::GadgetModifiersMap RaceManager::BuildGadgetModifiers(
    const std::vector<std::shared_ptr<CharacterData>>& racers) {
    // Every racer's map entry points to this one list, so a modifier pushed later reaches all of
    // them. With three racers and two modifier rows, the list holds two modifiers and each of the
    // three entries sees both.
    auto shared = std::make_shared<GadgetModifierList>();
    GadgetModifiersMap map;
    for (const auto& racer : racers) map[racer.get()] = shared;
    const GameManager* gameManager = GameManager::Instance();
    if (gameManager && gameManager->CurrentLobbyType() != LobbyType::League) {
        if (gameManager->CurrentLobbyType() == LobbyType::Event)
            return BuildEventGadgetModifiers(racers, map, *shared);
        return map;
    }
    auto* road = gameManager ? gameManager->GetManager<TrophyRoadManager>() : nullptr;
    const auto level = road ? road->GetCurrentTrophyRoadLevel() : nullptr;
    const auto modifiers =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    // Returning here still gives every racer an entry, just with an empty list.
    if (!level || !level->HasModifier() || !modifiers) return map;
    const auto& rows = modifiers->ModifierItemsDictionary();
    const auto found = rows.find(level->ModifierID());
    if (found == rows.end()) return map;
    for (const auto& row : found->second) {
        // The catch sits inside the loop, so a row that throws a logic_error is logged and skipped
        // while the remaining rows still count. Other exception types pass through to the caller.
        try {
            shared->push_back(modifiers->GenerateModifier(row));
        } catch (const std::logic_error& error) {
            engine::Log::Error(std::string("[BuildGadgetModifiers] ") + error.what(), LOG_EMITTER);
        }
    }
    return map;
}

namespace {

// Looks a modifier up by id and returns null for an empty id, an unknown id or absent modifier
// data, so callers can try one source after another.
std::shared_ptr<deterministic::AGenericDeterministicGadgetModifier> DeterministicModifier(
    const std::string& id) {
    const auto modifiers =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!modifiers || id.empty()) return nullptr;
    const auto& byId = modifiers->DeterministicModifiersById();
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

}  // namespace

// Works on the caller's map and list: pushing into shared is enough to reach every racer, because
// the returned copy of the map holds pointers to that same list. Without a current event or level,
// nobody gets a modifier.
RaceManager::GadgetModifiersMap RaceManager::BuildEventGadgetModifiers(
    const std::vector<std::shared_ptr<CharacterData>>& racers, GadgetModifiersMap& map,
    GadgetModifierList& shared) {
    const auto gameEvent = events::CurrentGameEvent::Get();
    const auto level = gameEvent ? gameEvent->CurrentLevel() : nullptr;
    if (!level) return map;
    // Perk choice gives each racer a list of its own, so the shared map is abandoned and a new one
    // is returned.
    if (gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice)
        return BuildIndividualGadgetModifier(racers, *gameEvent, *level);
    // The pool's seeded draw, else the level's own modifier.
    auto modifier = DeterministicModifier(level->DrawModifierIdFromPool());
    // The fallback also covers a drawn id that has no modifier behind it, not just an empty draw.
    // If both lookups fail, the shared list stays empty.
    if (!modifier) modifier = DeterministicModifier(level->ModifierId());
    if (modifier) shared.push_back(modifier);
    return map;
}

// Gives each racer at most one modifier in a private list. The id comes from the first source that
// has one: the event's forced id, the racer's own choice, then a weighted draw from the level's
// pool.
RaceManager::GadgetModifiersMap RaceManager::BuildIndividualGadgetModifier(
    const std::vector<std::shared_ptr<CharacterData>>& racers, events::IGameEvent& gameEvent,
    events::IGameEventLevel& level) {
    GadgetModifiersMap map;
    const std::string forced = gameEvent.ForcedAiPerkModifierId();
    for (const auto& racer : racers) {
        auto own = std::make_shared<GadgetModifierList>();
        // Stored before the checks below, so a racer that is skipped still has an empty list.
        // Later pushes through own reach the map, as both point to the same list.
        map[racer.get()] = own;
        if (!racer || !level.HasModifierPool()) continue;
        std::string id;
        if (!forced.empty()) {
            id = forced;
        } else if (racer->chosenModifier) {
            id = racer->chosenModifier->Id();
        } else {
            // The pool is refilled for each racer that needs a draw, so one racer's draw takes
            // nothing away from the next and two racers can end up with the same modifier.
            pellwick::extensions::WeightedRandomizer<std::string> pool;
            for (const auto& [modifierId, weight] : level.ModifierPoolWeights())
                pool.Add(weight, modifierId);
            id = pool.RandomElement();
        }
        // An id without a matching modifier is dropped silently, leaving the racer's list empty.
        if (auto modifier = DeterministicModifier(id)) own->push_back(std::move(modifier));
    }
    return map;
}

// Ranks racers by the time of their last output entry, fastest first, and returns each one's
// gadget with that time. Racers must be non-null. The output is looked up by position in the
// input, which is the order in which the competitors were added.
std::vector<RaceManager::GadgetRaceResult> RaceManager::GetRecommendedRaceOutput(
    const std::string& raceSequence, const std::vector<std::shared_ptr<CharacterData>>& racers) {
    const RaceOutput output = GetIndependentRaceOutput(raceSequence, racers);
    std::vector<GadgetRaceResult> results;
    for (size_t i = 0; i < racers.size(); ++i) {
        const auto line = output.find(static_cast<int>(i));
        // A racer without any output gets the largest float, so it sorts behind every finite time.
        // With times 41.2, none and 39.8, the result order is racer 2, racer 0, racer 1.
        const float time = line == output.end() || line->second.empty()
                               ? std::numeric_limits<float>::max()
                               : line->second.back().Time;
        results.push_back({racers[i]->pickedGadget, time});
    }
    // A stable sort keeps racers with equal times in their input order, so the same input gives
    // the same ranking.
    engine::StableSort(results, [](const GadgetRaceResult& a, const GadgetRaceResult& b) {
        return a.RaceTime < b.RaceTime;
    });
    return results;
}

// Compares gadgets by building one racer per equipment. All of them get the same four stats and
// gadget level and differ only in pickedGadget, then the overload above simulates and ranks them.
std::vector<RaceManager::GadgetRaceResult> RaceManager::GetRecommendedRaceOutput(
    const std::string& raceSequence, const std::vector<std::shared_ptr<Equipment>>& equipments,
    const std::map<deterministic::DeterministicTerrain, float>& champStats, int32_t gadgetLevel) {
    using deterministic::DeterministicTerrain;
    std::vector<std::shared_ptr<CharacterData>> racers;
    for (const auto& gadget : equipments) {
        auto racer = std::make_shared<CharacterData>();
        // A terrain missing from champStats counts as speed 0 instead of failing.
        const auto stat = [&champStats](DeterministicTerrain terrain) {
            const auto found = champStats.find(terrain);
            return found == champStats.end() ? 0.0f : found->second;
        };
        racer->SetLevels(stat(DeterministicTerrain::Run), stat(DeterministicTerrain::Swim),
                         stat(DeterministicTerrain::Climb), stat(DeterministicTerrain::Fly));
        racer->pickedGadget = gadget;
        racer->gadgetLevel = gadgetLevel;
        racers.push_back(std::move(racer));
    }
    return GetRecommendedRaceOutput(raceSequence, racers);
}

// Uses the same setup as a normal race but calls ResolveIndependently in place of Resolve, so
// Resolved cannot be reused and the packing of the output is repeated here.
RaceOutput RaceManager::GetIndependentRaceOutput(
    const std::string& raceSequence, const std::vector<std::shared_ptr<CharacterData>>& racers) {
    auto executor = SetupRaceOutput(raceSequence, racers);
    RaceOutput output;
    static_cast<deterministic::CompetitorOutputs&>(output) = executor->ResolveIndependently();
    output.raceData = executor->RaceState().RaceData;
    return output;
}

// Sorts the racer's perma-boost items into a start map and an end map, each keyed by terrain, and
// adds them as one data entry.
void RaceManager::InitCharacterPermaBoostController(
    const CharacterData& racer, deterministic::DeterministicCompetitorData& data) {
    using deterministic::PermaBoostStateMachineDataElement;
    using deterministic::PermaBoostTypes;
    // Only an empty item list skips the data entirely. If the loop below filters out every item,
    // the entry is still added with two empty maps.
    if (racer.permaBoostItems.empty()) return;
    deterministic::PermaBoostTerrainMap start;
    deterministic::PermaBoostTerrainMap end;
    for (const auto& item : racer.permaBoostItems) {
        // An item needs a positive distance, and its type must be start or end. Anything else is
        // ignored without a log.
        if (!item || item->Distance() <= 0) continue;
        const PermaBoostTypes type = item->PermaBoostType();
        if (type != PermaBoostTypes::start && type != PermaBoostTypes::end) continue;
        const DeterministicTerrain terrain =
            deterministic::DeterministicTerrainUtility::Cast(item->Terrain());
        // A reference, so the insertion below lands in the chosen map and not in a copy.
        auto& map = type == PermaBoostTypes::start ? start : end;
        // One item per mode and terrain: a second one is left out rather than replacing the first.
        if (map.find(terrain) != map.end()) continue;
        // The stored factor is the boost ratio plus one: a ratio of 0.25 becomes 1.25, and a ratio
        // of 0 becomes 1.
        map[terrain] =
            PermaBoostStateMachineDataElement{item->SpeedBoostRatio() + 1, item->Distance()};
    }
    data.AddData(std::make_shared<deterministic::PermaBoostStateMachineData>(std::move(start),
                                                                             std::move(end)),
                 StateMachines().PermaBoostGraph());
}

// Each name is given separately from its member pointer, so renaming a member does not change the
// registered name. raceParent is the only field here registered without engine::Optional.
REGISTER_TYPE(RaceManager, AMonoManager) {
    type.Field("trophies", &RaceManager::trophies, engine::Optional);
    type.Field("mainLeagueData", &RaceManager::mainLeagueData, engine::Optional);
    type.Field("races", &RaceManager::races, engine::Optional);
    type.Field("raceParent", &RaceManager::raceParent);
    type.Field("racePreviewParent", &RaceManager::racePreviewParent, engine::Optional);
    type.Field("introCountdownTime", &RaceManager::introCountdownTime, engine::Optional);
    type.Field("updatePositionEvery", &RaceManager::updatePositionEvery, engine::Optional);
    type.Field("introCounterTimeTuto", &RaceManager::introCounterTimeTuto, engine::Optional);
    type.Field("sequence", &RaceManager::sequence, engine::Optional);
    type.Field("raceThemeId", &RaceManager::raceThemeId, engine::Optional);
    type.Field("debugNumberOfChamps", &RaceManager::debugNumberOfChamps, engine::Optional);
    type.Field("confettiPrefab", &RaceManager::confettiPrefab, engine::Optional);
    type.Field("useCustomSequence", &RaceManager::useCustomSequence, engine::Optional);
    type.Field("eventBusScriptable", &RaceManager::eventBusScriptable, engine::Optional);
    type.Field("raceWidthOverrider", &RaceManager::raceWidthOverrider, engine::Optional);
}

}  // namespace game
