#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/game_manager.h"
#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "gamedata/game_curves.h"
#include "core/terrain/terrain.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "race/simulation/graph/state_machine_parameters.h"
#include "race/simulation/permaboost/permaboost_nodes.h"

// The race debug scene: a designer's bench for the deterministic race, outside the game. A race
// holds a terrain sequence and a trophy level; its children are competitors with hand-set powers,
// gadget and perma-boosts. The race steps once per space key, runs to its end, or runs a whole
// roster of gadgets and writes their race times to a table. Visualizers keep, per competitor,
// the state of each state machine and the position and speed over time, and draw them as a
// picture of the race's timelines.

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class RarityManager;
namespace deterministic {
class DeterministicRaceExecutor;
class DeterministicRaceState;
class DeterministicStateMachineController;
class DeterministicStateMachineManager;
class AGenericDeterministicGadgetModifier;
class ADeterministicState;
class GadgetStateMachineConfig;
}  // namespace deterministic

namespace racedebug {

class DeterministicCompetitorDebug;
class DeterministicCompetitorVisualizer;
class DeterministicRaceVisualizer;

using Controllers =
    std::vector<std::shared_ptr<deterministic::DeterministicStateMachineController>>;

/// One entry of a serialized map from terrain to a power or a speed.
struct TerrainValue {
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::Run;
    float value = 0;
};
/// A map from terrain to a value as a scene stores it: entries in order, the first of a terrain
/// counting.
struct TerrainValues {
    std::vector<TerrainValue> entries;

    engine::OrderedMap<deterministic::DeterministicTerrain, float> ToMap() const;
    void Assign(const engine::OrderedMap<deterministic::DeterministicTerrain, float>& values);
    /// Throws std::out_of_range naming the terrain when it has no entry.
    float At(deterministic::DeterministicTerrain terrain) const;
};
/// One entry of a serialized map from terrain to a perma-boost.
struct TerrainPermaBoost {
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::Run;
    deterministic::PermaBoostStateMachineDataElement element;
};
using PermaBoostValues = std::vector<TerrainPermaBoost>;
/// One entry of a serialized map from terrain to a colour.
struct TerrainColor {
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::Run;
    engine::render::Color color;
};

/// The game manager of the debug scene: it starts only the managers the scene lists, none of
/// the plain managers the game makes in code.
class DeterministicGameManagerDebug : public GameManager {
protected:
    void InitPOCOManagers() override {}

private:
    REFLECT(DeterministicGameManagerDebug);
};

/// The debug race: its sequence, trophies and competitors, the current resolution, and the race
/// times table. Nothing steps before a race is set.
class DeterministicRaceDebug : public engine::Behaviour {
public:
    static constexpr const char* CSV_HEADER =
        "RaceSequence,Race Trophies,Run,Swim,Climb,Fly,Equipment,EquipmentLvl,Time";

    /// Builds the race anew from the competitors and runs its first step.
    void SetRace();
    /// One step of the current race, then the visualizers; nothing without a race.
    void DoUpdate();
    /// Runs a new race to its end and writes one line per competitor, sorted by gadget id.
    void ResolveGenerateCsv();
    /// One competitor per gadget of the catalogue, sorted by id, cloned from the template.
    void GenerateAllGadgetCompetitor();
    /// Recomputes one competitor's speeds against the whole field.
    void CalculateSpeed(DeterministicCompetitorDebug& competitor);
    /// Writes the table to `CSVPath`, replacing it; a failure is logged and nothing else.
    void SaveCsv(const std::string& builder);

    /// Draws the race's timelines so far next to the table ("RaceTimelines.svg"); false, logged,
    /// when it cannot be written.
    bool SaveTimelinesPicture();
    std::filesystem::path PicturePath() const;

    /// The active children's competitors, in child order.
    const std::vector<DeterministicCompetitorDebug*>& Competitors();
    std::filesystem::path CSVPath() const;
    deterministic::DeterministicRaceState* RaceState() const { return _raceState.get(); }
    deterministic::DeterministicRaceExecutor* Executor() const { return _raceExecutor.get(); }
    deterministic::DeterministicStateMachineManager& StateMachines();
    const std::string& CsvText() const { return _raceStringBuilder; }

