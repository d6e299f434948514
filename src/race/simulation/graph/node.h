#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"

namespace game::deterministic {

class DeterministicCompetitorData;
class DeterministicStateMachineParameters;

enum class DeterministicDataSetupMode : int32_t { Terrain = 0, Gadget = 1, PermaBoost = 2 };

/// Whether a node works from its asset alone or gets per-racer values from an initializer.
enum class DeterministicNodeSetupMode : int32_t { FromAsset = 0, FromInitializer = 1 };

/// What every node of a state graph offers the controller that sets a racer up on it.
class IDeterministicNode {
public:
    virtual ~IDeterministicNode() = default;
    virtual DeterministicNodeSetupMode SetupMode() const = 0;
    /// Registers this racer's parameters on the node.
    virtual void SetupParameters(const DeterministicCompetitorData& competitorData,
                                 DeterministicStateMachineParameters& parameters) = 0;
    virtual void RemoveParameters(DeterministicStateMachineParameters& parameters) = 0;
};

/// Base of every state and transition node. Nodes are joined through named output ports
/// ("transitions 0", "target", ...) that carry connections only, never values.
class ADeterministicStateMachineGraphNode : public IDeterministicNode {
public:
    DeterministicNodeSetupMode SetupMode() const override {
        return DeterministicNodeSetupMode::FromInitializer;
    }

    /// The node's name in its asset.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// Connects an output port to another node of the same graph (or disconnects it with null).
    void Connect(std::string port, ADeterministicStateMachineGraphNode* node);
    /// The node connected to an output port, or null when the port is missing or unconnected.
    ADeterministicStateMachineGraphNode* GetConnection(std::string_view port) const;

private:
    std::string _name;
    engine::OrderedMap<std::string, ADeterministicStateMachineGraphNode*> _outputs;
};

/// "transitions {0}" for an index.
std::string TransitionPortName(int index);

}  // namespace game::deterministic
