#pragma once

#include <cstdint>
#include <string>

#include "race/simulation/graph/transitions.h"

namespace game::deterministic {

/// Where a compared distance is counted from.
enum class DistanceFrom : int32_t { Start = 0, End = 1 };

enum class CompareOperation : int32_t {
    Inferior = 0,
    InferiorOrEqual = 1,
    Superior = 2,
    SuperiorOrEqual = 3,
};

/// A racer's distance to compare with, per racer.
class ACompareDistanceParameter {
public:
    ACompareDistanceParameter(DistanceFrom distanceFrom, CompareOperation compareOperation)
        : distanceFrom(distanceFrom), compareOperation(compareOperation) {}
    virtual ~ACompareDistanceParameter() = default;

    DistanceFrom GetDistanceFrom() const { return distanceFrom; }
    CompareOperation GetCompareOperation() const { return compareOperation; }
    /// Writes the reference distance; answers false if this condition has none.
    virtual bool TryGetDistanceToCompare(DeterministicRaceState& race,
                                         DeterministicCompetitorState& competitor,
                                         DeterministicStateMachineParameters& parameters,
                                         float& distance) const = 0;

    DistanceFrom distanceFrom;
    CompareOperation compareOperation;
};

/// Compares with the float a state stored in the racer's shared values under a key.
class CompareDistanceFromIdParameter : public ACompareDistanceParameter {
public:
    CompareDistanceFromIdParameter(DistanceFrom distanceFrom, CompareOperation compareOperation,
                                   std::string distanceKey)
        : ACompareDistanceParameter(distanceFrom, compareOperation),
          distanceKey(std::move(distanceKey)) {}

    const std::string& DistanceKey() const { return distanceKey; }
    bool TryGetDistanceToCompare(DeterministicRaceState& race,
                                 DeterministicCompetitorState& competitor,
                                 DeterministicStateMachineParameters& parameters,
                                 float& distance) const override;

    std::string distanceKey;
};

/// Holds while the distance the racer has covered compares with a distance, counted from the
/// start or back from the finish.
class CompareDistanceTransition
    : public AGenericGenericDeterministicTransitionParameterized<CompareDistanceTransition,
                                                                 ACompareDistanceParameter> {
public:
    using AGenericGenericDeterministicTransitionParameterized::GetTimeActivationBoundaries;
    using AGenericGenericDeterministicTransitionParameterized::IsValid;

    /// The comparison against the covered distance: from the end, the target is the total minus
    /// the distance and the operation is turned round.
    static void GenerateCompareValues(const DeterministicRaceState& race,
                                      const ACompareDistanceParameter& parameter, float distance,
                                      float& target, CompareOperation& operation);

    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters,
                 ACompareDistanceParameter& parameter) override;
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               ACompareDistanceParameter& parameter) override;
};

/// Base of the initializers that make a compare-distance parameter for a key.
class ACompareDistanceInitializer
    : public ADeterministicParameterizedNodeInitializer<CompareDistanceTransition,
                                                        ACompareDistanceParameter> {
public:
    void InitializeParameters(CompareDistanceTransition& node,
                              const DeterministicCompetitorData& competitorData,
                              DeterministicStateMachineParameters& parameters) const override;
    virtual std::string DistanceKey() const = 0;

    DistanceFrom distanceFrom = DistanceFrom::Start;
    CompareOperation compareOperation = CompareOperation::Inferior;
};

class CompareDistanceFromIdInitializer : public ACompareDistanceInitializer {
public:
    std::string DistanceKey() const override { return sharedParameterId; }
    std::string sharedParameterId;
};

class CompareGadgetDistanceInitializer : public ACompareDistanceInitializer {
public:
    enum class GadgetDistanceKey : int32_t { GadgetSpeedStateMaxDistance = 0 };

    std::string DistanceKey() const override { return "GadgetSpeedStateMaxDistance"; }
    GadgetDistanceKey distanceKey = GadgetDistanceKey::GadgetSpeedStateMaxDistance;
};

/// The shared key under which a gadget speed state records where its effect ends.
inline constexpr const char* kGadgetSpeedStateMaxDistance = "GadgetSpeedStateMaxDistance";

}  // namespace game::deterministic
