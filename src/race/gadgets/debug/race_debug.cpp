/*
 * Runs simulated races from a debug scene and reports them as on-screen text, a CSV of race times
 * and an SVG of timelines. `SetRace` calculates speeds from the competitors' powers, has the
 * active competitors add their data and controllers to a new race state, and hands both to an
 * executor. `DoUpdate` then steps that executor and refreshes the visualizers. The state machine
 * graphs are shared by the competitors, while the controllers belong to one race setup. A separate
 * component can fill the gadget generator from tables kept in the scene, which is the generator
 * the competitors read their gadgets from.
 */
#include "race/gadgets/debug/race_debug.h"

#include <any>
#include <cmath>

#include <fmt/format.h>
#include <exception>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/text/number_format.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/data_class_generator.h"
#include "inventory/rarity/rarity.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/speed/speed_calculator.h"
#include "race/simulation/terrain/terrain_nodes.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game::racedebug {

using deterministic::DeterministicTerrain;

REGISTER_TYPE(DeterministicGameManagerDebug, GameManager) {}

REGISTER_TYPE(DeterministicRaceDebug, engine::Behaviour) {
    using R = DeterministicRaceDebug;
    type.Field("sequence", &R::sequence);
    type.Field("trophies", &R::trophies);
    type.Field("competitorPrefab", &R::competitorPrefab, engine::FieldFlags::Optional);
    type.Field("stateMachineManager", &R::stateMachineManager);
    type.Field("modifierIds", &R::modifierIds);
    type.Field("csvFileName", &R::csvFileName);
    type.Field("csvFolder", &R::csvFolder);
    type.Method("SetRace", &R::SetRace);
    type.Method("DoUpdate", &R::DoUpdate);
    type.Method("ResolveGenerateCsv", &R::ResolveGenerateCsv);
    type.Method("GenerateAllGadgetCompetitor", &R::GenerateAllGadgetCompetitor);
}

REGISTER_TYPE(TerrainValue) {
    type.Field("terrain", &TerrainValue::terrain);
    type.Field("value", &TerrainValue::value);
}
REGISTER_TYPE(TerrainValues) { type.Field("entries", &TerrainValues::entries); }
REGISTER_TYPE(TerrainPermaBoost) {
    type.Field("terrain", &TerrainPermaBoost::terrain);
    type.Field("element", &TerrainPermaBoost::element);
}

engine::OrderedMap<DeterministicTerrain, float> TerrainValues::ToMap() const {
    engine::OrderedMap<DeterministicTerrain, float> map;
    for (const TerrainValue& entry : entries) map.emplace(entry.terrain, entry.value);
    return map;
}

void TerrainValues::Assign(const engine::OrderedMap<DeterministicTerrain, float>& values) {
    entries.clear();
    for (const auto& [terrain, value] : values) entries.push_back({terrain, value});
}

// Returns the first entry for the terrain and throws when there is none. `ResolveGenerateCsv` does
// not catch the exception, so a missing power ends it before `SaveCsv` is reached.
float TerrainValues::At(DeterministicTerrain terrain) const {
    for (const TerrainValue& entry : entries) {
        if (entry.terrain == terrain) return entry.value;
    }
    throw std::out_of_range("no value for the terrain " + deterministic::TerrainName(terrain));
}

REGISTER_TYPE(DeterministicCompetitorDebug, engine::Behaviour) {
    using C = DeterministicCompetitorDebug;
    type.Field("raceDebug", &C::raceDebug, engine::FieldFlags::Optional);
    type.Field("visualizer", &C::visualizer, engine::FieldFlags::Optional);
    type.Field("terrainStats", &C::terrainStats);
    type.Field("terrainSpeeds", &C::terrainSpeeds);
    type.Field("gadgetId", &C::gadgetId);
    type.Field("gadgetLevel", &C::gadgetLevel);
    type.Field("startPermaBoostData", &C::startPermaBoostData);
    type.Field("endPermaBoostData", &C::endPermaBoostData);
}

