/*
 * Turns the JSON text of a state graph into an initialized DeterministicStateMachineGraph.
 * GraphFieldReader wraps one JSON object together with a description of where it sits, so its
 * typed getters can report a fault with its place. Parsing takes two passes over the nodes: the
 * first creates them through factories registered by type name, the second connects their ports by
 * node name. The entry state is settled after that, and InitializeGraph runs last because it
 * follows the finished connections.
 */
#include "race/simulation/graph/graph_reader.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "race/simulation/graph/compare_distance.h"
#include "race/simulation/graph/node_types.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/graph/transitions.h"

namespace game::deterministic {

using Json = nlohmann::json;

GraphFieldReader::GraphFieldReader(const Json& object, std::string_view where)
    : _object(object), _where(where) {}

// Declared noreturn, which is why getters such as EnumValue and TerrainFrom can end in a call to
// it without returning a value.
[[noreturn]] void GraphFieldReader::Fail(std::string_view message) const {
    throw std::runtime_error(std::string(_where) + ": " + std::string(message));
}

// A field set to null counts as missing, so optional getters fall back to their default and
// Require reports it. The pointer refers into the JSON document and is valid only as long as that
// is.
const Json* GraphFieldReader::Find(std::string_view key) const {
    const auto found = _object.find(std::string(key));
    if (found == _object.end() || found->is_null()) return nullptr;
    return &*found;
}

const Json& GraphFieldReader::Require(std::string_view key) const {
    const Json* value = Find(key);
    if (!value) Fail("missing field \"" + std::string(key) + "\"");
    return *value;
}

bool GraphFieldReader::Has(std::string_view key) const { return Find(key) != nullptr; }

float GraphFieldReader::Float(std::string_view key, float fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    // JSON has no literal for infinity, so it is written as the text "Infinity". Other texts fall
    // through to the number check and fail.
    if (value->is_string() && value->get<std::string>() == "Infinity") {
        return std::numeric_limits<float>::infinity();
    }
    if (!value->is_number()) Fail("field \"" + std::string(key) + "\" is not a number");
    return value->get<float>();
}

int GraphFieldReader::Int(std::string_view key, int fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    // A number written with a fraction, even 3.0, is parsed as floating point and rejected here
    // instead of being truncated.
    if (!value->is_number_integer()) Fail("field \"" + std::string(key) + "\" is not an integer");
    return value->get<int>();
}

bool GraphFieldReader::Bool(std::string_view key, bool fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail("field \"" + std::string(key) + "\" is not true or false");
    return value->get<bool>();
}

std::string GraphFieldReader::Text(std::string_view key, std::string fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_string()) Fail("field \"" + std::string(key) + "\" is not a text");
    return value->get<std::string>();
}

// Accepts a member name or a raw integer. An integer is returned without comparing it to the
// listed members; an unknown name is an error and does not yield the fallback.
int64_t GraphFieldReader::EnumValue(std::string_view key,
                                    std::initializer_list<std::pair<const char*, int64_t>> names,
                                    int64_t fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_string()) {
        for (const auto& [name, number] : names) {
            if (value->get<std::string>() == name) return number;
        }
    }
    Fail("field \"" + std::string(key) + "\" names no member: " + value->dump());
}

DeterministicTerrain GraphFieldReader::Terrain(std::string_view key,
                                               DeterministicTerrain fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    return TerrainFrom(*value, key);
}

// Accepts a number as the raw bit set, a single name, or a list whose elements are combined.
DeterministicTerrain GraphFieldReader::TerrainFrom(const Json& value, std::string_view key) const {
    static const std::pair<const char*, DeterministicTerrain> kNames[] = {
        {"None", DeterministicTerrain::None}, {"Run", DeterministicTerrain::Run},
        {"Swim", DeterministicTerrain::Swim}, {"Climb", DeterministicTerrain::Climb},
        {"Fly", DeterministicTerrain::Fly},   {"Any", kAnyTerrain}};
    if (value.is_number_integer()) return static_cast<DeterministicTerrain>(value.get<int32_t>());
    if (value.is_string()) {
        for (const auto& [name, terrain] : kNames) {
            if (value.get<std::string>() == name) return terrain;
        }
    }
    if (value.is_array()) {
        DeterministicTerrain terrain = DeterministicTerrain::None;
        // Each element is read by the same rules, so names and numbers may be mixed. ["Run",
        // "Swim"] gives Run | Swim, and an empty list gives None.
        for (const Json& element : value) terrain = terrain | TerrainFrom(element, key);
        return terrain;
    }
    Fail("field \"" + std::string(key) + "\" is not a terrain set: " + value.dump());
}

GraphFieldReader GraphFieldReader::Object(std::string_view key) const {
    const Json& value = Require(key);
    if (!value.is_object()) Fail("field \"" + std::string(key) + "\" is not an object");
    // Extends the location for later errors: inside node "Run" of graph.json, a fault reads
    // graph.json: node "Run".initializer: and then the message.
    return GraphFieldReader(value, std::string(_where) + "." + std::string(key));
}

