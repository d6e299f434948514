/*
 * Keeps the player's session count, play time, install date and version history, and stamps them
 * on analytics events. Two records live in the data cache: a frequently rewritten activity record
 * and a static one for install data; AsyncInit first converts older layouts into them, then opens
 * a session. Play time is derived from the game timer and two baselines taken when a session
 * begins. Returning after a long enough absence starts a new session within the same process, with
 * a new id and number. Most getters refresh or load what they need, so they can be called without
 * preparation.
 */
#include "analytics/tracking/session_tracker_service.h"

#include <fmt/format.h>

#include "analytics/analytics_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "data/timer/game_timer_service.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/reflect.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "services/core/session_events.h"

namespace pellwick::analytics::tracking {

namespace {

constexpr const char* kEmitter = "SessionTrackerService";
using ParametersListExtensions::AddParameter;

std::string SortableUtc(const engine::DateTime& date) { return date.ToString("s"); }

}  // namespace

engine::Version FullVersion::VersionAsObject() const {
    // A version text that does not parse counts as a default Version when InstallVersion sorts.
    return engine::Version::Parse(version).value_or(engine::Version());
}

engine::DateTime PlayerStaticData::InstallDateUtc() const {
    // Negative ticks are raised to 0, the start of the file time scale, 1 January 1601 UTC. A
    // record whose date was never set therefore gives that day, not an error.
    return engine::DateTime::FromFileTimeUtc(std::max<int64_t>(installDateTicks, 0));
}

engine::DateTime PlayerStaticData::InstallDate() const { return InstallDateUtc().ToLocalTime(); }

std::optional<FullVersion> PlayerStaticData::InstallVersion() const {
    if (versionHistory.empty()) return std::nullopt;
    std::vector<FullVersion> sorted = versionHistory;
    // The install version is the lowest version number, not the first entry: a history of 1.2.0
    // then 1.1.0 gives 1.1.0. Build numbers are not compared, so between equal versions the stable
    // sort keeps the one recorded first.
    engine::StableSort(sorted, [](const FullVersion& a, const FullVersion& b) {
        return a.VersionAsObject() < b.VersionAsObject();
    });
    return sorted.front();
}

std::optional<FullVersion> PlayerStaticData::LatestVersion() const {
    if (versionHistory.empty()) return std::nullopt;
    // The last entry recorded, which after a downgrade is not the highest version.
    return versionHistory.back();
}

std::string PlayerStaticData::InstallVersionText() const {
    const auto install = InstallVersion();
    return install ? install->version : std::string();
}

int32_t PlayerStaticData::InstallBuildNumber() const {
    const auto install = InstallVersion();
    return install ? install->buildNumber : 0;
}

std::string PlayerStaticData::LatestInstallVersion() const {
    return versionHistory.empty() ? std::string() : versionHistory.back().version;
}

int32_t PlayerStaticData::LatestBuildNumber() const {
    return versionHistory.empty() ? 0 : versionHistory.back().buildNumber;
}

SessionTrackerService::SessionTrackerService() = default;

SessionTrackerService::~SessionTrackerService() { Unsubscribe(); }

std::vector<services::ServiceClass> SessionTrackerService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<app_id::ApplicationIdService>(),
            &engine::TypeOf<data::DataCache>(), &engine::TypeOf<data::date::OnlineDateService>(),
            &engine::TypeOf<data::timer::GameTimerService>()};
}

engine::DateTime SessionTrackerService::UtcNow() const {
    // Falls back to the device's clock when there is no date service, which is why AsyncInit does
    // not treat a missing one as a failure.
    if (_dateService) return _dateService->UtcNow();
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
}

std::shared_ptr<PlayerActivity> SessionTrackerService::GetPlayerActivity() {
    // Loaded on first use and then shared: callers get the very object this service changes and
    // stores, not a copy.
    if (!_activity && _dataCache)
        _activity = _dataCache->GetObject<PlayerActivity>(PLAYER_ACTIVITY_KEY);
    return _activity;
}

void SessionTrackerService::SetPlayerActivity(std::shared_ptr<PlayerActivity> activity) {
    _activity = std::move(activity);
    StoreActivity();
}