REGISTER_TYPE(DeterministicFakeRemoteDebug, engine::Behaviour) {
    using F = DeterministicFakeRemoteDebug;
    type.Field("rarityManager", &F::rarityManager, engine::FieldFlags::Optional);
    type.Field("gadgets", &F::gadgets);
    type.Field("bonusGadgets", &F::bonusGadgets);
    type.Field("boostGadgets", &F::boostGadgets);
    type.Field("loadingGadgets", &F::loadingGadgets);
    type.Field("loadUnloadGadgets", &F::loadUnloadGadgets);
    type.Field("terrainSwitchGadgets", &F::terrainSwitchGadgets);
    type.Field("evolutiveDistanceGadgets", &F::evolutiveDistanceGadgets);
    type.Field("stackGadgets", &F::stackGadgets);
    type.Field("curves", &F::curves);
}

namespace {

constexpr const char* LOG_EMITTER = "DeterministicRaceDebug";
constexpr DeterministicTerrain kTerrains[] = {DeterministicTerrain::Run, DeterministicTerrain::Swim,
                                              DeterministicTerrain::Climb,
                                              DeterministicTerrain::Fly};

// The text of a value the nodes of a graph share, for the graph window.
std::string ValueText(const std::any& value) {
    // The pointer form of `any_cast` matches the exact stored type only. An `int32_t` of 3 gives
    // "3", whereas a `double` or an `int64_t` falls through to the last line and shows its type
    // name.
    if (const auto* number = std::any_cast<float>(&value)) return engine::FormatFloat(*number);
    if (const auto* whole = std::any_cast<int32_t>(&value)) return std::to_string(*whole);
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "True" : "False";
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return value.has_value() ? value.type().name() : "null";
}

// Can return null, so callers test the result before they use it.
std::shared_ptr<deterministic::GadgetStateMachineDataGenerator> GadgetGenerator() {
    return gamedata::DataClassGenerator::GetDataGenerator<
        deterministic::GadgetStateMachineDataGenerator>();
}

}  // namespace

// ---- The race ------------------------------------------------------------------------------

void DeterministicRaceDebug::Awake() {
    // The flag is static and thus common to all races in the process. It is raised before any race
    // can be set from here and lowered again in `OnDestroy`.
    deterministic::DeterministicStateMachineParameters::HANDLE_BOUNDARY_VISUALIZATION = true;
    StateMachines().InitializeGraphs();
    engine::ui::EventSystem::KeyPressed().Add(this, &DeterministicRaceDebug::OnKey);
    _start = StartScene();
}

void DeterministicRaceDebug::OnDestroy() {
    engine::ui::EventSystem::KeyPressed().Remove(this, &DeterministicRaceDebug::OnKey);
    deterministic::DeterministicStateMachineParameters::HANDLE_BOUNDARY_VISUALIZATION = false;
    _raceExecutor.reset();
}

engine::Routine DeterministicRaceDebug::StartScene() {
    // The services outlive scenes: the scene's own game manager starts once they are up, and
    // with it the game-data loader the gadgets and modifiers are read from.
    auto& services = pellwick::services::ServicesManager::Instance();
    while (!services.IsInitialized()) co_await engine::NextFrame{};
    GameManager* game = GameManager::Instance();
    // A manager that has already started is left alone, so its start does not run twice. A scene
    // without a manager simply ends the routine here.
    if (game && !game->IsStarted()) game->OnStart();
}

