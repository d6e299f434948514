#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "core/terrain/terrain.h"
#include "race/simulation/graph/node.h"

namespace game::deterministic {

/// Reads the fields of one node or initializer of a graph file; every fault names the file and
/// the node.
class GraphFieldReader {
public:
    GraphFieldReader(const nlohmann::json& object, std::string_view where);

    [[noreturn]] void Fail(std::string_view message) const;
    bool Has(std::string_view key) const;
    const nlohmann::json& Require(std::string_view key) const;
    float Float(std::string_view key, float fallback = 0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    std::string Text(std::string_view key, std::string fallback = {}) const;
    int64_t EnumValue(std::string_view key,
                      std::initializer_list<std::pair<const char*, int64_t>> names,
                      int64_t fallback = 0) const;
    template <class E>
    E Enum(std::string_view key, std::initializer_list<std::pair<const char*, int64_t>> names,
           E fallback = E{}) const {
        return static_cast<E>(EnumValue(key, names, static_cast<int64_t>(fallback)));
    }
    DeterministicTerrain Terrain(std::string_view key,
                                 DeterministicTerrain fallback = DeterministicTerrain::None) const;
    GraphFieldReader Object(std::string_view key) const;

private:
    const nlohmann::json* Find(std::string_view key) const;
    DeterministicTerrain TerrainFrom(const nlohmann::json& value, std::string_view key) const;

    const nlohmann::json& _object;
    std::string _where;
};

/// Makes a node of one type from its fields and, when it has one, its initializer's fields.
using NodeTypeFactory = std::function<std::unique_ptr<ADeterministicStateMachineGraphNode>(
    const GraphFieldReader& node, const GraphFieldReader* initializer)>;

void RegisterGraphNodeType(std::string name, NodeTypeFactory factory);
/// Registers every node type of the simulation with its initializers, once.
void RegisterBuiltInGraphNodeTypes();

}  // namespace game::deterministic