std::shared_ptr<PlayerStaticData> SessionTrackerService::GetPlayerStaticData() {
    if (!_staticData && _dataCache) {
        _staticData = _dataCache->GetObject<PlayerStaticData>(PLAYER_STATIC_DATA_KEY);
    }
    return _staticData;
}

void SessionTrackerService::StoreActivity() {
    // Does nothing without a store or a record, so it can be called before the start.
    if (_dataCache && _activity) _dataCache->SetObject(PLAYER_ACTIVITY_KEY, _activity, true);
}

void SessionTrackerService::StoreStaticData() {
    if (_dataCache && _staticData) _dataCache->SetObject(PLAYER_STATIC_DATA_KEY, _staticData, true);
}

engine::Task<services::ServiceInitializationResponse> SessionTrackerService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<AnalyticsService>();
    _dataCache = locator.GetService<data::DataCache>();
    _dateService = locator.GetService<data::date::OnlineDateService>(true);
    _gameTimer = locator.GetService<data::timer::GameTimerService>(true);
    if (!_analytics || !_dataCache || !_gameTimer) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE,
            "the hub, the store or the play-time service has not started");
    }
    _analytics->AddEventContextSetter(kEmitter,
                                      [this](AnalyticsObject& record) { SetEventContext(record); });
    _analytics->AddUserPropertyContextSetter(kEmitter, [this](AnalyticsObject& record) {
        if (auto activity = GetPlayerActivity()) {
            AddParameter(record.Parameters, "session_number", activity->nbSessions, MODE::KEEP_NEW);
        }
    });
    // Drops the cached records so that a repeated start reads them from the store again.
    _activity.reset();
    _staticData.reset();
    // The order matters: this one makes sure an activity record exists, and the next one takes the
    // install date and versions for the static record from it.
    GroupPlayerActivityPatch();
    PlayerStaticDataPatcher();
    if (!GetPlayerActivity()) {
        _activity = std::make_shared<PlayerActivity>();
        _activity->installDateTicks = UtcNow().ToFileTimeUtc();
        StoreActivity();
    }
    if (!GetPlayerStaticData()) _staticData = std::make_shared<PlayerStaticData>();
    // Must come before the install date is loaded below, since it fills in `installDateTicks` when
    // that is still 0; the fallback would otherwise be the year 1601.
    UpdateVersionHistory();
    // The stored text wins, as saves hold it; the install record fills in a missing one.
    _installDateUtc = LoadDate(INSTALL_DATE_KEY, _staticData->InstallDateUtc());
    _lastSessionDateUtc = LoadDate(LAST_SESSION_DATE_KEY, UtcNow());
    // Both baselines have to be set before the first UpdatePlayTime, which computes the total from
    // them and would store a wrong one.
    _totalPlayTimeOnVirtualSessionStart = _activity->totalPlaytime;
    _timeOfPreviousVirtualSessions = 0;
    // Removes handlers left from an earlier start, so that one focus change is not handled twice.
    Unsubscribe();
    _gameTimer->OnFocusChanged.Add(this, &SessionTrackerService::OnFocusChanged);
    services::ServicesManagerEvents::AddOnForceNewSession(
        {this, &SessionTrackerService::OnForceNewSession});
    _subscribed = true;
    // Opens the session after the records are complete: a new player goes from 0 to session 1, a
    // stored count of 5 becomes 6.
    UpdateSessionData();

    _analytics->SetUserProperty("install_date", SortableUtc(GetInstallDateUtc()));
    _analytics->SetUserProperty("install_version", _staticData->InstallVersionText());
    _analytics->SetUserProperty("install_build", _staticData->InstallBuildNumber());
    if (_dataCache->IsReinstall()) {
        // The records came back from the back end: the install date and history stay.
        ++_staticData->installCount;
        StoreStaticData();
        auto parameters = AnalyticsService::ParamDictPool().GetOne();
        (*parameters)["install_count"] = _staticData->installCount;
        _analytics->SendEvent("user_reinstall", 0, parameters.get());
        AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    }
    co_return services::ServiceInitializationResponse::Success();
}