deterministic::DeterministicStateMachineManager& DeterministicRaceDebug::StateMachines() {
    // The graphs live for the process, as the game's do: the controllers that competitors and
    // visualizers still hold clean their values from the graphs' nodes when they go.
    static std::map<std::string, std::unique_ptr<deterministic::DeterministicStateMachineManager>>
        managers;
    const std::string path =
        stateMachineManager.empty()
            ? deterministic::DeterministicStateMachineManager::DefaultAssetPath()
            : stateMachineManager;
    // Indexing creates an empty entry for a new path, which the test below then fills, so a
    // manager is started once per path. Entries are not erased and the managers sit behind
    // pointers, so the returned reference stays valid when other paths are added.
    auto& manager = managers[path];
    if (!manager) {
        manager = std::make_unique<deterministic::DeterministicStateMachineManager>();
        manager->Start(path);
    }
    return *manager;
}

// The game's --race-debug flag opens this scene.
void DeterministicRaceDebug::OnKey(const std::string& key) {
    // The scene's buttons: set, step and finish the race, the roster's race times, the picture.
    if (key == "Space") return DoUpdate();
    if (key == "Return") return SetRace();
    // Runs the rest of the race within this one key press. `_raceState` needs no test of its own
    // because `SetRace` creates it before the executor.
    if (key == "E") {
        if (!_raceExecutor) return;
        while (!_raceExecutor->IsFinished()) DoUpdate();
        engine::Log::Info(
            "[DoUpdate] finished at " + engine::FormatFloat(_raceState->CurrentTime, "0.00") + " s",
            LOG_EMITTER);
        return;
    }
    if (key == "R") {
        // The roster joins once, however often its race times are asked for.
        if (!_rosterAdded) GenerateAllGadgetCompetitor();
        _rosterAdded = true;
        // Sets the race anew before running it, so a race that was only partly stepped is dropped.
        return ResolveGenerateCsv();
    }
    if (key == "P") SaveTimelinesPicture();
}

// Takes the folder from the CSV path, including any folder inside the file name. With `csvFolder`
// "out" and `csvFileName` "a/times", the CSV is out/a/times.csv and the picture is
// out/a/RaceTimelines.svg.
std::filesystem::path DeterministicRaceDebug::PicturePath() const {
    return CSVPath().parent_path() / "RaceTimelines.svg";
}

// Returns false when this object has no visualizer or the visualizer could not save. Listeners are
// called only after a successful save, so they receive the same picture that was written.
bool DeterministicRaceDebug::SaveTimelinesPicture() {
    DeterministicRaceVisualizer* visualizer = GetComponent<DeterministicRaceVisualizer>();
    if (!visualizer || !visualizer->SaveTimelinesPicture(PicturePath())) return false;
    engine::Log::Info("Race timelines drawn in " + PicturePath().string(), LOG_EMITTER);
    onTimelinesDrawn.Invoke(visualizer->TimelinesPicture());
    return true;
}

// Rebuilds `_competitors` from the direct children on each call and returns a reference to that
// one list. Don't call it again inside a loop over its result, since the clear would invalidate
// the iteration. `RaceUpdate` and `ResolveGenerateCsv` read the list as the latest call left it.
const std::vector<DeterministicCompetitorDebug*>& DeterministicRaceDebug::Competitors() {
    _competitors.clear();
    for (engine::Transform* child : GetTransform().Children()) {
        if (!child || !child->GetSceneObject().ActiveSelf()) continue;
        if (auto* competitor = child->GetSceneObject().GetComponent<DeterministicCompetitorDebug>())
            _competitors.push_back(competitor);
    }
    return _competitors;
}

std::filesystem::path DeterministicRaceDebug::CSVPath() const {
    const std::filesystem::path folder =
        csvFolder.empty() ? engine::DataFolder::Path() : std::filesystem::path(csvFolder);
    return folder / (csvFileName + ".csv");
}

