/*
 * Registers the node types that graph files can use: for each type name, a factory that creates
 * the node, fills its fields from JSON and attaches at most one initializer.
 * RegisterBuiltInGraphNodeTypes runs the five Register functions on its first call; they go
 * through AddNode, which hands each factory to RegisterGraphNodeType. No graph is read at that
 * time: the lambdas given to AddNode and Init run later, when a factory is called for a node. The
 * strings are part of the file format, so renaming one means changing the graph files that use it.
 */
#include "race/simulation/graph/node_types.h"

#include <nlohmann/json.hpp>

#include "race/simulation/graph/compare_distance.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/graph/transitions.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game::deterministic {
namespace {

// Turns the fields of an initializer object into a finished, read-only initializer of the node's
// base type. A Node passed to AddNode therefore needs a nested Initializer type and an initializer
// member, even when it is registered with an empty list.
template <class Node>
using InitializerMaker = std::function<std::shared_ptr<const typename Node::Initializer>(
    const GraphFieldReader&)>;

/// Registers a node type whose initializer is one of `initializers`, by type name.
template <class Node>
void AddNode(std::string name,
             std::vector<std::pair<std::string, InitializerMaker<Node>>> initializers,
             std::function<void(Node&, const GraphFieldReader&)> fields = nullptr) {
    // The factory can be called after AddNode has returned, so it takes over the initializer list
    // and the field function by move instead of referring to the parameters.
    RegisterGraphNodeType(
        std::move(name),
        [initializers = std::move(initializers), fields = std::move(fields)](
            const GraphFieldReader& reader, const GraphFieldReader* initializer)
            -> std::unique_ptr<ADeterministicStateMachineGraphNode> {
            auto node = std::make_unique<Node>();
            // Types without fields of their own pass no function, and calling an empty
            // std::function would throw std::bad_function_call.
            if (fields) fields(*node, reader);
            // A node without an initializer object keeps what its constructor put in the
            // initializer member. That is accepted here even for types that list initializers.
            if (!initializer) return node;
            const std::string type = initializer->Text("type");
            // The first entry whose name equals the file's type wins, compared exactly and with
            // case. With an empty list the loop falls straight through to the failure, so giving a
            // DoNothingState an initializer is an error.
            for (const auto& [known, make] : initializers) {
                if (known == type) {
                    // The maker gets the initializer's reader, not the node's, so keys are looked
                    // up in the initializer's own JSON object.
                    node->initializer = make(*initializer);
                    return node;
                }
            }
            // Fail does not return, which is why the lambda can end here without a value.
            reader.Fail("unknown initializer type \"" + type + "\" for this node");
        });
}

// Pairs an initializer's type name with its maker. Initializer must be convertible by pointer to
// Node::Initializer, or this does not compile. The object is filled while still mutable and then
// handed on as const, so all its values must be set in the fields function. That function is
// called unchecked: an initializer without fields passes an empty lambda, not null.
template <class Initializer, class Node>
std::pair<std::string, InitializerMaker<Node>> Init(
    std::string name, std::function<void(Initializer&, const GraphFieldReader&)> fields) {
    return {std::move(name), [fields = std::move(fields)](const GraphFieldReader& reader) {
                auto made = std::make_shared<Initializer>();
                fields(*made, reader);
                return std::shared_ptr<const typename Node::Initializer>(std::move(made));
            }};
}

// GraphFieldReader::Enum casts these numbers straight to the enum, so they must equal the
// enumerators' values: "End" becomes static_cast<DistanceFrom>(1). The compiler cannot notice a
// mismatch. The same holds for the other name tables.
const std::initializer_list<std::pair<const char*, int64_t>> kDistanceFrom = {{"Start", 0},
                                                                               {"End", 1}};
const std::initializer_list<std::pair<const char*, int64_t>> kCompareOperation = {
    {"Inferior", 0}, {"InferiorOrEqual", 1}, {"Superior", 2}, {"SuperiorOrEqual", 3}};
const std::initializer_list<std::pair<const char*, int64_t>> kIsTerrainMode = {
    {"Default", 0}, {"IsStart", 1}, {"IsEnd", 2}};

// Reads the two settings that all four CompareDistanceTransition initializers share. Neither call
// names a fallback, so value 0 is passed as one, which the tables call "Start" and "Inferior".
template <class Initializer>
void ReadCompareSettings(Initializer& made, const GraphFieldReader& reader) {
    made.distanceFrom = reader.Enum<DistanceFrom>("distanceFrom", kDistanceFrom);
    made.compareOperation = reader.Enum<CompareOperation>("compareOperation", kCompareOperation);
}

// Declared ahead because RegisterGenericNodes uses it before its definition.
PermaBoostTerrainMap ReadTerrainElements(const GraphFieldReader& reader);

void RegisterGenericNodes() {
    AddNode<DoNothingState>("DoNothingState", {});
    AddNode<AnyState>("AnyState", {});
    AddNode<NotTransition>("NotTransition", {});
    // The only type registered with fields of its own: "operation" stands on the node object,
    // while the other settings read here stand in an initializer.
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
             }),
         Init<ComparePermaBoostDistanceInitializer, CompareDistanceTransition>(
             "ComparePermaBoostDistanceInitializer",
             [](ComparePermaBoostDistanceInitializer& made, const GraphFieldReader& reader) {
                 ReadCompareSettings(made, reader);
                 // These are the same names and values as in kPermaBoostMode. A new bonus mode has
                 // to be added to that table and to both inline lists in this function.
                 made.permaBoostBonusMode = reader.Enum<PermaBoostBonusMode>(
                     "permaBoostBonusMode", {{"Start", 0}, {"End", 1}});
             }),
         Init<ComparePermaBoostDistancePresetInitializer, CompareDistanceTransition>(
             "ComparePermaBoostDistancePresetInitializer",
             [](ComparePermaBoostDistancePresetInitializer& made, const GraphFieldReader& reader) {
                 ReadCompareSettings(made, reader);
                 made.permaBoostBonusMode = reader.Enum<PermaBoostBonusMode>(
                     "permaBoostBonusMode", {{"Start", 0}, {"End", 1}});
                 // The table is looked up directly in the initializer object here, whereas
                 // PermaBoostSpeedPresetInitializer keeps it one level deeper, inside
                 // "bonusSpeedParameter".
                 made.bonusPerTerrain = ReadTerrainElements(reader);
             })});
}