void SessionTrackerService::GroupPlayerActivityPatch() {
    // Gathers values once stored under separate keys into one record, and is skipped once that
    // record exists. A new player has none of those keys either and gets a record with the current
    // time and zeros.
    if (_dataCache->HasDataKey(PLAYER_ACTIVITY_KEY)) return;
    auto activity = std::make_shared<PlayerActivity>();
    activity->installDateTicks =
        _dataCache->GetLong("DateUtilitiesInstallDate", UtcNow().ToFileTimeUtc());
    activity->nbSessions = _dataCache->GetInt("SessionNumberDataCache", 0);
    activity->totalPlaytime = _dataCache->GetFloat("TotalPlaytimeDataCache", 0);
    SetPlayerActivity(activity);
}

void SessionTrackerService::PlayerStaticDataPatcher() {
    // Runs when there is an activity record but no static one yet, so the transfer is not repeated
    // over newer static data.
    if (!_dataCache->HasDataKey(PLAYER_ACTIVITY_KEY) ||
        _dataCache->HasDataKey(PLAYER_STATIC_DATA_KEY))
        return;
    auto activity = GetPlayerActivity();
    if (!activity) return;
    engine::Log::Info("Transferring static datas.", kEmitter);
    std::vector<FullVersion> versions;
    for (const FullVersion& entry : activity->versionsHistory) {
        // Keeps the first occurrence of each version and the order of the rest, which matters
        // because the last entry is read as the latest version.
        if (std::find(versions.begin(), versions.end(), entry) == versions.end())
            versions.push_back(entry);
    }
    engine::Log::Info(fmt::format("playerActivity.versionsHistory.Count:{} - versionSet.Count:{}",
                                  activity->versionsHistory.size(), versions.size()),
                      kEmitter);
    _staticData = std::make_shared<PlayerStaticData>();
    _staticData->versionHistory = std::move(versions);
    _staticData->installDateTicks = activity->installDateTicks;
    StoreStaticData();
    // Emptied after the copy has been handed to the store. The shortened activity record itself is
    // written by the next StoreActivity, which during a start happens in UpdateSessionData.
    activity->versionsHistory.clear();
}

void SessionTrackerService::UpdateVersionHistory() {
    std::vector<FullVersion>& history = _staticData->versionHistory;
    // Merges neighbouring repeats and leaves later returns to a version alone: A, A, B, A becomes
    // A, B, A.
    if (history.size() > 1) {
        std::vector<FullVersion> collapsed = {history.front()};
        for (size_t i = 1; i < history.size(); ++i) {
            if (!(history[i] == collapsed.back())) collapsed.push_back(history[i]);
        }
        history = std::move(collapsed);
    }
    // Without the service, the static application id supplies the version and build number.
    auto* identity =
        services::ServicesManager::Instance().GetService<app_id::ApplicationIdService>(true);
    const FullVersion current{
        identity ? identity->Version() : app_id::ApplicationIdStatic::Version(),
        identity ? identity->BuildNumber() : app_id::ApplicationIdStatic::BuildNumber()};
    // Compared with the last entry alone, so going back to an earlier version is recorded as a new
    // entry, while restarting the same build adds nothing.
    if (history.empty() || !(history.back() == current)) history.push_back(current);
    if (_staticData->installDateTicks == 0)
        _staticData->installDateTicks = _activity->installDateTicks;
    StoreStaticData();
}

engine::DateTime SessionTrackerService::LoadDate(const char* key,
                                                 const engine::DateTime& fallback) {
    // The text is looked for in the file first, then among the device's local values. When neither
    // gives a date, the fallback is stored and returned, so the next start finds a readable value.
    if (_dataCache->HasDataKey(key)) {
        // Earlier builds kept the text among the device's own values.
        std::string text = _dataCache->GetStringFromFile(key).value_or("");
        if (text.empty()) {
            if (auto* local =
                    services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true))
                text = local->GetString(key);
        }
        if (auto date = engine::DateTime::Parse(text, engine::ZoneRule::ToUtc)) return *date;
        engine::Log::Warning(
            fmt::format("The stored {} \"{}\" is not a date; it is replaced.", key, text),
            kEmitter);
    }
    const engine::DateTime date = fallback.ToUniversalTime();
    StoreDate(key, date);
    return date;
}

void SessionTrackerService::StoreDate(const char* key, const engine::DateTime& date) {
    // Converted to UTC on writing, matching the UTC rule that LoadDate parses with; a local time
    // written here would shift by the zone's offset when read back.
    _dataCache->SetStringInFile(key, date.ToUniversalTime().ToString(DATE_FORMAT), true, false);
}