// Works in two passes because the speed context is built from the powers of the whole field. All
// powers are gathered and `InitContext` is called before the first competitor's speed is
// calculated. The early return also guarantees that `powers.front()` exists.
void DeterministicRaceDebug::CalculateCompetitorSpeeds() {
    const auto& competitors = Competitors();
    if (competitors.empty()) return;
    std::vector<deterministic::TerrainPowers> powers;
    for (const DeterministicCompetitorDebug* competitor : competitors) {
        powers.push_back(competitor->terrainStats.ToMap());
    }
    const deterministic::AverageBasePowerProvider provider;
    deterministic::DeterministicSpeedCalculator::InitContext(powers, powers.front(),
                                                             float(trophies), provider);
    for (DeterministicCompetitorDebug* competitor : competitors) competitor->CalculateSpeed();
}

// Recalculates one competitor, but still builds the context from the whole active field so that
// its speeds stay comparable with the others.
void DeterministicRaceDebug::CalculateSpeed(DeterministicCompetitorDebug& competitor) {
    const auto& competitors = Competitors();
    std::vector<deterministic::TerrainPowers> powers;
    for (const DeterministicCompetitorDebug* other : competitors) {
        powers.push_back(other->terrainStats.ToMap());
    }
    // With no active competitors under the race, the competitor's own powers stand in for the
    // field, which gives `powers.front()` an element to refer to.
    if (powers.empty()) powers.push_back(competitor.terrainStats.ToMap());
    const deterministic::AverageBasePowerProvider provider;
    deterministic::DeterministicSpeedCalculator::InitContext(powers, powers.front(),
                                                             float(trophies), provider);
    competitor.CalculateSpeed();
}

std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>
DeterministicRaceDebug::GadgetModifiers() const {
    std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>> found;
    const auto modifiers =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!modifiers) return found;
    const auto& byId = modifiers->DeterministicModifiersById();
    for (const std::string& id : modifierIds) {
        const auto modifier = byId.find(id);
        // Ids that are unknown or have no modifier are skipped without a message. The order of
        // `modifierIds` is kept and repeats are too, so an id listed twice is applied twice to
        // each gadget in `InitControllers`.
        if (modifier != byId.end() && modifier->second) found.push_back(modifier->second);
    }
    return found;
}

// Builds a new race from the current scene. Speeds come first because `InitControllers` copies
// `terrainSpeeds` into the race data, and changes made to a competitor afterwards have no effect
// on the race until this runs again.
void DeterministicRaceDebug::SetRace() {
    CalculateCompetitorSpeeds();
    const auto modifiers = GadgetModifiers();
    // The old executor goes before the race state and the controllers it was built with are
    // replaced.
    _raceExecutor.reset();
    _raceState = std::make_shared<deterministic::DeterministicRaceState>(sequence);
    _controllers.clear();
    for (DeterministicCompetitorDebug* competitor : Competitors()) {
        // `Competitors` tests only the child's own active flag. A child that is switched on below
        // an inactive parent is skipped here, although its powers already counted in the speed
        // context.
        if (!competitor->GetSceneObject().ActiveInHierarchy()) continue;
        competitor->InitControllers(*_raceState, modifiers);
        const Controllers& added = competitor->GetControllers();
        _controllers.insert(_controllers.end(), added.begin(), added.end());
    }
    // The executor is made last, once the controllers of all the joining competitors have been
    // collected.
    _raceExecutor =
        std::make_unique<deterministic::DeterministicRaceExecutor>(_raceState, _controllers);
    engine::Log::Info(
        fmt::format("[SetRace] {} with {} competitors", sequence, _raceState->Competitors.size()),
        LOG_EMITTER);
    // Shows the starting position before any step has been made.
    RaceUpdate();
}

void DeterministicRaceDebug::DoUpdate() {
    // A key pressed before the race is set steps nothing.
    if (!_raceExecutor) return;
    _raceExecutor->DoUpdate();
    RaceUpdate();
}