// The preset takes both speed and terrain from the file; the other initializer reads only the
// terrain, so a "speed" written beside it has no effect. DeterministicTerrain::None is the
// fallback for an omitted terrain.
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
}


// Not interchangeable with the names of ChargeDataRemoteLink used for
// OnTerrainFromChargeGadgetInitializer: "Charge" is 3 here and 0 there.
const std::initializer_list<std::pair<const char*, int64_t>> kRemoteLink = {
    {"Bonus", 0}, {"Malus", 1}, {"Evolutive", 2}, {"Charge", 3}, {"TerrainSwitch", 4}, {"Stack", 5}};
const std::initializer_list<std::pair<const char*, int64_t>> kPermaBoostMode = {{"Start", 0},
                                                                               {"End", 1}};
const std::initializer_list<std::pair<const char*, int64_t>> kChargeMode = {{"Charge", 0},
                                                                           {"Discharge", 1}};

// Fills the members that gadget, boost and charge presets have in common; any parameter type with
// these five members fits. Callers read further members, such as boostIndex, from the same JSON
// object themselves.
template <class Parameter>
void ReadGadgetParameter(Parameter& parameter, const GraphFieldReader& reader) {
    parameter.countKey = reader.Text("countKey");
    parameter.bonusDistanceKey = reader.Text("bonusDistanceKey");
    // An omitted distance is stored as -1, which keeps it distinct from a written 0. The fallbacks
    // 1 and 0 below are neutral for a product and a sum, so an object holding just
    // "speedAdditive": 2 gives multiplier 1 and addend 2.
    parameter.bonusDistance = reader.Float("bonusDistance", -1);
    parameter.speedMultiplicative = reader.Float("speedMultiplicative", 1);
    parameter.speedAdditive = reader.Float("speedAdditive", 0);
}

