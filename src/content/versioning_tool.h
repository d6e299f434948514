#pragma once

#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/bound_event.h"

namespace game {

enum class VersionEventTrigger : int32_t { Equal = 0, Inferior = 1, Superior = 2 };

/// A reaction, bound in the main scene, to the version the player comes from.
struct VersionEvent {
    VersionEventTrigger _versionEventTrigger = VersionEventTrigger::Equal;
    /// Dot-separated numbers, normally three.
    std::string version;
    engine::BoundEvent versionEvent;

    /// Whether the given version calls for the event: equal to, before or after its version.
    bool ShouldTrigger(const std::string& eventVersion, const std::string& givenVersion) const;
    void OnCallVersionEvent(const std::string& eventVersion, const std::string& givenVersion,
                            engine::Component& owner);
    void OnCallVersionEvent(const std::string& givenVersion, engine::Component& owner) {
        OnCallVersionEvent(version, givenVersion, owner);
    }
};

/// Remembers the version the player first played and the one the previous session ran, tells
/// whether the player is an old one, and at start fires the version events of the scene when
/// the version changed. A manager of the main scene; main thread only.
class VersioningTool : public AMonoManager {
public:
    static constexpr const char* PREVIOUS_SESSION_VERSION_KEY = "previous_session_version";
    static constexpr const char* FIRST_SESSION_VERSION_KEY = "first_session_version";

    /// Whether this start found another version than the previous session's.
    static bool HasChangedVersionThisSession() { return _hasChangedVersionThisSession; }

    /// Whether the player first played another version than the running one.
    bool IsOldPlayer() const;
    /// The previous session's version; the running one once the start has run.
    std::string GetPreviousVersion() const;
    /// Compares dotted versions of the same number of integer parts, left to right; any other
    /// pair (different part counts, a part that is not an integer) is neither.
    static bool IsVersionInferior(const std::string& previousVersion,
                                  const std::string& currentVersion);
    static bool IsVersionSuperior(const std::string& previousVersion,
                                  const std::string& currentVersion);
    /// The first two parts are equal; false for a version of fewer than two parts.
    static bool IsSameMinorVersion(const std::string& versionA, const std::string& versionB);
    void CallVersionEvents(const std::string& givenVersion);

    /// The version the game runs (tests replace it).
    const std::string& RunningVersion() const;
    void UseRunningVersion(std::string version) { _runningVersion = std::move(version); }

protected:
    void OnStart() override;

private:
    REFLECT(VersioningTool);

    std::vector<VersionEvent> _versionEvents;
    engine::BoundEvent _onVersionChangedEvent;
    engine::BoundEvent _onVersionMinorChangedEvent;
    mutable std::string _runningVersion;

    static inline bool _hasChangedVersionThisSession = false;
};

/// The recommended power per trophy step of the 1.14 balancing, as two parallel lists.
class AI1_14BalancingImport : public engine::Object {
public:
    const std::vector<int32_t>& Trophies() const { return TROPHIES; }
    const std::vector<float>& PowerLevels() const { return POWER_LEVEL; }
    /// The power at the first step equal to `trophy`; 0 when there is none.
    float GetRecommendedPowerForTrophy(int32_t trophy) const;
    /// The step before the first one that reaches the trophies, or the first step when that
    /// one already does; throws std::runtime_error when no step reaches them.
    int32_t GetClosestTrophyStep(int32_t trophies) const;

private:
    REFLECT(AI1_14BalancingImport);

    std::vector<int32_t> TROPHIES;
    std::vector<float> POWER_LEVEL;
};

/// The training levels that undo the 1.14 power loss: each level scaled by the factor, halves
/// rounded to even. Unchanged levels for a total power of 0 or a recommended power of 0.
std::vector<int32_t> PatchedTrainingLevels1_14(const std::vector<int32_t>& levels,
                                               float recommendedPower, float aiPower);

/// The training each terrain gets from the power patch: a quarter of the missing power,
/// rounded up; 0 when nothing is missing.
int32_t TrainingPatchQuantity(float aiPower, int32_t totalPower);

}  // namespace game
