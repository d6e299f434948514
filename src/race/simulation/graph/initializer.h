#pragma once

#include <memory>
#include <unordered_map>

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
    using Dictionary =
        std::unordered_map<const DeterministicStateMachineParameters*, std::unique_ptr<Parameter>>;

    virtual ~IDeterministicParameterizedNode() = default;

    const Dictionary& ParameterDictionary() const { return _parameters; }
    Parameter* TryGetParameter(const DeterministicStateMachineParameters& parameters) const {
        const auto found = _parameters.find(&parameters);
        return found == _parameters.end() ? nullptr : found->second.get();
    }
    /// Replaces an earlier parameter of the same racer.
    void AddParameterToDictionary(const DeterministicStateMachineParameters& parameters,
                                  std::unique_ptr<Parameter> parameter) {
        _parameters[&parameters] = std::move(parameter);
    }
    void RemoveParametersFromDictionary(const DeterministicStateMachineParameters& parameters) {
        _parameters.erase(&parameters);
    }

private:
    Dictionary _parameters;
};

}  // namespace game::deterministic