    /// Raised with the picture's SVG text each time the timelines are drawn.
    engine::Signal<const std::string&> onTimelinesDrawn;

    std::string sequence;
    int32_t trophies = 1400;
    engine::Ref<DeterministicCompetitorDebug> competitorPrefab;
    /// The state-graph manager asset; empty for the game's own.
    std::string stateMachineManager;
    std::vector<std::string> modifierIds;
    std::string csvFileName = "RaceTimes";
    /// Where the table is written; empty for the data folder.
    std::string csvFolder;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DeterministicRaceDebug);

    void OnKey(const std::string& key);
    void RaceUpdate();
    void CalculateCompetitorSpeeds();
    std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>
    GadgetModifiers() const;
    engine::Routine StartScene();

    std::vector<DeterministicCompetitorDebug*> _competitors;
    Controllers _controllers;
    std::shared_ptr<deterministic::DeterministicRaceState> _raceState;
    std::unique_ptr<deterministic::DeterministicRaceExecutor> _raceExecutor;
    std::string _raceStringBuilder;
    engine::Routine _start;
    bool _rosterAdded = false;
};

/// One competitor of the debug race: its powers, speeds, gadget and perma-boosts, and its
/// controllers in the current race, which the graph window asks about.
class DeterministicCompetitorDebug : public engine::Behaviour,
                                     public deterministic::IDeterministicGraphDebugger {
public:
    bool IsCurrentState(const deterministic::ADeterministicState* state) const override;
    bool TryGetTransitionOutput(const deterministic::IDeterministicTransition* transition,
                                deterministic::BoundaryOutput& boundaries) const override;
    bool TryGetSharedParameters(const deterministic::DeterministicStateMachineGraph* graph,
                                engine::OrderedMap<std::string, std::string>& texts) const override;
    bool TryGetCurrentTime(float& time) const override;

    /// Adds the competitor to the race with its terrain, gadget and perma-boost machines.
    void InitControllers(
        deterministic::DeterministicRaceState& raceState,
        const std::vector<
            std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>&
            gadgetModifiers);
    void CalculateSpeed();
    void SetSpeeds(const engine::OrderedMap<deterministic::DeterministicTerrain, float>& speeds) {
        terrainSpeeds.Assign(speeds);
    }

    const Controllers& GetControllers() const { return _controllers; }
    int CompetitorIndex() const { return _competitorIndex; }

    engine::Ref<DeterministicRaceDebug> raceDebug;
    engine::Ref<DeterministicCompetitorVisualizer> visualizer;
    TerrainValues terrainStats;
    TerrainValues terrainSpeeds;
    std::string gadgetId;
    int32_t gadgetLevel = 1;
    PermaBoostValues startPermaBoostData;
    PermaBoostValues endPermaBoostData;

protected:
    void Awake() override;

private:
    REFLECT(DeterministicCompetitorDebug);

    Controllers _controllers;
    deterministic::DeterministicRaceState* _raceState = nullptr;
    int _competitorIndex = -1;
};

/// The debug scene's read-out: the race time, each competitor's distance and state, and whether
/// the race is over.
class DeterministicRaceDebugPanel : public engine::Behaviour {
public:
    /// Shows the timelines picture just drawn in `picture`.
    void ShowPicture(const std::string& svg);

    engine::Ref<DeterministicRaceDebug> raceDebug;
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Image> picture;

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    REFLECT(DeterministicRaceDebugPanel);
    std::string _shown;
    int _pictures = 0;
};

/// One sample of a state machine's history.
struct VisualizationStateOutput {
    float time = 0;
    float position = 0;
    const deterministic::ADeterministicState* state = nullptr;
};
/// One sample of a competitor's position and speed.
struct VisualizationOutput {
    float time = 0;
    float position = 0;
    float speed = 0;
};

/// Keeps a competitor's history as the race steps: the state of each of its machines, and its
/// position and speed (drawn as steps) over time.
class DeterministicCompetitorVisualizer : public engine::Behaviour {
public:
    void InitControllers(deterministic::DeterministicRaceState& raceState,
                         const Controllers& controllers);
    void OnExecutorUpdate(const deterministic::DeterministicRaceExecutor& executor);
    static void AddCurveKey(engine::animation::AnimationCurve& curve, float time, float value);
    /// A button of the editor window, which draws the graph chosen by `showGraphType`.
    void ShowGraph() {}