// Refreshes the views after the race is set and after each step. Controllers come first, so the
// visualizers draw from boundaries that belong to the current state.
void DeterministicRaceDebug::RaceUpdate() {
    if (!_raceExecutor || !_raceState) return;
    for (const auto& controller : _controllers) {
        float time = 0;
        // Asking refreshes each controller's boundaries for the graph window.
        if (controller) controller->TryGetNextUpdateTime(*_raceState, time);
    }
    for (DeterministicCompetitorDebug* competitor : _competitors) {
        if (DeterministicCompetitorVisualizer* visualizer = competitor->visualizer.Get()) {
            visualizer->OnExecutorUpdate(*_raceExecutor);
        }
    }
}

// Runs a complete race in one call, then writes one line per competitor. Any race in progress is
// replaced by `SetRace`.
void DeterministicRaceDebug::ResolveGenerateCsv() {
    _raceStringBuilder = std::string(CSV_HEADER) + "\n";
    SetRace();
    while (_raceExecutor && !_raceExecutor->IsFinished()) DoUpdate();
    std::vector<std::pair<DeterministicCompetitorDebug*, float>> lines;
    // Outputs are keyed by competitor index, and the time of the last output is taken as the race
    // time. A competitor with no outputs is listed with 0.
    for (const auto& [index, outputs] : _raceExecutor->Outputs()) {
        for (DeterministicCompetitorDebug* competitor : _competitors) {
            if (competitor->CompetitorIndex() != index) continue;
            lines.emplace_back(competitor, outputs.empty() ? 0.0f : outputs.back().Time);
        }
    }
    // Sorts the lines by gadget id. Competitors with the same gadget, for instance at different
    // levels, keep the order in which the executor listed them.
    engine::StableSort(
        lines, [](const auto& a, const auto& b) { return a.first->gadgetId < b.first->gadgetId; });
    for (const auto& [competitor, time] : lines) {
        // The columns are the sequence, trophies, one power per terrain in the order of
        // `kTerrains`, gadget id, gadget level and time. Reordering `kTerrains` moves the power
        // columns, so `CSV_HEADER` has to change with it.
        std::string line = sequence + "," + std::to_string(trophies);
        // A competitor without a power of one terrain fails its line.
        for (const DeterministicTerrain terrain : kTerrains) {
            line += "," + engine::FormatFloat(competitor->terrainStats.At(terrain));
        }
        line += "," + competitor->gadgetId + "," + std::to_string(competitor->gadgetLevel) + "," +
                engine::FormatFloat(time) + "\n";
        _raceStringBuilder += line;
    }
    SaveCsv(_raceStringBuilder);
}

void DeterministicRaceDebug::SaveCsv(const std::string& builder) {
    // A failed write is logged and goes no further, so the caller carries on and the finished race
    // stays on screen.
    try {
        engine::Files::WriteAtomic(CSVPath(), builder);
        engine::Log::Info("[SaveCsv] race times written in " + CSVPath().string(), LOG_EMITTER);
    } catch (const std::exception&) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "ERROR AT DeterministicRaceDebug.SaveCsv(...) | Could not save csv file");
    }
}

// Adds one clone of the prefab for each gadget the generator knows. Only the gadget id is set
// here, so the clones differ by gadget and not by powers or level. Without a prefab or a generator
// nothing is added.
void DeterministicRaceDebug::GenerateAllGadgetCompetitor() {
    const DeterministicCompetitorDebug* prefab = competitorPrefab.Get();
    const auto generator = GadgetGenerator();
    if (!prefab || !generator) return;
    std::vector<std::string> ids;
    for (const auto& [id, model] : generator->IdToGadgetDataModel()) ids.push_back(id);
    // Children are created in id order, which makes the order of the roster independent of the
    // order of the generator's map.
    engine::StableSort(ids, [](const std::string& a, const std::string& b) { return a < b; });
    DeterministicRaceVisualizer* raceVisualizer =
        GetComponentInParent<DeterministicRaceVisualizer>();
    for (const std::string& id : ids) {
        // The clone becomes a direct child of the race, which is where `Competitors` looks for it.
        engine::SceneObject& clone =
            engine::SceneObject::Instantiate(prefab->GetSceneObject(), &GetTransform());
        clone.SetName(id);
        // `Competitors` passes over inactive children, so a clone of an inactive prefab has to be
        // switched on to take part.
        clone.SetActive(true);
        auto* competitor = clone.GetComponent<DeterministicCompetitorDebug>();
        if (!competitor) continue;
        competitor->gadgetId = id;
        // These links are set outright because `Awake` fills them only when they are empty, and a
        // clone may carry links over from the prefab.
        competitor->raceDebug = this;
        competitor->visualizer = clone.GetComponent<DeterministicCompetitorVisualizer>();
        if (DeterministicCompetitorVisualizer* visualizer = competitor->visualizer.Get()) {
            visualizer->debug = competitor;
            visualizer->raceVisualizer = raceVisualizer;
        }
    }
}

