/*
 * Works out which remote settings a device gets. A segment describing the device is built once per
 * process and held in a static that all callers share; filters are matched against it to choose a
 * baseline and to decide which A/B tests may draw the player. Draws go into a pick history, which
 * is written back through the data cache and keeps a recorded test from being drawn again. Load
 * the history first, pass it to the draw, then read the active group from it. Forcing keys in the
 * preferences are looked at before the normal choice. The registrations at the end name the fields
 * under which these types are read and stored.
 */
#include "backend/remote_settings/segmentation.h"

#include <algorithm>

#include "backend/location/geo_location_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "engine/text/version.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "services/app_id/application_id.h"
#include "services/logging/zem_log.h"

namespace pellwick::backend::remote_settings {

using logging::ZemLog;

namespace {

// The forcing keys; the controller owns their names.
constexpr const char* kForcedBaseline = "RemoteSettingsForcedBaseline";
constexpr const char* kForcedAbTest = "RemoteSettingsForcedAbTest";
constexpr const char* kForcedAbGroup = "RemoteSettingsForcedAbGroup";

// Exact, case-sensitive comparison. An empty list contains nothing, so a filter with no
// environments or no platforms matches no segment.
bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// A bound that is not a dotted version cannot be compared: it is logged and fails the match.
std::optional<engine::Version> Bound(const std::string& text, const char* which) {
    std::optional<engine::Version> version = engine::Version::Parse(text);
    if (!version)
        ZemLog::Error(std::string("The segment filter's ") + which + " \"" + text +
                      "\" is not a dotted version; the filter does not match.");
    return version;
}

// Both keys must be present. With just one of them set, PickAbGroup makes its normal draw as if
// nothing were forced.
bool BothForcedGroupKeysSet() {
    return engine::Preferences::HasKey(kForcedAbTest) &&
           engine::Preferences::HasKey(kForcedAbGroup);
}

// Stamps a pick. The history is ordered by these values, so both sources have to count in
// milliseconds.
int64_t NowMilliseconds(data::date::OnlineDateService* date) {
    return date ? date->TimestampMillisecondsUtc() : data::DataCacheLocal::GetTimeStamp();
}

// Without the online service the device clock decides whether a test has launched. The value is
// marked UTC because launch dates are converted to UTC when parsed.
engine::DateTime UtcNow(data::date::OnlineDateService* date) {
    return date ? date->UtcNow()
                : engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
}

/// The stored form: {"value": {"abGroupPicks": [...]}}.
std::shared_ptr<AbGroupPickHistory> LoadHistory(data::DataCache* store) {
    // Null stands for "no store" as well as "nothing saved"; AbGroupPickHistory::Get turns both
    // into an empty history.
    if (!store) return nullptr;
    return store->GetObject<AbGroupPickHistory>(
        AbGroupPickHistory::AB_GROUP_PICK_HISTORY_CACHE_KEY);
}

}  // namespace

// ---- Segment ---------------------------------------------------------------------------------

std::optional<Segment>& Segment::Current() {
    // The references handed out by GetCurrent point into this optional, so they must not be kept
    // across a reset.
    static std::optional<Segment> current;
    return current;
}

const Segment& Segment::GetCurrent(data::DataCacheLocal* dataCacheLocal,
                                   location::GeoLocationService* geoLocation) {
    std::optional<Segment>& current = Current();
    // Once a segment is held, both arguments are ignored. The first caller's store and location
    // therefore settle the country and the new-user flag for the whole process, or until the
    // segment is forgotten.
    if (current) return *current;
    Segment made;
    made.environment = Environment::PROD;
    made.platform = Platform::ANDROID;
    const app_id::ApplicationIdSettings* identity = app_id::ApplicationIdSettings::Instance();
    made.appVersion = identity ? identity->Version() : std::string();
    made.countryCode =
        geoLocation ? geoLocation->GetGeoLocationData().CountryCode() : WORLDWIDE_CODE;
    // Read once, when the segment is built. A history stored later in the same session does not
    // turn a new user into an old one, so tests for new users stay open until the segment is
    // rebuilt.
    made._isNewUser = !dataCacheLocal || !dataCacheLocal->HasDataKey(
                                             AbGroupPickHistory::AB_GROUP_PICK_HISTORY_CACHE_KEY);
    current = std::move(made);
    return *current;
}

const Segment& Segment::GetCurrent(bool allowCache) {
    if (!allowCache) Current().reset();
    // If this call has to build the segment, it does so without store or location: the country is
    // "WW" and the user counts as new. Call the other overload first when the real values matter.
    return GetCurrent(nullptr, nullptr);
}

bool Segment::IsCurrentSegmentNew(data::DataCacheLocal* dataCacheLocal,
                                  location::GeoLocationService* geoLocation) {
    const Segment& current = GetCurrent(dataCacheLocal, geoLocation);
    // With no store there is nothing to compare with, so each such call reports a new segment.
    if (!dataCacheLocal) return true;
    const std::shared_ptr<Segment> stored = dataCacheLocal->GetObject<Segment>(SEGMENT_CACHE_KEY);
    // IsSame compares the application version alone. A changed country under the same version
    // returns false here and leaves the stored copy as it was.
    if (stored && current.IsSame(stored.get())) return false;
    // Storing uses up the answer: going from stored "1.2.0" to current "1.3.0" gives true once,
    // and the next call with the same store finds "1.3.0" and gives false.
    dataCacheLocal->SetObject(SEGMENT_CACHE_KEY, std::make_shared<Segment>(current));
    return true;
}

std::string Segment::ToString() const {
    return "[Segment]\n\tEnvironment: " + environment + "\n\tPlatform: " + platform +
           "\n\tAppVersion: " + appVersion + "\n\tCountryCode: " + countryCode +
           "\n\tIsNewUser: " + (_isNewUser ? "True" : "False");
}

// ---- Filter ----------------------------------------------------------------------------------

bool SegmentFilter::Matches(const Segment& segment) const {
    if (!Contains(environments, segment.environment)) return false;
    if (!Contains(platforms, segment.platform)) return false;
    // The application version is parsed only when a bound is set, so a filter without bounds
    // accepts a segment whose version cannot be read.
    if (!minVersion.empty() || !maxVersion.empty()) {
        const std::optional<engine::Version> app = Bound(segment.appVersion, "application version");
        if (!app) return false;
        if (!minVersion.empty()) {
            const std::optional<engine::Version> low = Bound(minVersion, "minVersion");
            // Both bounds are inclusive. With minVersion "1.2.0" and maxVersion "1.4.0",
            // application versions "1.2.0" and "1.4.0" pass and "1.4.1" fails.
            if (!low || *low > *app) return false;
        }
        if (!maxVersion.empty()) {
            const std::optional<engine::Version> high = Bound(maxVersion, "maxVersion");
            if (!high || *high < *app) return false;
        }
    }
    const bool listed = Contains(countries, segment.countryCode);
    // The flag decides what the list means. With countries {"FR"}, a whitelist admits only "FR",
    // and otherwise everything but "FR". An empty list admits every country when the flag is false
    // and none when it is true.
    return isCountriesWhitelist ? listed : !listed;
}

// Only "prod" and "dev" are looked up. {"prod", "test"} is labelled "Prod", and the test label is
// what remains when neither is listed, even for an empty list.
std::optional<std::string> SegmentFilter::GetEnvironmentType() const {
    const bool prod = Contains(environments, Environment::PROD);
    const bool dev = Contains(environments, Environment::DEV);
    if (prod && dev) return std::nullopt;
    if (prod) return PROD_LABEL;
    if (dev) return DEV_LABEL;
    return TEST_LABEL;
}

// ---- Tests and history -----------------------------------------------------------------------

std::optional<engine::DateTime> AbTest::LaunchDate() {
    // The result is cached in the test itself, which is why this method is not const. PickAbGroup
    // treats an unset date as no launch restriction.
    if (!_launchDate && !launchDate.empty())
        _launchDate = engine::DateTime::Parse(launchDate, engine::ZoneRule::ToUtc);
    return _launchDate;
}

// A freshly made history is not put in the store here; it is saved only once Set is called with
// it.
std::shared_ptr<AbGroupPickHistory> AbGroupPickHistory::Get(data::DataCache* dataCache) {
    if (std::shared_ptr<AbGroupPickHistory> stored = LoadHistory(dataCache)) return stored;
    return std::make_shared<AbGroupPickHistory>();
}

void AbGroupPickHistory::Set(data::DataCache* dataCache, const AbGroupPickHistory& history) {
    // Uploaded with the player's data, so that the player keeps the group on another device.
    if (dataCache) {
        // A copy is stored, so changes made to the caller's history afterwards need another Set.
        dataCache->SetObject(AB_GROUP_PICK_HISTORY_CACHE_KEY,
                             std::make_shared<AbGroupPickHistory>(history), true);
    }
}

// Counts records without a group and passed ones too. That is what stops a player who was left out
// of a test, or has finished it, from being drawn for it again.
bool AbGroupPickHistory::Contains(const std::string& testId) const {
    return std::any_of(abGroupPicks.begin(), abGroupPicks.end(),
                       [&](const AbGroupPick& pick) { return pick.abTestId == testId; });
}

// Reorders the list in place, so the getters that call it cannot be const. Picks made in one draw
// may carry the same millisecond; the stable sort keeps those in the order they were added.
void AbGroupPickHistory::SortNewestFirst() {
    engine::StableSort(abGroupPicks, [](const AbGroupPick& a, const AbGroupPick& b) {
        return a.timestamp > b.timestamp;
    });
}

// Example: stamps 300 without a group, 200 with a passed group and 100 with an open group. This
// returns the pick of 100, while GetLastAbGroup returns the pick of 200.
std::optional<AbGroupPick> AbGroupPickHistory::GetPickedAbGroup() {
    SortNewestFirst();
    for (const AbGroupPick& pick : abGroupPicks) {
        if (pick.HasGroup() && !pick.isPassed) return pick;
    }
    return std::nullopt;
}

std::optional<AbGroupPick> AbGroupPickHistory::GetLastAbGroup() {
    SortNewestFirst();
    for (const AbGroupPick& pick : abGroupPicks) {
        if (pick.HasGroup()) return pick;
    }
    return std::nullopt;
}

void AbGroupPickHistory::CleanByMarkingAsPast(data::DataCache* dataCache,
                                              const std::optional<AbGroupPick>& pick) {
    if (!pick) return;
    SortNewestFirst();
    for (AbGroupPick& held : abGroupPicks) {
        // The group ids are compared as optionals, so two absent groups are equal and a record
        // without a group can be marked as well.
        if (held.abTestId == pick->abTestId && held.abGroupId == pick->abGroupId &&
            !held.isPassed) {
            held.SetAsPassed();
            // Saved only when a mark was changed. The return leaves older records of the same test
            // and group untouched.
            Set(dataCache, *this);
            return;
        }
    }
}

void AbGroupPickHistory::CleanByMarkingAsPastStatic(data::DataCache* dataCache,
                                                    const AbGroupPick& pick) {
    // Works on the saved history, not on one the caller already holds. Without a store, Get yields
    // an empty history and nothing is marked.
    Get(dataCache)->CleanByMarkingAsPast(dataCache, pick);
}

// ---- Segmentation document -------------------------------------------------------------------

std::optional<Baseline> SegmentationFile::PickBaseline(const Segment& segment,
                                                       IssueList issues) const {
    return PickBaseline(baselines, segment, std::move(issues));
}

// The issue list is dereferenced unchecked on the forced and missing-list paths, so it must not be
// null.
std::optional<Baseline> SegmentationFile::PickBaseline(
    const std::optional<std::vector<Baseline>>& baselines, const Segment& segment,
    IssueList issues) {
    if (engine::Preferences::HasKey(kForcedBaseline)) {
        issues->emplace_back("FORCING_BASELINE");
        const std::string forced = engine::Preferences::GetString(kForcedBaseline);
        if (!baselines) {
            ZemLog::Error("Cannot find Forced Baseline because this game has no Baselines.");
            issues->emplace_back("FORCED_BASELINE_NOT_FOUND_NULL_BASELINES");
            return std::nullopt;
        }
        for (const Baseline& baseline : *baselines) {
            // A forced baseline is taken by id alone; its filter and priority are not consulted.
            if (baseline.baselineId == forced) return baseline;
        }
        // An unknown forced id is reported, then the normal choice below still runs, so the player
        // can get a baseline all the same.
        issues->emplace_back("FORCED_BASELINE_NOT_FOUND");
    } else if (!baselines) {
        ZemLog::Error("This game has no baseline setup. That's not normal.");
        issues->emplace_back("BASELINE_NOT_FOUND_NULL_BASELINES");
        return std::nullopt;
    }
    const Baseline* best = nullptr;
    for (const Baseline& baseline : *baselines) {
        // Only a strictly lower priority is skipped, before the costlier filter check. With
        // matching priorities 5, 3, 5 the first is taken, the second skipped, and the third
        // replaces the first.
        if (best && baseline.priority < best->priority) continue;
        if (baseline.segmentFilter.Matches(segment)) best = &baseline;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<AbGroupPick> SegmentationFile::PickAbGroup(data::DataCache* dataCache,
                                                         data::date::OnlineDateService* date,
                                                         AbGroupPickHistory& history,
                                                         const Segment& segment, IssueList issues) {
    if (BothForcedGroupKeysSet()) {
        issues->emplace_back("FORCING_AB_TEST");
        const std::string testId = engine::Preferences::GetString(kForcedAbTest);
        const std::string groupId = engine::Preferences::GetString(kForcedAbGroup);
        if (!abTests) {
            ZemLog::Error("Cannot find Forced Ab Group because this game has no Ab Tests.");
            issues->emplace_back("FORCED_AB_TEST_NOT_FOUND_NULL_AB_TESTS");
            return std::nullopt;
        }
        for (const AbTest& test : *abTests) {
            // Unlike a forced baseline, a forced test must still match the segment. Its status,
            // launch date, new-user rule and earlier picks are not checked.
            if (test.abTestId != testId || !test.segmentFilter.Matches(segment)) continue;
            const bool hasGroup =
                std::any_of(test.groups.begin(), test.groups.end(),
                            [&](const AbGroup& group) { return group.groupId == groupId; });
            // Returned without being added to the history or stored, so a forced group leaves no
            // trace there and does not block a later normal draw of that test.
            if (hasGroup) return AbGroupPick(testId, groupId, NowMilliseconds(date));
        }
        issues->emplace_back("FORCED_AB_TEST_NOT_FOUND");
    }
    if (!abTests) return std::nullopt;
    // One roll serves all the tests, which take consecutive slices of it. A roll of 45 with rates
    // 30 and 20 gives 15 after the first test, a miss, and -5 after the second, which takes the
    // player.
    int dice = engine::Random::Range(0, 100);
    std::optional<AbGroupPick> pick;
    const engine::DateTime now = UtcNow(date);
    for (AbTest& test : *abTests) {
        // The tests skipped by this and the next three checks are not recorded and use up none of
        // the roll, so a test that is not yet eligible can still draw the player later.
        if (!test.IsRunning() || !test.segmentFilter.Matches(segment)) continue;
        if (test.onlyNewUsers && !segment.IsNewUser()) continue;
        if (history.Contains(test.abTestId)) continue;
        if (const std::optional<engine::DateTime> launch = test.LaunchDate();
            launch && *launch > now)
            continue;
        dice -= test.affectedPopulationRate;
        // Once a pick exists, no later test can take the player in this call, so one call yields
        // at most one group.
        if (!pick && dice < 0) {
            int sum = 0;
            for (const AbGroup& group : test.groups) sum += group.weight;
            int draw = engine::Random::Range(0, sum);
            for (const AbGroup& group : test.groups) {
                // Walks the weights until the draw falls below zero. With weights 1 and 3 and a
                // draw of 2, the first group leaves 1 and the second leaves -2, so the second is
                // chosen.
                draw -= group.weight;
                if (draw < 0) {
                    pick = AbGroupPick(test.abTestId, group.groupId, NowMilliseconds(date));
                    history.Add(*pick);
                    break;
                }
            }
            // Without a chosen group nothing is recorded, and the next test takes the player.
            continue;
        }
        // Reached when the roll missed this test or an earlier test already took the player. The
        // record without a group makes the exclusion permanent, since Contains finds it in later
        // draws.
        history.Add(AbGroupPick(test.abTestId, std::nullopt, NowMilliseconds(date)));
    }
    // Stored even when no group was picked; otherwise the tests the player missed would be rolled
    // again next time.
    AbGroupPickHistory::Set(dataCache, history);
    return pick;
}

bool SegmentationFile::IsAbStillValid(const std::optional<AbGroupPick>& pick,
                                      const Segment& segment, IssueList issues) const {
    if (!pick || !abTests) return false;
    bool found = false;
    for (const AbTest& test : *abTests) {
        if (test.abTestId != pick->abTestId) continue;
        found = true;
        // A failed match does not end the search, since another entry with the same id may match.
        // The test's status and the picked group's id are not looked at.
        if (test.segmentFilter.Matches(segment)) return true;
    }
    // Only a vanished test is reported; one that exists but no longer fits the segment gives a
    // plain false.
    if (!found) issues->emplace_back("PICKED_AB_TEST_NOT_FOUND");
    return false;
}

bool SegmentationFile::TryGetBaseline(const std::string& baselineId, Baseline& found) const {
    if (!baselines) {
        ZemLog::Error("Cannot find this baseline because this game has no Baselines.");
        return false;
    }
    for (const Baseline& baseline : *baselines) {
        if (baseline.baselineId == baselineId) {
            // Copies the whole baseline. On failure the caller's object keeps its earlier
            // contents.
            found = baseline;
            return true;
        }
    }
    return false;
}

bool SegmentationFile::TryGetAbGroup(const std::string& testId, const std::string& groupId,
                                     const Segment& segment, bool ignoreStatus, AbTest*& test,
                                     AbGroup*& group) {
    // Cleared first, so that a failure cannot leave the caller with pointers from an earlier
    // lookup.
    test = nullptr;
    group = nullptr;
    if (!abTests) {
        ZemLog::Error("Cannot find Ab Group because this game has no Ab Tests.");
        return false;
    }
    for (AbTest& candidate : *abTests) {
        if (!ignoreStatus && !candidate.IsRunning()) continue;
        if (candidate.abTestId != testId || !candidate.segmentFilter.Matches(segment)) continue;
        // Set before the groups are searched, so a false result with a non-null test means that
        // the test fits but lacks the group. Both pointers lead into abTests and hold only while
        // that list is unchanged.
        test = &candidate;
        for (AbGroup& held : candidate.groups) {
            if (held.groupId == groupId) {
                group = &held;
                return true;
            }
        }
    }
    return false;
}

// ---- Registration ----------------------------------------------------------------------------

REGISTER_TYPE(ModuleConfigTuple) {
    type.FullName("Pellwick.RemoteSettings.ModuleConfigTuple")
        .Field("moduleId", &ModuleConfigTuple::moduleId)
        .Field("moduleConfigId", &ModuleConfigTuple::moduleConfigId)
        .Field("moduleConfigRevision", &ModuleConfigTuple::moduleConfigRevision);
}
// The new-user flag is not registered; GetCurrent derives it from the store whenever it builds a
// segment.
REGISTER_TYPE(Segment) {
    type.FullName("Pellwick.RemoteSettings.Segment")
        .Field("environment", &Segment::environment)
        .Field("platform", &Segment::platform)
        .Field("appVersion", &Segment::appVersion)
        .Field("countryCode", &Segment::countryCode);
}
REGISTER_TYPE(SegmentFilter) {
    type.FullName("Pellwick.RemoteSettings.SegmentFilter")
        .Field("environments", &SegmentFilter::environments)
        .Field("platforms", &SegmentFilter::platforms)
        .Field("minVersion", &SegmentFilter::minVersion)
        .Field("maxVersion", &SegmentFilter::maxVersion)
        .Field("countries", &SegmentFilter::countries)
        .Field("isCountriesWhitelist", &SegmentFilter::isCountriesWhitelist);
}
REGISTER_TYPE(Baseline) {
    type.FullName("Pellwick.RemoteSettings.Baseline")
        .Field("baselineId", &Baseline::baselineId)
        .Field("segmentFilter", &Baseline::segmentFilter)
        .Field("priority", &Baseline::priority)
        .Field("configs", &Baseline::configs)
        .Field("url", &Baseline::url)
        .Field("baselineTag", &Baseline::baselineTag);
}
REGISTER_TYPE(AbGroup) {
    type.FullName("Pellwick.RemoteSettings.AbGroup")
        .Field("groupId", &AbGroup::groupId)
        .Field("name", &AbGroup::name)
        .Field("weight", &AbGroup::weight)
        .Field("configs", &AbGroup::configs)
        .Field("url", &AbGroup::url);
}
// The parsed date is left out because LaunchDate rebuilds it from the launchDate text.
REGISTER_TYPE(AbTest) {
    type.FullName("Pellwick.RemoteSettings.AbTest")
        .Field("abTestId", &AbTest::abTestId)
        .Field("name", &AbTest::name)
        .Field("onlyNewUsers", &AbTest::onlyNewUsers)
        .Field("segmentFilter", &AbTest::segmentFilter)
        .Field("affectedPopulationRate", &AbTest::affectedPopulationRate)
        .Field("groups", &AbTest::groups)
        .Field("status", &AbTest::status)
        .Field("launchDate", &AbTest::launchDate);
}
REGISTER_TYPE(AbGroupPick) {
    type.FullName("Pellwick.RemoteSettings.AbGroupPick")
        .Field("abTestId", &AbGroupPick::abTestId)
        .Field("abGroupId", &AbGroupPick::abGroupId)
        .Field("isPassed", &AbGroupPick::isPassed)
        .Field("timestamp", &AbGroupPick::timestamp);
}
// The field name here is the key inside "value" in the stored form that LoadHistory reads, so
// renaming it would cut players off from their saved picks.
REGISTER_TYPE(AbGroupPickHistory) {
    type.FullName("Pellwick.RemoteSettings.AbGroupPickHistory")
        .Field("abGroupPicks", &AbGroupPickHistory::abGroupPicks);
}
// Both lists are optional members: PickBaseline reports an issue for a missing baseline list, but
// an empty one simply yields no baseline.
REGISTER_TYPE(SegmentationFile) {
    type.FullName("Pellwick.RemoteSettings.SegmentationFile")
        .Field("baselines", &SegmentationFile::baselines)
        .Field("abTests", &SegmentationFile::abTests);
}

}  // namespace pellwick::backend::remote_settings
