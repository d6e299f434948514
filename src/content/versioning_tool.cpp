/*
 * Orders dotted version strings and, at start, fires the events that match the version the player
 * comes from. OnStart reads the stored previous version, runs the reactions against it and only
 * then stores the running version, so the order of those steps matters. The balancing functions
 * further down stand apart from this: they look up power by trophy step and work out training
 * amounts from it.
 */
#include "content/versioning_tool.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "services/app_id/application_id.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

/// The dot-separated parts as integers, or none when one is not an integer.
std::optional<std::vector<int64_t>> Parts(const std::string& version) {
    std::vector<int64_t> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        // After the last dot the count is npos, which substr takes as "up to the end".
        const std::string_view part =
            std::string_view(version).substr(start, dot == std::string::npos ? dot : dot - start);
        int64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops without an error at the first character it cannot use, so "3b" gives 3
        // and only the end check rejects it. Empty parts, as in "1..2" or "1.2.", and numbers too
        // large for 64 bits also make the whole version unreadable.
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

/// -1, 0 or 1 for comparable versions (same part count, all integers), else none.
std::optional<int> Compare(const std::string& eventVersion, const std::string& givenVersion) {
    if (eventVersion == givenVersion) return std::nullopt;
    const auto event = Parts(eventVersion);
    const auto given = Parts(givenVersion);
    // A version of one part is outside the model: it is neither before nor after another.
    if (!event || !given || event->size() != given->size() || event->size() < 2)
        return std::nullopt;
    for (size_t i = 0; i < event->size(); ++i) {
        // The first differing part decides, and the sign describes the given version. For event
        // "1.14.0" and given "1.9.3" the second parts decide: 9 < 14 gives -1, where comparing
        // text would put "1.9.3" later.
        if ((*given)[i] != (*event)[i]) return (*given)[i] < (*event)[i] ? -1 : 1;
    }
    // Reached when the texts differ but the numbers do not, as with "1.02.0" and "1.2.0"; such a
    // pair has no order.
    return std::nullopt;
}

}  // namespace

bool VersioningTool::IsVersionInferior(const std::string& previousVersion,
                                       const std::string& currentVersion) {
    // True when the second argument is the lower version. An empty result equals neither -1 nor 1,
    // so versions that cannot be ordered answer false here and in IsVersionSuperior.
    return Compare(previousVersion, currentVersion) == -1;
}

bool VersioningTool::IsVersionSuperior(const std::string& previousVersion,
                                       const std::string& currentVersion) {
    return Compare(previousVersion, currentVersion) == 1;
}

bool VersioningTool::IsSameMinorVersion(const std::string& versionA, const std::string& versionB) {
    const size_t a = versionA.find('.');
    const size_t b = versionB.find('.');
    if (a == std::string::npos || b == std::string::npos) return false;
    const auto minor = [](const std::string& version, size_t dot) {
        // Cuts before the second dot: "1.14.2" becomes "1.14". A version of two parts has no
        // second dot and is kept whole. The comparison is of text, so "1.02" and "1.2" count as
        // different.
        return version.substr(0, version.find('.', dot + 1));
    };
    return minor(versionA, a) == minor(versionB, b);
}

bool VersionEvent::ShouldTrigger(const std::string& eventVersion,
                                 const std::string& givenVersion) const {
    switch (_versionEventTrigger) {
        case VersionEventTrigger::Equal:
            // Plain text equality, so this trigger also works for versions that Compare cannot
            // order.
            return eventVersion == givenVersion;
        case VersionEventTrigger::Inferior:
            return VersioningTool::IsVersionInferior(eventVersion, givenVersion);
        case VersionEventTrigger::Superior:
            return VersioningTool::IsVersionSuperior(eventVersion, givenVersion);
    }
    return false;
}

void VersionEvent::OnCallVersionEvent(const std::string& eventVersion,
                                      const std::string& givenVersion, engine::Component& owner) {
    if (ShouldTrigger(eventVersion, givenVersion)) versionEvent.Invoke(owner);
}

const std::string& VersioningTool::RunningVersion() const {
    // Empty means not looked up yet. A non-empty version set through UseRunningVersion is
    // therefore kept, and neither source below is asked.
    if (_runningVersion.empty()) {
        const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
        _runningVersion =
            identity ? identity->Version() : pellwick::app_id::ApplicationIdStatic::Version();
    }
    return _runningVersion;
}

bool VersioningTool::IsOldPlayer() const {
    // The running version is also the default, so a player with no stored first version counts as
    // new.
    return GameServices::DataCacheLocalMigration().GetString(FIRST_SESSION_VERSION_KEY,
                                                             RunningVersion()) != RunningVersion();
}

std::string VersioningTool::GetPreviousVersion() const {
    return GameServices::DataCacheLocalMigration().GetString(PREVIOUS_SESSION_VERSION_KEY,
                                                             RunningVersion());
}

void VersioningTool::CallVersionEvents(const std::string& givenVersion) {
    for (VersionEvent& event : _versionEvents) event.OnCallVersionEvent(givenVersion, *this);
}

