#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/remote_settings/cached_remote_file.h"
#include "engine/time/date_time.h"

namespace pellwick::data {
class DataCache;
class DataCacheLocal;
}  // namespace pellwick::data
namespace pellwick::data::date {
class OnlineDateService;
}

namespace pellwick::backend::location {
class GeoLocationService;
}

namespace pellwick::backend::remote_settings {

/// The environments a filter names.
struct Environment {
    static constexpr const char* PROD = "prod";
    static constexpr const char* DEV = "dev";
    static constexpr const char* TEST = "test";
};

/// The platforms a filter names.
struct Platform {
    static constexpr const char* IOS = "ios";
    static constexpr const char* ANDROID = "android";
};

/// One module configuration that a settings document is made of.
struct ModuleConfigTuple {
    ModuleConfigTuple() = default;
    ModuleConfigTuple(std::string moduleId, std::string moduleConfigId, int32_t revision)
        : moduleId(std::move(moduleId)),
          moduleConfigId(std::move(moduleConfigId)),
          moduleConfigRevision(revision) {}
    void SetModuleConfigId(std::string id) { moduleConfigId = std::move(id); }
    void SetModuleConfigRevision(int32_t revision) { moduleConfigRevision = revision; }

    std::string moduleId;
    std::string moduleConfigId;
    int32_t moduleConfigRevision = 0;
};

/// The device's segment: what a filter is matched against. Built once per process.
class Segment {
public:
    static constexpr const char* WORLDWIDE_CODE = "WW";
    static constexpr const char* SEGMENT_CACHE_KEY = "RemoteSettingsSegment";

    /// The process's segment, built on first use from the store (new user when it holds no pick
    /// history, or without a store) and the geolocation's country ("WW" without a service).
    static const Segment& GetCurrent(data::DataCacheLocal* dataCacheLocal,
                                     location::GeoLocationService* geoLocation);
    /// False forgets the process's segment first.
    static const Segment& GetCurrent(bool allowCache);
    /// Forgets the process's segment, so that the next refresh builds it again (tests).
    static void ForgetCurrent() { Current().reset(); }
    /// Whether the stored segment is missing or of another version; stores the current one then.
    static bool IsCurrentSegmentNew(data::DataCacheLocal* dataCacheLocal,
                                    location::GeoLocationService* geoLocation);

    bool IsSame(const Segment* other) const { return other && other->appVersion == appVersion; }
    bool IsNewUser() const { return _isNewUser; }
    std::string ToString() const;

    std::string environment;
    std::string platform;
    std::string appVersion;
    std::string countryCode;
    bool _isNewUser = true;

private:
    static std::optional<Segment>& Current();
};

/// Which segments a baseline or a test serves.
struct SegmentFilter {
    static constexpr const char* PROD_LABEL = "Prod";
    static constexpr const char* DEV_LABEL = "Dev";
    static constexpr const char* TEST_LABEL = "Test";

    /// Environment, platform, version range and countries, in that order. A bound that is not
    /// a dotted version is logged and makes the filter match nothing.
    bool Matches(const Segment& segment) const;
    /// The developer label; none when both "prod" and "dev" are served.
    std::optional<std::string> GetEnvironmentType() const;

    std::vector<std::string> environments;
    std::vector<std::string> platforms;
    std::string minVersion;
    std::string maxVersion;
    std::vector<std::string> countries;
    bool isCountriesWhitelist = false;
};

/// What a device segment gets when no test changes it.
struct Baseline {
    static constexpr const char* IOS_LABEL = "iOS";
    static constexpr const char* ANDROID_LABEL = "Android";

    std::string baselineId;
    SegmentFilter segmentFilter;
    int32_t priority = 0;
    std::vector<ModuleConfigTuple> configs;
    std::string url;
    std::string baselineTag;
};

/// One group of an A/B test, with its own configuration document.
struct AbGroup {
    std::string groupId;
    std::string name;
    int32_t weight = 0;
    std::vector<ModuleConfigTuple> configs;
    std::string url;
};

/// An experiment that draws a share of the eligible players into weighted groups.
struct AbTest {
    /// The parsed `launchDate`; unset while it is empty or unreadable (read again next time).
    std::optional<engine::DateTime> LaunchDate();
    /// "live" or empty.
    bool IsRunning() const { return status.empty() || status == "live"; }