    using StateHistory = std::map<const deterministic::DeterministicStateMachineController*,
                                  std::vector<VisualizationStateOutput>>;
    const StateHistory& VisualizationPerController() const { return _visualizationPerController; }
    const std::vector<VisualizationOutput>& VisualizationOutputs() const {
        return _visualizationOutputs;
    }
    const Controllers& GetControllers() const { return _controllers; }

    engine::Ref<DeterministicRaceVisualizer> raceVisualizer;
    engine::Ref<DeterministicCompetitorDebug> debug;
    float spaceBetweenStateMachineLines = 4;
    float spaceBetweenStates = 0.5f;
    float stateLineThickness = 5;
    float spaceBetweenSpeedUpdates = 0.5f;
    float speedUpdateLineThickness = 2;
    float heatMapLineThickness = 5;
    engine::animation::AnimationCurve deterministicPositionCurve;
    engine::animation::AnimationCurve deterministicSpeedCurve;
    int32_t showGraphType = 0;

private:
    REFLECT(DeterministicCompetitorVisualizer);

    bool SampleStates(float time, float distance, bool finished);
    void SamplePosition(float time, float distance, float speed);

    deterministic::DeterministicRaceState* _raceState = nullptr;
    int _competitorIndex = -1;
    Controllers _controllers;
    StateHistory _visualizationPerController;
    std::vector<VisualizationOutput> _visualizationOutputs;
    bool _finishedRace = false;
};

/// How the race track is laid out in the picture.
struct VisualizationParameters {
    float flyAngle = 30;
    float terrainWidth = 6;
};

/// Draws the debug race's timelines: per competitor, the track's terrains along the distance,
/// each state machine's states over time, and the position and speed curves.
class DeterministicRaceVisualizer : public engine::Behaviour {
public:
    /// The picture of every competitor's history so far, as an SVG document.
    std::string TimelinesPicture() const;
    /// Writes it; false, with the error logged, when it cannot be written.
    bool SaveTimelinesPicture(const std::filesystem::path& path) const;
    VisualizationParameters Parameters() const { return {flyAngle, terrainWidth}; }

    engine::Ref<DeterministicRaceDebug> raceDebug;
    float flyAngle = 30;
    float terrainWidth = 6;
    float competitorLineThickness = 3;
    std::vector<TerrainColor> colorPerTerrain;
    /// The colour of a terrain: its first entry, else none.
    const engine::render::Color* ColorOf(deterministic::DeterministicTerrain terrain) const;

protected:
    void Awake() override;

private:
    REFLECT(DeterministicRaceVisualizer);
};

/// Once the game manager is up, hands it the gadgets and curves placed in the debug scene, so
/// that a test race ignores what the server's game data says.
class DeterministicFakeRemoteDebug : public engine::Behaviour {
public:
    void Import();

    engine::Ref<RarityManager> rarityManager;
    std::vector<deterministic::SerializedGadgetData> gadgets;
    std::vector<deterministic::SerializedBonusMalusGadgetStateMachine> bonusGadgets;
    std::vector<deterministic::SerializedBoostGadgetStateMachine> boostGadgets;
    std::vector<deterministic::SerializedLoadingGadgetStateMachine> loadingGadgets;
    std::vector<deterministic::SerializedLoadUnloadGadgetStateMachine> loadUnloadGadgets;
    std::vector<deterministic::SerializedTerrainSwitchGadgetStateMachine> terrainSwitchGadgets;
    std::vector<deterministic::SerializedEvolutiveDistanceGadgetStateMachine>
        evolutiveDistanceGadgets;
    std::vector<deterministic::SerializedStackGadgetStateMachine> stackGadgets;
    std::vector<gamedata::SerializedGameCurvePointItem> curves;

protected:
    void Start() override;

private:
    REFLECT(DeterministicFakeRemoteDebug);
    engine::Routine InitWhenRaritiesStart();

    std::shared_ptr<deterministic::GadgetStateMachineConfig> _config;
    engine::Routine _init;
};

}  // namespace racedebug
}  // namespace game