void SessionTrackerService::UpdateSessionData() {
    _sessionId = engine::Guid::NewGuid().ToString("N");
    // Needs `_activity`, `_analytics` and a loaded count; AsyncInit and ResetSessionData see to
    // that before they call.
    ++_activity->nbSessions;
    _sessionStartDate = UtcNow();
    StoreActivity();
    _analytics->SetUserProperty("nb_sessions", _activity->nbSessions);
    _analytics->SetUserProperty("last_session_date", SortableUtc(_sessionStartDate) + "Z");
}

void SessionTrackerService::ResetSessionData(const std::string& reason) {
    if (!_activity || !_gameTimer) return;
    // Moves both baselines so the new session starts at zero and the total carries on. With 900 s
    // on the timer and a total of 5000 s they become 900 and 5000; at 960 s on the timer,
    // UpdatePlayTime gives a session of 60 s and a total of 5060 s.
    _timeOfPreviousVirtualSessions = _gameTimer->GetPlaytimeSinceReset();
    _totalPlayTimeOnVirtualSessionStart = _activity->totalPlaytime;
    UpdateSessionData();
    // Raised last, so listeners already see the new session's id and number.
    services::SessionEvents::TriggerSessionRestart(reason);
}

void SessionTrackerService::UpdatePlayTime() {
    if (!_activity || !_gameTimer) return;
    // Computed afresh from the baselines instead of adding a difference, so any number of calls
    // counts the same seconds once. Each call also hands the record to the store.
    _currentSessionTime = _gameTimer->GetPlaytimeSinceReset() - _timeOfPreviousVirtualSessions;
    _activity->totalPlaytime = _totalPlayTimeOnVirtualSessionStart + _currentSessionTime;
    StoreActivity();
}

void SessionTrackerService::OnFocusChanged(bool focused) {
    const int state = focused ? 1 : 2;
    // Drops repeated reports of the same state; a second loss in a row would otherwise move the
    // moment the absence is measured from.
    if (state == _lastFocusState) return;
    _lastFocusState = state;
    const float now = float(engine::Clock::UnscaledTime());
    if (!focused) {
        _realTimeSinceStartupAtLostFocus = now;
        // Play time and the last session date are saved on the way out, because a process in the
        // background may be ended without another call.
        UpdatePlayTime();
        _lastSessionDateUtc = UtcNow();
        if (_dataCache) StoreDate(LAST_SESSION_DATE_KEY, _lastSessionDateUtc);
    } else if (_realTimeSinceStartupAtLostFocus > 0 &&
               now - _realTimeSinceStartupAtLostFocus >= BackgroundTimeoutSeconds) {
        ResetSessionData("background_timeout");
        _realTimeSinceStartupAtLostFocus = -1;
    }
    // Comes after a possible restart, so listeners to the focus change find the new session in
    // place.
    services::SessionEvents::TriggerFocusChanged(focused);
}

void SessionTrackerService::SetEventContext(AnalyticsObject& record) {
    // Brings the times up to date for this event. As UpdatePlayTime also stores the record, work
    // added there is paid for on each event.
    UpdatePlayTime();
    if (!_activity || !_staticData) return;
    AddParameter(record.Parameters, "session_play_time",
                 engine::SaturatingToInt32(_currentSessionTime), MODE::KEEP_NEW);
    AddParameter(record.Parameters, "total_play_time",
                 engine::SaturatingToInt32(_activity->totalPlaytime), MODE::KEEP_NEW);
    AddParameter(record.Parameters, "session_id", _sessionId, MODE::KEEP_NEW);
    AddParameter(record.Parameters, "session_number", _activity->nbSessions, MODE::KEEP_NEW);
    const engine::DateTime installDate = GetInstallDateUtc();
    // The text is rebuilt when the date differs from the one it was made from; other events reuse
    // it.
    if (_installDateOfText != installDate) {
        _installDateText = SortableUtc(installDate) + "Z";
        _installDateOfText = installDate;
    }
    AddParameter(record.Parameters, "install_date", _installDateText, MODE::KEEP_NEW);
    // InstallVersionText copies, parses and sorts the history, so its result is kept until the
    // history changes.
    if (_installVersionOfText != _staticData->versionHistory) {
        _installVersionText = _staticData->InstallVersionText();
        _installVersionOfText = _staticData->versionHistory;
    }
    AddParameter(record.Parameters, "install_version", _installVersionText, MODE::KEEP_NEW);
}

