#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace game::deterministic {

class DeterministicCompetitorData;
class DeterministicStateMachineParameters;

/// A small asset attached to a node that makes the node's values for each racer.
template <class Node>
class ADeterministicNodeInitializer {
public:
    virtual ~ADeterministicNodeInitializer() = default;
    virtual void InitializeParameters(Node& node, const DeterministicCompetitorData& competitorData,
                                      DeterministicStateMachineParameters& parameters) const = 0;
    virtual void RemoveParameters(Node& node,
                                  DeterministicStateMachineParameters& parameters) const = 0;
};

/// An initializer that gives a parameterized node one new parameter per racer.
template <class Node, class Parameter>
class ADeterministicParameterizedNodeInitializer : public ADeterministicNodeInitializer<Node> {
public:
    void RemoveParameters(Node& node, DeterministicStateMachineParameters& parameters) const override {
        node.RemoveParametersFromDictionary(parameters);
    }
};

/// The per-racer parameters of a node, keyed by the racer's parameters object.
template <class Parameter>
class IDeterministicParameterizedNode {
public:
    using ParameterType = Parameter;
    // A race holds a few dozen racers at most: a flat list searched in order beats hashing.
    using Dictionary =
        std::vector<std::pair<const DeterministicStateMachineParameters*, std::unique_ptr<Parameter>>>;

    virtual ~IDeterministicParameterizedNode() = default;

    const Dictionary& ParameterDictionary() const { return _parameters; }
    Parameter* TryGetParameter(const DeterministicStateMachineParameters& parameters) const {
        for (const auto& [key, parameter] : _parameters) {
            if (key == &parameters) return parameter.get();
        }
        return nullptr;
    }
    /// Replaces an earlier parameter of the same racer.
    void AddParameterToDictionary(const DeterministicStateMachineParameters& parameters,
                                  std::unique_ptr<Parameter> parameter) {
        for (auto& [key, held] : _parameters) {
            if (key == &parameters) {
                held = std::move(parameter);
                return;
            }
        }
        _parameters.emplace_back(&parameters, std::move(parameter));
    }
    void RemoveParametersFromDictionary(const DeterministicStateMachineParameters& parameters) {
        for (auto it = _parameters.begin(); it != _parameters.end(); ++it) {
            if (it->first == &parameters) {
                _parameters.erase(it);
                return;
            }
        }
    }

private:
    Dictionary _parameters;
};

}  // namespace game::deterministic