    std::string abTestId;
    std::string name;
    bool onlyNewUsers = false;
    SegmentFilter segmentFilter;
    int32_t affectedPopulationRate = 0;
    std::vector<AbGroup> groups;
    std::string status;
    std::string launchDate;
    std::optional<engine::DateTime> _launchDate;
};

/// One draw of the player for a test: the group, or none when the player was left out.
struct AbGroupPick {
    AbGroupPick() = default;
    AbGroupPick(std::string testId, std::optional<std::string> groupId, int64_t timestamp)
        : abTestId(std::move(testId)), abGroupId(std::move(groupId)), timestamp(timestamp) {}
    bool HasGroup() const { return abGroupId && !abGroupId->empty(); }
    void SetAsPassed() { isPassed = true; }

    std::string abTestId;
    std::optional<std::string> abGroupId;
    bool isPassed = false;
    int64_t timestamp = 0;
};

/// Every draw the player has had, kept in the player's data so that it follows the player. Records
/// are never removed, only marked passed.
class AbGroupPickHistory {
public:
    static constexpr const char* AB_GROUP_PICK_HISTORY_CACHE_KEY =
        "RemoteSettingsAbGroupPickHistory";

    /// Reads the saved history; without one, starts an empty history.
    static std::shared_ptr<AbGroupPickHistory> Get(data::DataCache* dataCache);
    /// Stores the history for upload with the player's data.
    static void Set(data::DataCache* dataCache, const AbGroupPickHistory& history);

    void Add(AbGroupPick pick) { abGroupPicks.push_back(std::move(pick)); }
    bool Contains(const std::string& testId) const;
    /// Newest first: the first pick with a group that has not passed.
    std::optional<AbGroupPick> GetPickedAbGroup();
    /// Newest first: the first pick with a group, passed or not.
    std::optional<AbGroupPick> GetLastAbGroup();
    /// Marks the newest matching pick that has not passed, and stores the history when one was.
    void CleanByMarkingAsPast(data::DataCache* dataCache, const std::optional<AbGroupPick>& pick);
    static void CleanByMarkingAsPastStatic(data::DataCache* dataCache, const AbGroupPick& pick);

    std::vector<AbGroupPick> abGroupPicks;

private:
    void SortNewestFirst();
};

/// The application's segmentation document: its baselines and A/B tests.
class SegmentationFile {
public:
    /// The baseline for the segment, or none: a forced one first, else the highest matching
    /// priority, the last among equals.
    std::optional<Baseline> PickBaseline(const Segment& segment, IssueList issues) const;
    static std::optional<Baseline> PickBaseline(
        const std::optional<std::vector<Baseline>>& baselines, const Segment& segment,
        IssueList issues);
    /// A forced group, or a new draw of the tests that the player was never considered for. Every
    /// test considered is recorded; the history is stored.
    std::optional<AbGroupPick> PickAbGroup(data::DataCache* dataCache,
                                           data::date::OnlineDateService* date,
                                           AbGroupPickHistory& history, const Segment& segment,
                                           IssueList issues);
    /// Whether a test of the pick still exists and matches the segment.
    bool IsAbStillValid(const std::optional<AbGroupPick>& pick, const Segment& segment,
                        IssueList issues) const;
    bool TryGetBaseline(const std::string& baselineId, Baseline& found) const;
    /// The test (also when no group matched) and the group of these ids.
    bool TryGetAbGroup(const std::string& testId, const std::string& groupId,
                       const Segment& segment, bool ignoreStatus, AbTest*& test, AbGroup*& group);

    /// Absent lists stay none, so that "no list" and "an empty list" can be told apart.
    std::optional<std::vector<Baseline>> baselines;
    std::optional<std::vector<AbTest>> abTests;
};

}  // namespace pellwick::backend::remote_settings