int32_t SessionTrackerService::SessionNumber() {
    auto activity = GetPlayerActivity();
    return activity ? activity->nbSessions : 0;
}

const std::vector<FullVersion>& SessionTrackerService::VersionHistory() {
    // Gives the returned reference something lasting to point to when there is no record.
    // Otherwise it refers into the static record and is valid as long as that record is.
    static const std::vector<FullVersion> none;
    auto data = GetPlayerStaticData();
    return data ? data->versionHistory : none;
}

int32_t SessionTrackerService::GetSessionPlayTime() {
    UpdatePlayTime();
    return engine::SaturatingToInt32(_currentSessionTime);
}

int32_t SessionTrackerService::GetTotalPlayTime() {
    UpdatePlayTime();
    return _activity ? engine::SaturatingToInt32(_activity->totalPlaytime) : 0;
}

engine::DateTime SessionTrackerService::GetInstallDateUtc() {
    // Set by AsyncInit, where the stored text takes precedence over the record. Before that the
    // record answers, and without one the current time, which makes the install look brand new.
    if (_installDateUtc) return *_installDateUtc;
    auto data = GetPlayerStaticData();
    return data ? data->InstallDateUtc() : UtcNow();
}

engine::DateTime SessionTrackerService::GetInstallDate() {
    return GetInstallDateUtc().ToLocalTime();
}

int32_t SessionTrackerService::GetDaysSinceInstall() {
    // Counts calendar days in local time, not spans of 24 hours: installed at 23:50 and asked at
    // 00:10, the answer is 1.
    const engine::DateTime installDay = GetInstallDate().Date();
    const engine::DateTime today = UtcNow().ToLocalTime().Date();
    return engine::SaturatingToInt32((today - installDay).TotalDays());
}

int32_t SessionTrackerService::GetMillisecondsTimeSinceInstall() {
    // An int32 holds about 24.8 days of milliseconds; for older installs the result stays at
    // 2147483647.
    return engine::SaturatingToInt32((UtcNow() - GetInstallDateUtc()).TotalMilliseconds());
}

void SessionTrackerService::Unsubscribe() {
    // Safe to repeat thanks to the flag, and needed before destruction, since the game timer and
    // the event hold a pointer to this object.
    if (!_subscribed) return;
    _subscribed = false;
    if (_gameTimer) _gameTimer->OnFocusChanged.Remove(this, &SessionTrackerService::OnFocusChanged);
    services::ServicesManagerEvents::RemoveOnForceNewSession(
        {this, &SessionTrackerService::OnForceNewSession});
}

// Ends the notifications but keeps the cached records, so the getters still answer until AsyncInit
// loads them again.
void SessionTrackerService::ResetService() { Unsubscribe(); }

REGISTER_TYPE(FullVersion) {
    type.FullName("Pellwick.SessionTracker.FullVersion")
        .Field("version", &FullVersion::version)
        .Field("buildNumber", &FullVersion::buildNumber);
}

// The list is registered as `versionsHistory` here and as `versionHistory` in PlayerStaticData;
// the two spellings belong to different records and are not interchangeable.
REGISTER_TYPE(PlayerActivity) {
    type.FullName("Pellwick.SessionTracker.PlayerActivity")
        .Field("versionsHistory", &PlayerActivity::versionsHistory)
        .Field("installDateTicks", &PlayerActivity::installDateTicks)
        .Field("totalPlaytime", &PlayerActivity::totalPlaytime)
        .Field("nbSessions", &PlayerActivity::nbSessions);
}

REGISTER_TYPE(PlayerStaticData) {
    type.FullName("Pellwick.SessionTracker.PlayerStaticData")
        .Field("versionHistory", &PlayerStaticData::versionHistory)
        .Field("installDateTicks", &PlayerStaticData::installDateTicks)
        .Field("installCount", &PlayerStaticData::installCount);
}

REGISTER_TYPE(SessionTrackerService, services::Service) {
    type.FullName("Pellwick.SessionTracker.SessionTrackerService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
