/*
 * Keeps two UTC dates, the install and the last session, in memory and as texts in the data cache.
 * OnStart fills both through LoadDate, which writes its fallback back when no readable text is
 * stored, so later starts find the same date. Losing focus renews the last session's date in both
 * places through StoreDate. The play time is not held here but asked of the tracker service at
 * each call.
 */
#include "core/analytics/session_tracker.h"

#include <fmt/format.h>

#include "analytics/tracking/session_tracker_service.h"
#include "core/data/game_services.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

constexpr const char* kEmitter = "SessionTracker";

pellwick::analytics::tracking::SessionTrackerService* Tracker() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::analytics::tracking::SessionTrackerService>(true);
}

}  // namespace

engine::DateTime SessionTracker::UtcNow() {
    if (auto* dates = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::date::OnlineDateService>(true)) {
        return dates->UtcNow();
    }
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
}

float SessionTracker::TotalPlaytime() const {
    auto* tracker = Tracker();
    return tracker ? float(tracker->GetTotalPlayTime()) : 0.0f;
}

void SessionTracker::OnStart() {
    auto* tracker = Tracker();
    // The fallback is worked out even when a stored date exists, but used only without one: the
    // service's install date, or now when the service is absent.
    _installDateUtc = LoadDate(INSTALL_DATE_KEY, tracker ? tracker->GetInstallDateUtc() : UtcNow());
    // This stays the date stored by an earlier run until focus is next lost, so the time since
    // then can still be measured after start.
    _lastSessionDateUtc = LoadDate(LAST_SESSION_DATE_KEY, UtcNow());
    SetIsStarted(true);
}

void SessionTracker::OnApplicationFocus(bool focused) {
    if (focused) return;
    _lastSessionDateUtc = UtcNow();
    StoreDate(LAST_SESSION_DATE_KEY, _lastSessionDateUtc);
}

engine::DateTime SessionTracker::LoadDate(std::string_view key, const engine::DateTime& fallback) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (cache && cache->HasDataKey(key)) {
        const std::string text = GameServices::DataCacheLocalMigration().GetString(key);
        if (auto date = engine::DateTime::Parse(text, engine::ZoneRule::ToUtc)) return *date;
        engine::Log::Warning(
            fmt::format("The stored {} \"{}\" is not a date; it is replaced.", key, text),
            kEmitter);
    }
    // Reached without a cache, without the key or with unreadable text. Without a cache StoreDate
    // does nothing, and the date lives only in memory.
    const engine::DateTime date = fallback.ToUniversalTime();
    StoreDate(key, date);
    return date;
}

void SessionTracker::StoreDate(std::string_view key, const engine::DateTime& date) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        cache->SetStringInFile(key, date.ToUniversalTime().ToString(DATE_FORMAT), true, false);
    }
}

void SessionTracker::DebugLog() const {
    engine::Log::Info(fmt::format("Install date Utc : {}", _installDateUtc.ToString()), kEmitter);
    engine::Log::Info(fmt::format("Last session date Utc : {}", _lastSessionDateUtc.ToString()),
                      kEmitter);
    engine::Log::Info(fmt::format("Playtime : {}", TotalPlaytime()), kEmitter);
}

REGISTER_TYPE(SessionTracker, AMonoManager) { type.FullName("Game.SessionTracker"); }

}  // namespace game