void VersioningTool::OnStart() {
    _hasChangedVersionThisSession = false;
    const std::string running = RunningVersion();
    const std::string previous =
        GameServices::DataCacheLocalMigration().GetString(PREVIOUS_SESSION_VERSION_KEY, "");
    // Without a cache the events below still fire, but this start stores no version.
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // A missing or blank previous version marks a first session. The changed flag stays false and
    // neither version-changed event fires.
    if (previous.find_first_not_of(" \t\r\n") == std::string::npos) {
        // "0.0.0" stands in for the absent version, so Inferior events with an ordinary three-part
        // version such as "1.14.0" fire for new players too.
        CallVersionEvents("0.0.0");
        if (cache) {
            cache->SetStringInFile(PREVIOUS_SESSION_VERSION_KEY, running, true, false);
            cache->SetStringInFile(FIRST_SESSION_VERSION_KEY, running, true, false);
        }
    } else {
        if (previous != running) {
            // Set before the events so that their handlers can already read it.
            _hasChangedVersionThisSession = true;
            pellwick::logging::ZemLog::Info(
                "VersioningTool", "[OnStart] updated from " + previous + " to " + running);
            // Handlers run before the running version is stored, while the previous one is still
            // on record. Going from "1.14.0" to "1.14.1" fires the first two steps; going to
            // "1.15.0" fires the minor event as well. A downgrade counts as a change too.
            CallVersionEvents(previous);
            _onVersionChangedEvent.Invoke(*this);
            if (!IsSameMinorVersion(previous, running)) _onVersionMinorChangedEvent.Invoke(*this);
            if (cache) cache->SetStringInFile(PREVIOUS_SESSION_VERSION_KEY, running, true, false);
        }
        // Players from before the first version was kept get their previous one as first.
        if (cache && !cache->HasDataKey(FIRST_SESSION_VERSION_KEY))
            cache->SetStringInFile(FIRST_SESSION_VERSION_KEY, previous, true, false);
    }
    SetIsStarted(true);
}

// ---- the power patches ----------------------------------------------------------------------

float AI1_14BalancingImport::GetRecommendedPowerForTrophy(int32_t trophy) const {
    for (size_t i = 0; i < TROPHIES.size() && i < POWER_LEVEL.size(); ++i) {
        if (TROPHIES[i] == trophy) return POWER_LEVEL[i];
    }
    return 0;
}

int32_t AI1_14BalancingImport::GetClosestTrophyStep(int32_t trophies) const {
    const size_t count = std::min(TROPHIES.size(), POWER_LEVEL.size());
    // Relies on ascending steps. With 100, 200, 300 and 250 trophies, 300 is the first to reach
    // them and 200 is returned; exactly 300 trophies also give 200, and 50 give 100.
    for (size_t i = 0; i < count; ++i) {
        // The first step already reaching the trophies has none before it: it is the step.
        if (TROPHIES[i] >= trophies) return TROPHIES[i == 0 ? 0 : i - 1];
    }
    throw std::runtime_error(fmt::format("Couldn't find the closest trophy step to {}", trophies));
}

std::vector<int32_t> PatchedTrainingLevels1_14(const std::vector<int32_t>& levels,
                                               float recommendedPower, float aiPower) {
    // Summed in 64 bits so that large levels cannot overflow the total.
    int64_t total = 0;
    for (int32_t level : levels) total += level;
    // Both values are divisors below.
    if (total <= 0 || recommendedPower <= 0) return levels;
    const float power = float(total);
    // The max keeps the ratio from falling below 1. Levels 10 and 30 with aiPower 50: a
    // recommended power of 20 gives 40 / 20 * 50 = 100, hence 25 and 75; a recommended power of 80
    // gives 50, hence 12.5 and 37.5, rounded to 12 and 38.
    const float factor = std::max(recommendedPower, power) / recommendedPower * aiPower;
    std::vector<int32_t> patched;
    for (int32_t level : levels)
        patched.push_back(int32_t(engine::RoundHalfToEven(float(level) / power * factor)));
    return patched;
}

int32_t TrainingPatchQuantity(float aiPower, int32_t totalPower) {
    const float missing = aiPower - float(totalPower);
    // An aiPower of 110 against a total of 100 misses 10, and a quarter of that, 2.5, becomes 3.
    return missing > 0 ? int32_t(std::ceil(missing * 0.25f)) : 0;
}

REGISTER_TYPE(VersionEventTrigger) {
    type.Value("Equal", VersionEventTrigger::Equal);
    type.Value("Inferior", VersionEventTrigger::Inferior);
    type.Value("Superior", VersionEventTrigger::Superior);
}

REGISTER_TYPE(VersionEvent) {
    type.Field("_versionEventTrigger", &VersionEvent::_versionEventTrigger);
    type.Field("version", &VersionEvent::version);
    type.Field("versionEvent", &VersionEvent::versionEvent, engine::Optional);
}

REGISTER_TYPE(VersioningTool, AMonoManager) {
    type.FullName("Game.VersioningTool");
    type.Field("_versionEvents", &VersioningTool::_versionEvents, engine::Optional);
    type.Field("_onVersionChangedEvent", &VersioningTool::_onVersionChangedEvent, engine::Optional);
    type.Field("_onVersionMinorChangedEvent", &VersioningTool::_onVersionMinorChangedEvent,
               engine::Optional);
}

REGISTER_TYPE(AI1_14BalancingImport, engine::Object) {
    type.FullName("Game.Patch.AI1_14BalancingImport");
    type.Field("TROPHIES", &AI1_14BalancingImport::TROPHIES);
    type.Field("POWER_LEVEL", &AI1_14BalancingImport::POWER_LEVEL);
}

}  // namespace game
