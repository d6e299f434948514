#include "race/simulation/graph/node_types.h"

#include <nlohmann/json.hpp>

#include "race/simulation/graph/compare_distance.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/graph/transitions.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game::deterministic {
namespace {

template <class Node>
using InitializerMaker = std::function<std::shared_ptr<const typename Node::Initializer>(
    const GraphFieldReader&)>;

/// Registers a node type whose initializer is one of `initializers`, by type name.
template <class Node>
void AddNode(std::string name,
             std::vector<std::pair<std::string, InitializerMaker<Node>>> initializers,
             std::function<void(Node&, const GraphFieldReader&)> fields = nullptr) {
    RegisterGraphNodeType(
        std::move(name),
        [initializers = std::move(initializers), fields = std::move(fields)](
            const GraphFieldReader& reader, const GraphFieldReader* initializer)
            -> std::unique_ptr<ADeterministicStateMachineGraphNode> {
            auto node = std::make_unique<Node>();
            if (fields) fields(*node, reader);
            if (!initializer) return node;
            const std::string type = initializer->Text("type");
            for (const auto& [known, make] : initializers) {
                if (known == type) {
                    node->initializer = make(*initializer);
                    return node;
                }
            }
            reader.Fail("unknown initializer type \"" + type + "\" for this node");
        });
}

template <class Initializer, class Node>
std::pair<std::string, InitializerMaker<Node>> Init(
    std::string name, std::function<void(Initializer&, const GraphFieldReader&)> fields) {
    return {std::move(name), [fields = std::move(fields)](const GraphFieldReader& reader) {
                auto made = std::make_shared<Initializer>();
                fields(*made, reader);
                return std::shared_ptr<const typename Node::Initializer>(std::move(made));
            }};
}

const std::initializer_list<std::pair<const char*, int64_t>> kDistanceFrom = {{"Start", 0},
                                                                               {"End", 1}};
const std::initializer_list<std::pair<const char*, int64_t>> kCompareOperation = {
    {"Inferior", 0}, {"InferiorOrEqual", 1}, {"Superior", 2}, {"SuperiorOrEqual", 3}};
const std::initializer_list<std::pair<const char*, int64_t>> kIsTerrainMode = {
    {"Default", 0}, {"IsStart", 1}, {"IsEnd", 2}};

template <class Initializer>
void ReadCompareSettings(Initializer& made, const GraphFieldReader& reader) {
    made.distanceFrom = reader.Enum<DistanceFrom>("distanceFrom", kDistanceFrom);
    made.compareOperation = reader.Enum<CompareOperation>("compareOperation", kCompareOperation);
}

void RegisterGenericNodes() {
    AddNode<DoNothingState>("DoNothingState", {});
    AddNode<AnyState>("AnyState", {});
    AddNode<NotTransition>("NotTransition", {});
    AddNode<TransitionList>("TransitionList", {}, [](TransitionList& node, const GraphFieldReader& reader) {
        node.operation = reader.Enum<TransitionListOperation>("operation", {{"Or", 0}, {"And", 1}});
    });
    AddNode<CompareDistanceTransition>(
        "CompareDistanceTransition",
        {Init<CompareDistanceFromIdInitializer, CompareDistanceTransition>(
             "CompareDistanceFromIdInitializer",
             [](CompareDistanceFromIdInitializer& made, const GraphFieldReader& reader) {
                 ReadCompareSettings(made, reader);
                 made.sharedParameterId = reader.Text("sharedParameterId");
             }),
         Init<CompareGadgetDistanceInitializer, CompareDistanceTransition>(
             "CompareGadgetDistanceInitializer",
             [](CompareGadgetDistanceInitializer& made, const GraphFieldReader& reader) {
                 ReadCompareSettings(made, reader);
             })});
}

void RegisterTerrainNodes() {
    AddNode<TerrainState>(
        "TerrainState",
        {Init<TerrainSpeedPresetInitializer, TerrainState>(
             "TerrainSpeedPresetInitializer",
             [](TerrainSpeedPresetInitializer& made, const GraphFieldReader& reader) {
                 made.speed = reader.Float("speed");
                 made.terrain = reader.Terrain("terrain");
             }),
         Init<TerrainSpeedFromCompetitorInitializer, TerrainState>(
             "TerrainSpeedFromCompetitorInitializer",
             [](TerrainSpeedFromCompetitorInitializer& made, const GraphFieldReader& reader) {
                 made.terrain = reader.Terrain("terrain");
             })});
    AddNode<IsTerrain>("IsTerrain", {Init<IsTerrainPresetInitializer, IsTerrain>(
                                        "IsTerrainPresetInitializer",
                                        [](IsTerrainPresetInitializer& made,
                                           const GraphFieldReader& reader) {
                                            const auto parameter = reader.Object("isTerrainParameter");
                                            made.isTerrainParameter = IsTerrainParameter(
                                                parameter.Enum<IsTerrainMode>("mode", kIsTerrainMode),
                                                parameter.Terrain("terrain"));
                                        })});
    AddNode<OnTerrainTransition>(
        "OnTerrainTransition",
        {Init<OnTerrainPresetInitializer, OnTerrainTransition>(
            "OnTerrainPresetInitializer",
            [](OnTerrainPresetInitializer& made, const GraphFieldReader& reader) {
                const auto parameter = reader.Object("onTerrainParameter");
                made.onTerrainParameter = OnTerrainParameter(
                    parameter.Terrain("fromTerrain", kAnyTerrain), parameter.Terrain("toTerrain"));
            })});
}

}  // namespace

void RegisterBuiltInGraphNodeTypes() {
    static const bool registered = [] {
        RegisterGenericNodes();
        RegisterTerrainNodes();
        return true;
    }();
    (void)registered;
}

}  // namespace game::deterministic
