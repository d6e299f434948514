#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "race/simulation/gadgets/gadget_kinds.h"
#include "race/simulation/graph/boundary.h"

namespace game::deterministic {

class ADeterministicState;
class IDeterministicTransition;

class DeterministicStateMachineGraph;

/// What a graph editor window asks of the debug racer whose graph it shows.
class IDeterministicGraphDebugger {
public:
    virtual ~IDeterministicGraphDebugger() = default;
    virtual bool IsCurrentState(const ADeterministicState* state) const = 0;
    virtual bool TryGetTransitionOutput(const IDeterministicTransition* transition,
                                        BoundaryOutput& boundaries) const = 0;
    virtual bool TryGetSharedParameters(
        const DeterministicStateMachineGraph* graph,
        engine::OrderedMap<std::string, std::string>& texts) const = 0;
    virtual bool TryGetCurrentTime(float& time) const = 0;
};

/// Keys of the values that the nodes of one racer's graph share.
struct DeterministicSharedParameterKeys {
    static constexpr std::string_view START_STACK_COUNT_KEY = "gadgetStartStackCount";
    static constexpr std::string_view MAX_STACK_COUNT_KEY = "gadgetMaxStackCount";
    // The spelling is shared with the graph assets.
    static constexpr std::string_view CURRENT_STACK_COUNT_KEY = "gadgetCurentStackCount";
    static constexpr std::string_view BONUS_STACK_BY_TERRAIN_KEY = "bonusStackByTerrain";
    static constexpr std::string_view DEFAULT_USE_COUNT_KEY = "gadgetUseCount";
    static constexpr std::string_view MALUS_GADGET_COUNT_KEY = "malusGadgetUseCount";

    /// "malusGadgetUseCount" for the malus effect, "gadgetUseCount" for every other.
    static std::string GetUseCountKey(GadgetStateMachineRemoteLink link);
};

/// What one racer's controller keeps of one graph: its current state and the values its nodes
/// share. Nodes store their per-racer parameters under this object's identity.
class DeterministicStateMachineParameters {
public:
    /// Set by the debug scene before controllers are made.
    static inline bool HANDLE_BOUNDARY_VISUALIZATION = false;

    explicit DeterministicStateMachineParameters(int competitorIndex);
    DeterministicStateMachineParameters(const DeterministicStateMachineParameters&) = delete;
    DeterministicStateMachineParameters& operator=(const DeterministicStateMachineParameters&) =
        delete;

    /// True with the value when the key holds a T; otherwise false and T's default.
    template <class T>
    bool TryGetSharedParameter(std::string_view key, T& value) const {
        if (const std::any* found = FindSharedParameter(key)) {
            if (const T* held = std::any_cast<T>(found)) {
                value = *held;
                return true;
            }
        }
        value = T{};
        return false;
    }
    bool HasSharedParameter(std::string_view key) const {
        return FindSharedParameter(key) != nullptr;
    }
    void SetSharedParameter(std::string_view key, std::any value) {
        SharedParameters[std::string(key)] = std::move(value);
    }

    void ClearBoundaryOutputVisualization();
    void AddBoundaryOutputToVisualization(const IDeterministicTransition* transition,
                                          const BoundaryOutput& output);
    /// Null unless visualization was on when this object was made.
    const engine::OrderedMap<const IDeterministicTransition*, BoundaryOutput>*
    CurrentTransitionBoundaryVisualization() const {
        return _currentTransitionBoundaryVisualization.get();
    }

    int CompetitorIndex;
    ADeterministicState* CurrentState = nullptr;
    engine::OrderedMap<std::string, std::any> SharedParameters;

private:
    // A graph shares a handful of values: comparing the keys in order beats hashing them.
    const std::any* FindSharedParameter(std::string_view key) const {
        for (const auto& [name, value] : SharedParameters) {
            if (name == key) return &value;
        }
        return nullptr;
    }

    std::unique_ptr<engine::OrderedMap<const IDeterministicTransition*, BoundaryOutput>>
        _currentTransitionBoundaryVisualization;
};

}  // namespace game::deterministic