// ---- A competitor --------------------------------------------------------------------------

void DeterministicCompetitorDebug::Awake() {
    if (!raceDebug) raceDebug = GetComponentInParent<DeterministicRaceDebug>();
    if (!visualizer) visualizer = GetComponent<DeterministicCompetitorVisualizer>();
}

// Needs `InitContext` to have run for the current field, which both of the race's speed methods do
// just before they call this. The result is stored in `terrainSpeeds` for `InitControllers` to
// pick up.
void DeterministicCompetitorDebug::CalculateSpeed() {
    terrainSpeeds.Assign(
        deterministic::DeterministicSpeedCalculator::CalculateSpeeds(terrainStats.ToMap()));
}

// Joins the race as a new competitor. Terrain, gadget and permanent boost data are added first,
// each paired with its graph, and only then are controllers made from the complete set. The
// terrain speeds must already have been calculated.
void DeterministicCompetitorDebug::InitControllers(
    deterministic::DeterministicRaceState& raceState,
    const std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>&
        gadgetModifiers) {
    _controllers.clear();
    _raceState = &raceState;
    auto& competitor = raceState.AddCompetitor();
    // This index ties the component to its entry in the race: the CSV matches outputs by it and
    // the panel looks up the racer with it.
    _competitorIndex = competitor.CompetitorData->CompetitorIndex;
    auto& data = *competitor.CompetitorData;
    DeterministicRaceDebug* race = raceDebug.Get();
    if (!race) throw std::logic_error("a debug competitor needs its race among its parents");
    auto& graphs = race->StateMachines();
    data.AddData(std::make_shared<deterministic::TerrainStateMachineData>(terrainSpeeds.ToMap()),
                 graphs.TerrainGraph());
    const auto generator = GadgetGenerator();
    const auto* models = generator ? &generator->IdToGadgetDataModel() : nullptr;
    // Without models or a gadget id this is a default iterator that belongs to no map, so it must
    // not be compared with `models->end()`. The condition below repeats both tests ahead of that
    // comparison for this reason.
    const auto model =
        models && !gadgetId.empty() ? models->find(gadgetId) : decltype(models->end()){};
    if (models && !gadgetId.empty() && model != models->end() && model->second) {
        auto gadget = model->second->Factory().GenerateStateMachineData(gadgetLevel);
        if (gadget) {
            // Modifiers change the gadget data before it is added to the race, in the order in
            // which the race lists their ids.
            for (const auto& modifier : gadgetModifiers) modifier->Apply(*gadget);
            deterministic::DeterministicStateMachineGraph* graph = nullptr;
            // A gadget whose type has no graph is left out, and the competitor then races on its
            // terrain and boost data alone.
            if (graphs.TryGetGadgetGraph(gadget->Type, graph) && graph) data.AddData(gadget, graph);
        }
    }
    const auto boosts = [](const PermaBoostValues& values) {
        deterministic::PermaBoostTerrainMap map;
        for (const TerrainPermaBoost& entry : values) map.emplace(entry.terrain, entry.element);
        return map;
    };
    data.AddData(std::make_shared<deterministic::PermaBoostStateMachineData>(
                     boosts(startPermaBoostData), boosts(endPermaBoostData)),
                 graphs.PermaBoostGraph());
    // Makes one controller per data entry. It is shared between the race's competitor and this
    // component, which keeps it for the queries below and for `SetRace` to collect.
    for (const auto& [type, entry] : data.TypeToData()) {
        auto controller = std::make_shared<deterministic::DeterministicStateMachineController>(
            data, *entry.graph, raceState);
        competitor.Controllers.push_back(controller);
        _controllers.push_back(controller);
    }
    if (DeterministicCompetitorVisualizer* view = visualizer.Get()) {
        view->InitControllers(raceState, _controllers);
    }
}

