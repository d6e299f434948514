/*
 * Loads the race's state graphs from one JSON asset and finds the graph of a gadget kind. OnStart
 * gives the default asset to Start and turns exceptions into a log entry. Start marks the manager
 * as started only in its last step, so any failure leaves it not started. Starting again replaces
 * the graphs, which invalidates pointers handed out earlier.
 */
#include "race/simulation/graph/state_machine_manager.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/asset_paths.h"
#include "race/simulation/graph/graph_reader.h"

namespace game::deterministic {
namespace {

// Relies on the enumerators running without gaps from 0 to Stack; a kind added after Stack is not
// found until the bound is moved.
std::optional<GadgetStateMachineType> TypeNamed(std::string_view name) {
    for (int32_t i = 0; i <= static_cast<int32_t>(GadgetStateMachineType::Stack); ++i) {
        const auto type = static_cast<GadgetStateMachineType>(i);
        if (EnumName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace

std::string DeterministicStateMachineManager::DefaultAssetPath() {
    return engine::render::AssetPath("race/simulation/state_machines.json");
}

void DeterministicStateMachineManager::OnStart() {
    try {
        Start(DefaultAssetPath());
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The race state graphs cannot be read: ") + error.what(),
                           "DeterministicStateMachineManager");
    }
}

void DeterministicStateMachineManager::Start(const std::string& assetPath) {
    SetIsStarted(false);
    std::ifstream file(assetPath, std::ios::binary);
    if (!file) throw std::runtime_error(assetPath + ": cannot be opened");
    nlohmann::json asset;
    try {
        asset = nlohmann::json::parse(file);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(assetPath + ": " + error.what());
    }
    const std::filesystem::path folder = std::filesystem::path(assetPath).parent_path();
    // A graph name missing from the asset arrives as JSON null and fails here. Relative names
    // resolve against the asset's folder, not the working directory.
    const auto graphPath = [&](const nlohmann::json& name) {
        if (!name.is_string()) throw std::runtime_error(assetPath + ": a graph is named by its file");
        return (folder / name.get<std::string>()).string();
    };
    _terrainGraph = ReadStateMachineGraph(graphPath(asset.value("terrainGraph", nlohmann::json())));
    _permaBoostGraph =
        ReadStateMachineGraph(graphPath(asset.value("permaBoostGraph", nlohmann::json())));
    InitializeGraphs();

    _gadgetTypeToGraphRef.clear();
    _gadgetTypeToGraph.clear();
    // Kept in a named variable because items() only refers to the object, which must outlive the
    // loop.
    const nlohmann::json gadgetGraphs = asset.value("gadgetTypeToGraphRef", nlohmann::json::object());
    for (const auto& [name, file] : gadgetGraphs.items()) {
        const auto type = TypeNamed(name);
        if (!type) throw std::runtime_error(assetPath + ": no gadget kind is named " + name);
        _gadgetTypeToGraphRef[*type] = graphPath(file);
    }
    // The loop goes on after a failure, so one start logs every gadget graph that cannot be read.
    for (const auto& [type, path] : _gadgetTypeToGraphRef) {
        try {
            // The right side is evaluated first, so a graph that throws adds no entry. The size
            // check below depends on that: 6 names with 5 loaded graphs fail it.
            _gadgetTypeToGraph[type] = ReadStateMachineGraph(path);
        } catch (const std::exception& error) {
            engine::Log::Error("ERROR AT DeterministicStateMachineManager.LoadAll() | " +
                               std::string(error.what()));
        }
    }
    if (_gadgetTypeToGraph.size() != _gadgetTypeToGraphRef.size()) {
        throw std::runtime_error("Did not loaded all Gadget State Machines");
    }
    SetIsStarted(true);
}

void DeterministicStateMachineManager::InitializeGraphs() {
    if (_terrainGraph) _terrainGraph->InitializeGraph();
    if (_permaBoostGraph) _permaBoostGraph->InitializeGraph();
}

// Sets graph to null when the kind has none, so a caller's earlier pointer is not kept. The
// manager retains ownership.
bool DeterministicStateMachineManager::TryGetGadgetGraph(
    GadgetStateMachineType type, DeterministicStateMachineGraph*& graph) const {
    const auto found = _gadgetTypeToGraph.find(type);
    graph = found == _gadgetTypeToGraph.end() ? nullptr : found->second.get();
    return graph != nullptr;
}

REGISTER_TYPE(DeterministicStateMachineManager, AScriptableManager) {}

}  // namespace game::deterministic