namespace {

// A function-local static is created on first use, so types can be registered during static
// initialization without depending on the order of source files.
engine::OrderedMap<std::string, NodeTypeFactory>& Factories() {
    static engine::OrderedMap<std::string, NodeTypeFactory> factories;
    return factories;
}

std::string ReadFile(const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation. An empty file gives
    // empty text, which the parser then rejects.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be opened");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// Registering a name again replaces its factory.
void RegisterGraphNodeType(std::string name, NodeTypeFactory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

std::unique_ptr<DeterministicStateMachineGraph> ReadStateMachineGraph(const std::string& path) {
    return ParseStateMachineGraph(ReadFile(path), path);
}

std::unique_ptr<DeterministicStateMachineGraph> ParseStateMachineGraph(std::string_view text,
                                                                       std::string_view origin) {
    // Has to come before the node loop, which looks up each type name among the registered
    // factories.
    RegisterBuiltInGraphNodeTypes();
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // Rethrown with the origin in front, since the parser's own message does not know which
        // file the text came from.
        throw std::runtime_error(std::string(origin) + ": " + error.what());
    }
    if (!document.is_object()) {
        throw std::runtime_error(std::string(origin) + ": a state graph is a JSON object");
    }
    const GraphFieldReader root(document, origin);
    auto graph = std::make_unique<DeterministicStateMachineGraph>();
    // A missing field selects Gadget, the value 1.
    graph->dataSetupMode = static_cast<DeterministicDataSetupMode>(root.EnumValue(
        "dataSetupMode", {{"Terrain", 0}, {"Gadget", 1}, {"PermaBoost", 2}}, 1));
    const Json& nodes = root.Require("nodes");
    if (!nodes.is_array()) root.Fail("\"nodes\" is not a list");

    for (const Json& entry : nodes) {
        if (!entry.is_object()) root.Fail("a node is not an object");
        // The name is read before the node's reader is made, because it becomes part of that
        // reader's error location.
        const std::string name = entry.value("name", std::string());
        const GraphFieldReader node(entry, std::string(origin) + ": node \"" + name + "\"");
        if (name.empty()) node.Fail("a node has no name");
        // Connections refer to nodes by name, so a duplicate would make them ambiguous.
        if (graph->FindNode(name)) node.Fail("two nodes share the name");
        const std::string type = node.Text("type");
        const auto factory = Factories().find(type);
        if (factory == Factories().end()) node.Fail("unknown node type \"" + type + "\"");
        // Stays null when the node has no initializer, and the factory receives that null. The
        // reader lives only for this turn of the loop, so a factory must not keep the pointer.
        std::unique_ptr<GraphFieldReader> initializer;
        if (node.Has("initializer")) {
            initializer = std::make_unique<GraphFieldReader>(node.Object("initializer"));
        }
        auto made = factory->second(node, initializer.get());
        made->SetName(name);
        if (!graph->AddNode(std::move(made))) node.Fail("a graph holds one any-state at most");
    }

    // Turns a reference into a node. Null leaves the port unconnected, while an unknown name is an
    // error.
    const auto resolve = [&](const GraphFieldReader& node,
                             const Json& reference) -> ADeterministicStateMachineGraphNode* {
        if (reference.is_null()) return nullptr;
        if (!reference.is_string()) node.Fail("a connection is not a node name");
        auto* target = graph->FindNode(reference.get<std::string>());
        if (!target) node.Fail("no node is named \"" + reference.get<std::string>() + "\"");
        return target;
    };
    // A second pass is needed because a node may refer to one that appears later in the list, as a
    // transition does when its target state follows it.
    for (const Json& entry : nodes) {
        // The first pass has already rejected nodes without a name, so the field can be read
        // directly.
        const std::string name = entry["name"].get<std::string>();
        const GraphFieldReader node(entry, std::string(origin) + ": node \"" + name + "\"");
        auto* made = graph->FindNode(name);
        if (const auto found = entry.find("transitions"); found != entry.end()) {
            // Unlike a null entry inside the list, a null in place of the whole list is an error.
            if (!found->is_array()) node.Fail("\"transitions\" is not a list");
            for (size_t i = 0; i < found->size(); ++i) {
                // The position in the list becomes the port number, and with it the transition's
                // priority.
                made->Connect(TransitionPortName(static_cast<int>(i)), resolve(node, (*found)[i]));
            }
        }
        for (const char* port : {"target", "transitionTarget"}) {
            if (const auto found = entry.find(port); found != entry.end()) {
                made->Connect(port, resolve(node, *found));
            }
        }
    }

    // A named entry overrides the state AddNode picked by default. Without the field, that default
    // stays.
    if (root.Has("entryState")) {
        auto* entry = dynamic_cast<ADeterministicState*>(
            resolve(root, root.Require("entryState")));
        if (!entry) root.Fail("the entry is not a state");
        graph->SetEntryNode(entry);
    }
    // Reached, for example, by a graph that holds transitions only.
    if (!graph->EntryState()) root.Fail("the graph has no entry state");
    try {
        graph->InitializeGraph();
    } catch (const std::bad_cast&) {
        root.Fail("a port connects a state where a transition belongs, or the reverse");
    }
    return graph;
}

}  // namespace game::deterministic