// Compares by address. Competitors share the graphs, so the same state can be put to several of
// them and each answers from its own controllers.
bool DeterministicCompetitorDebug::IsCurrentState(
    const deterministic::ADeterministicState* state) const {
    for (const auto& controller : _controllers) {
        if (controller && controller->Parameters() &&
            controller->Parameters()->CurrentState == state)
            return true;
    }
    return false;
}

// Takes the first controller that has recorded the transition. When none has, the result is false
// and `boundaries` keeps what the caller had in it.
bool DeterministicCompetitorDebug::TryGetTransitionOutput(
    const deterministic::IDeterministicTransition* transition,
    deterministic::BoundaryOutput& boundaries) const {
    for (const auto& controller : _controllers) {
        const auto* parameters = controller ? controller->Parameters() : nullptr;
        const auto* recorded =
            parameters ? parameters->CurrentTransitionBoundaryVisualization() : nullptr;
        if (!recorded) continue;
        const auto found = recorded->find(transition);
        if (found == recorded->end()) continue;
        boundaries = found->second;
        return true;
    }
    return false;
}

// Gives the shared values of the first controller running this graph, as text. The map is emptied
// only once such a controller is found, so on false it is unchanged.
bool DeterministicCompetitorDebug::TryGetSharedParameters(
    const deterministic::DeterministicStateMachineGraph* graph,
    engine::OrderedMap<std::string, std::string>& texts) const {
    for (const auto& controller : _controllers) {
        if (!controller || controller->Graph() != graph || !controller->Parameters()) continue;
        texts = {};
        for (const auto& [key, value] : controller->Parameters()->SharedParameters) {
            texts[key] = ValueText(value);
        }
        return true;
    }
    return false;
}

// Before the first race the time is set to 0 and the result is false, which tells it apart from a
// race standing at 0.
bool DeterministicCompetitorDebug::TryGetCurrentTime(float& time) const {
    time = _raceState ? _raceState->CurrentTime : 0;
    return _raceState != nullptr;
}

// ---- The read-out -------------------------------------------------------------------------

REGISTER_TYPE(DeterministicRaceDebugPanel, engine::Behaviour) {
    type.Field("raceDebug", &DeterministicRaceDebugPanel::raceDebug);
    type.Field("statusText", &DeterministicRaceDebugPanel::statusText);
    type.Field("picture", &DeterministicRaceDebugPanel::picture, engine::FieldFlags::Optional);
}

void DeterministicRaceDebugPanel::Start() {
    if (DeterministicRaceDebug* race = raceDebug.Get()) {
        race->onTimelinesDrawn.Add(this, &DeterministicRaceDebugPanel::ShowPicture);
    }
}

void DeterministicRaceDebugPanel::OnDestroy() {
    // The race may be gone before the panel is, so the reference is tested again before the
    // listener is taken off.
    if (DeterministicRaceDebug* race = raceDebug.Get()) {
        race->onTimelinesDrawn.Remove(this, &DeterministicRaceDebugPanel::ShowPicture);
    }
}