// Three of these initializers carry complete bonus values in a nested object. The others carry at
// most a selector, such as a link, an index or a mode, and leave the bonus values out of the graph
// file.
void RegisterGadgetNodes() {
    AddNode<GadgetSpeedState>(
        "GadgetSpeedState",
        {Init<GadgetSpeedFromBonusTypeInitializer, GadgetSpeedState>(
             "GadgetSpeedFromBonusTypeInitializer",
             [](GadgetSpeedFromBonusTypeInitializer& made, const GraphFieldReader& reader) {
                 made.remoteLink = reader.Enum<GadgetStateMachineRemoteLink>("remoteLink", kRemoteLink);
             }),
         Init<GadgetSpeedFromEvolutiveDataInitializer, GadgetSpeedState>(
             "GadgetSpeedFromEvolutiveDataInitializer",
             [](GadgetSpeedFromEvolutiveDataInitializer& made, const GraphFieldReader& reader) {
                 made.index = reader.Int("index");
                 made.affectUseCount = reader.Bool("affectUseCount");
             }),
         Init<GadgetSpeedFromTerrainSwitchInitializer, GadgetSpeedState>(
             "GadgetSpeedFromTerrainSwitchInitializer",
             [](GadgetSpeedFromTerrainSwitchInitializer&, const GraphFieldReader&) {}),
         Init<GadgetSpeedPresetInitializer, GadgetSpeedState>(
             "GadgetSpeedPresetInitializer",
             [](GadgetSpeedPresetInitializer& made, const GraphFieldReader& reader) {
                 ReadGadgetParameter(made.preset, reader.Object("bonusSpeedParameter"));
             })});
    AddNode<BoostSpeedState>(
        "BoostSpeedState",
        {Init<BoostSpeedFromBoostDataInitializer, BoostSpeedState>(
             "BoostSpeedFromBoostDataInitializer",
             [](BoostSpeedFromBoostDataInitializer& made, const GraphFieldReader& reader) {
                 made.index = reader.Int("index");
                 made.affectUseCount = reader.Bool("affectUseCount");
             }),
         Init<BoostSpeedPresetInitializer, BoostSpeedState>(
             "BoostSpeedPresetInitializer",
             [](BoostSpeedPresetInitializer& made, const GraphFieldReader& reader) {
                 // Both the shared members and boostIndex come from the nested object. A
                 // "boostIndex" written directly on the initializer would not be read, unlike the
                 // "index" of BoostSpeedFromBoostDataInitializer, which belongs there.
                 const auto parameter = reader.Object("bonusSpeedParameter");
                 ReadGadgetParameter(made.preset, parameter);
                 made.preset.boostIndex = parameter.Int("boostIndex");
             })});
    AddNode<ChargeTransferState>(
        "ChargeTransferState",
        {Init<ChargeTransferFromModeInitializer, ChargeTransferState>(
             "ChargeTransferFromModeInitializer",
             [](ChargeTransferFromModeInitializer& made, const GraphFieldReader& reader) {
                 made.mode = reader.Enum<ChargeMode>("mode", kChargeMode);
             }),
         Init<ChargeTransferPresetInitializer, ChargeTransferState>(
             "ChargeTransferPresetInitializer",
             [](ChargeTransferPresetInitializer& made, const GraphFieldReader& reader) {
                 const auto parameter = reader.Object("chargeBonusSpeedParameter");
                 ReadGadgetParameter(made.preset, parameter);
                 // The key is "chargeMode" inside the nested object but plain "mode" in
                 // ChargeTransferFromModeInitializer; both accept the same names.
                 made.preset.chargeMode = parameter.Enum<ChargeMode>("chargeMode", kChargeMode);
             })});
    // Its initializer has no fields, so the type name in the file is all that matters. The empty
    // lambda is still needed because Init calls it without a check.
    AddNode<StackBonusSpeedState>(
        "StackBonusSpeedState",
        {Init<StackBonusSpeedStateInitializer, StackBonusSpeedState>(
            "StackBonusSpeedStateInitializer",
            [](StackBonusSpeedStateInitializer&, const GraphFieldReader&) {})});
    AddNode<CanUseGadgetTransition>(
        "CanUseGadgetTransition",
        {Init<CanUseGadgetFromRemoteLinkInitializer, CanUseGadgetTransition>(
            "CanUseGadgetFromRemoteLinkInitializer",
            [](CanUseGadgetFromRemoteLinkInitializer& made, const GraphFieldReader& reader) {
                made.remoteLink = reader.Enum<GadgetStateMachineRemoteLink>("remoteLink", kRemoteLink);
            })});
    AddNode<IsChargedTransition>(
        "IsChargedTransition",
        {Init<IsChargedPresetInitializer, IsChargedTransition>(
            "IsChargedPresetInitializer",
            [](IsChargedPresetInitializer& made, const GraphFieldReader& reader) {
                made.mode = reader.Enum<ChargedCheckMode>("mode", {{"Charged", 0}, {"Full", 1}});
            })});
}

// Builds the bonuses per terrain from the given object. A missing table gives an empty map and a
// terrain missing from the table gets no entry, so users of the map must allow for absent
// terrains. A table holding only "Swim" with "bonusDistance": 20 yields one entry: Swim,
// multiplier 1, distance 20.
PermaBoostTerrainMap ReadTerrainElements(const GraphFieldReader& reader) {
    PermaBoostTerrainMap map;
    if (!reader.Has("bonusPerTerrain")) return map;
    const auto table = reader.Object("bonusPerTerrain");
    // Only these four names are looked up, so a further terrain needs a row here before its bonus
    // is read.
    const std::pair<const char*, DeterministicTerrain> terrains[] = {
        {"Run", DeterministicTerrain::Run}, {"Swim", DeterministicTerrain::Swim},
        {"Climb", DeterministicTerrain::Climb}, {"Fly", DeterministicTerrain::Fly}};
    for (const auto& [name, terrain] : terrains) {
        if (!table.Has(name)) continue;
        const auto element = table.Object(name);
        // The values are positional, multiplier first and distance second. An omitted distance
        // becomes 0 here, not the -1 of ReadGadgetParameter.
        map[terrain] = {element.Float("speedMultiplicative", 1), element.Float("bonusDistance")};
    }
    return map;
}

// One initializer stores just the mode; the preset stores the mode together with the bonuses
// themselves, both read from "bonusSpeedParameter".
void RegisterPermaBoostNodes() {
    AddNode<PermaBoostSpeedState>(
        "PermaBoostSpeedState",
        {Init<PermaBoostSpeedFromModeInitializer, PermaBoostSpeedState>(
             "PermaBoostSpeedFromModeInitializer",
             [](PermaBoostSpeedFromModeInitializer& made, const GraphFieldReader& reader) {
                 made.mode = reader.Enum<PermaBoostBonusMode>("mode", kPermaBoostMode);
             }),
         Init<PermaBoostSpeedPresetInitializer, PermaBoostSpeedState>(
             "PermaBoostSpeedPresetInitializer",
             [](PermaBoostSpeedPresetInitializer& made, const GraphFieldReader& reader) {
                 const auto parameter = reader.Object("bonusSpeedParameter");
                 made.bonusSpeedParameter.mode =
                     parameter.Enum<PermaBoostBonusMode>("mode", kPermaBoostMode);
                 made.bonusSpeedParameter.bonusPerTerrain = ReadTerrainElements(parameter);
             })});
}

void RegisterRecordTerrainInitializers() {
    // Terrain transitions inside gadget and perma-boost graphs, set up from the racer's records.
    AddNode<IsTerrain>(
        "IsTerrain",
        {Init<IsTerrainPresetInitializer, IsTerrain>(
             "IsTerrainPresetInitializer",
             [](IsTerrainPresetInitializer& made, const GraphFieldReader& reader) {
                 const auto parameter = reader.Object("isTerrainParameter");
                 made.isTerrainParameter = IsTerrainParameter(
                     parameter.Enum<IsTerrainMode>("mode", kIsTerrainMode), parameter.Terrain("terrain"));
             }),
         Init<IsTerrainFromPermaBoostModeInitializer, IsTerrain>(
             "IsTerrainFromPermaBoostModeInitializer",
             [](IsTerrainFromPermaBoostModeInitializer& made, const GraphFieldReader& reader) {
                 made.mode = reader.Enum<PermaBoostBonusMode>("mode", kPermaBoostMode);
             })});
    AddNode<OnTerrainTransition>(
        "OnTerrainTransition",
        {Init<OnTerrainPresetInitializer, OnTerrainTransition>(
             "OnTerrainPresetInitializer",
             [](OnTerrainPresetInitializer& made, const GraphFieldReader& reader) {
                 const auto parameter = reader.Object("onTerrainParameter");
                 // The two ends have different fallbacks: an omitted "fromTerrain" becomes
                 // kAnyTerrain, while an omitted "toTerrain" becomes DeterministicTerrain::None,
                 // the reader's general default.
                 made.onTerrainParameter = OnTerrainParameter(
                     parameter.Terrain("fromTerrain", kAnyTerrain), parameter.Terrain("toTerrain"));
             }),
         Init<OnTerrainFromGadgetBonusTypeInitializer, OnTerrainTransition>(
             "OnTerrainFromGadgetBonusTypeInitializer",
             [](OnTerrainFromGadgetBonusTypeInitializer& made, const GraphFieldReader& reader) {
                 made.remoteLink = reader.Enum<GadgetStateMachineRemoteLink>("remoteLink", kRemoteLink);
             }),
         Init<OnTerrainFromChargeGadgetInitializer, OnTerrainTransition>(
             "OnTerrainFromChargeGadgetInitializer",
             [](OnTerrainFromChargeGadgetInitializer& made, const GraphFieldReader& reader) {
                 // This enum has its own numbering, so neither kRemoteLink nor kChargeMode can
                 // stand in for the list: "Discharge" is 2 here but 1 in kChargeMode.
                 made.remoteLink = reader.Enum<ChargeDataRemoteLink>(
                     "remoteLink", {{"Charge", 0}, {"ChargeStrict", 1}, {"Discharge", 2}});
             }),
         Init<OnTerrainNoGadgetInitializer, OnTerrainTransition>(
             "OnTerrainNoGadgetInitializer",
             [](OnTerrainNoGadgetInitializer&, const GraphFieldReader&) {})});
}

}  // namespace

// The function-local static runs the lambda on the first call only, and other threads calling
// meanwhile wait until it is done. If a registration throws, the static stays uninitialised and
// the next call starts again from the first group.
void RegisterBuiltInGraphNodeTypes() {
    static const bool registered = [] {
        RegisterGenericNodes();
        RegisterTerrainNodes();
        RegisterRecordTerrainInitializers();
        RegisterGadgetNodes();
        RegisterPermaBoostNodes();
        return true;
    }();
    (void)registered;
}

}  // namespace game::deterministic