void DeterministicRaceDebugPanel::ShowPicture(const std::string& svg) {
    engine::ui::Image* image = picture.Get();
    if (!image) return;
    // A new name each time: a sprite, once rasterised, keeps its picture.
    const std::string name = "race/gadgets/debug_timelines_" + std::to_string(++_pictures);
    // The counter in the name rises before use, so the first picture is registered with the suffix
    // 1 and the next with 2.
    engine::render::SpriteLibrary::Shared().AddSvg(name, svg);
    image->SetSprite(name);
    image->GetSceneObject().SetActive(true);
}

// Builds the whole status text each frame and passes it on only when it differs from the one last
// shown.
void DeterministicRaceDebugPanel::Update() {
    DeterministicRaceDebug* race = raceDebug.Get();
    engine::ui::Text* text = statusText.Get();
    if (!race || !text) return;
    const auto* state = race->RaceState();
    std::string shown;
    if (!state) {
        shown = "No race yet: Return sets it";
    } else {
        const bool finished = race->Executor() && race->Executor()->IsFinished();
        shown = race->sequence + "  " + engine::FormatFloat(state->CurrentTime, "0.00") + " s" +
                (finished ? "  finished" : "");
        for (DeterministicCompetitorDebug* competitor : race->Competitors()) {
            const int index = competitor->CompetitorIndex();
            // A competitor may have no place in the current race state, and such an index must not
            // reach the list. With three racers, only 0 to 2 pass.
            if (index < 0 || size_t(index) >= state->Competitors.size()) continue;
            const auto& racer = *state->Competitors[size_t(index)];
            shown += "\n" + competitor->GetSceneObject().Name() + ": " +
                     engine::FormatFloat(racer.DistanceDone, "0.0") + " / " +
                     engine::FormatFloat(state->TotalDistance(), "0") + " at " +
                     engine::FormatFloat(racer.Speed(), "0.00");
        }
    }
    if (shown == _shown) return;
    _shown = shown;
    text->SetText(shown);
}

// ---- The fake remote -----------------------------------------------------------------------

void DeterministicFakeRemoteDebug::Start() {
    // Imports at once when the game manager has started, and otherwise when it announces its
    // start. Without a manager nothing is imported.
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->IsStarted()) {
        Import();
        return;
    }
    game->onStartEvents.Add(this, &DeterministicFakeRemoteDebug::Import);
}

void DeterministicFakeRemoteDebug::Import() {
    gamedata::CurveTable table;
    engine::OrderedMap<std::string, gamedata::CurvePoints> grouped;
    // Groups the flat list of points by curve id. Points of the same curve keep their order from
    // `curves`.
    for (const auto& point : curves) grouped[point.CURVE_ID].push_back(point);
    for (auto& [id, points] : grouped) {
        table[id] = std::make_shared<const gamedata::CurvePoints>(std::move(points));
    }
    // The curves are registered before the generator is initialised, so they are already present
    // if a gadget's data refers to them.
    gamedata::GameCurvesGetter::AddFakeCurve(table);
    // Kept as a member because the routine started below may still need it frames after this
    // method has returned.
    _config = std::make_shared<deterministic::GadgetStateMachineConfig>(
        gadgets, bonusGadgets, boostGadgets, loadingGadgets, loadUnloadGadgets,
        terrainSwitchGadgets, evolutiveDistanceGadgets, stackGadgets);
    _init = InitWhenRaritiesStart();
}

// Waits frame by frame for the rarity manager, or not at all when none is assigned. The generator
// it then fills is the one `InitControllers` and the roster read, so gadgets from these tables are
// available only after this point.
engine::Routine DeterministicFakeRemoteDebug::InitWhenRaritiesStart() {
    while (rarityManager && !rarityManager->IsStarted()) co_await engine::NextFrame{};
    if (const auto generator = GadgetGenerator(); generator && _config) generator->Init(*_config);
}

}  // namespace game::racedebug
