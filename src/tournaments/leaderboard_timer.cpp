/*
 * Works out when each leaderboard period starts, keeps that start in the player's save and mirrors
 * it in a live timer. The static functions do pure date arithmetic; SetTodayTimer and SetNextTimer
 * feed their result to SetTimer, which updates the timer and the save together. The ratio and the
 * remaining time read only the live timer, so InitTimer or SetTimer has to run before they report
 * a period.
 */
#include "tournaments/leaderboard_timer.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "data/date/timer.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace game::tournaments {

using pellwick::data::date::ADateService;
using pellwick::data::date::LocalDateService;
using pellwick::data::date::LocalTimer;

int64_t LeaderboardTimer::LocalTimestamp(const engine::DateTime& date) {
    return ADateService::GetTimestampSecondsForDateUtc(date);
}

// With startHour 5, 02:00 on the 10th gives 05:00 on the 9th, while exactly 05:00 already counts
// as the 10th's opening.
engine::DateTime LeaderboardTimer::TodayStart(const engine::DateTime& localNow, int32_t startHour) {
    const engine::DateTime today(localNow.Year(), localNow.Month(), localNow.Day(), startHour, 0, 0);
    return today <= localNow ? today : today.Add(engine::TimeSpan::FromDays(-1));
}

std::optional<engine::DateTime> LeaderboardTimer::NextStart(int64_t start, int32_t duration, int32_t skipDays,
                                                            int32_t startHour, int64_t nowUtc,
                                                            const engine::DateTime& localNow) {
    // The end is built from UTC seconds and read as local time, as saved periods expect.
    const engine::DateTime end =
        engine::DateTime(1970, 1, 1).Add(engine::TimeSpan::FromSeconds(static_cast<double>(start + duration)));
    if (nowUtc < LocalTimestamp(end)) return std::nullopt;
    const engine::DateTime day = end.Add(engine::TimeSpan::FromDays(skipDays));
    const engine::DateTime next(day.Year(), day.Month(), day.Day(), startHour, 0, 0);
    // After a long absence the computed period may have ended too, so the schedule jumps to the
    // current day. A start of 0 also lands here: its next opening falls in 1970, long over.
    if (LocalTimestamp(next) + duration < nowUtc) return TodayStart(localNow, startHour);
    return next;
}

LocalDateService& LeaderboardTimer::LocalDate() {
    if (!_localDate) {
        auto* found = pellwick::services::ServicesManager::Instance().GetService<LocalDateService>();
        if (!found) throw std::runtime_error("[LeaderboardTimer] no local date service");
        _localDate = engine::Ref<LocalDateService>(found);
    }
    return *_localDate;
}

int64_t LeaderboardTimer::NowUtc() { return LocalDate().TimestampSecondsUtc(); }

const std::string& LeaderboardTimer::Key() {
    // The built key is kept in the field, so a later change of the asset's name does not move the
    // save within this object's lifetime.
    if (startTimeKey.empty()) startTimeKey = Name() + "_START_TIME";
    return startTimeKey;
}

const std::string& LeaderboardTimer::KeyObj() {
    if (startTimeKeyObj.empty()) startTimeKeyObj = Key() + "_OBJ";
    return startTimeKeyObj;
}

int64_t LeaderboardTimer::StartTime() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return 0;
    if (!cache->HasDataKey(KeyObj())) {
        // The old value is read before its key is deleted, and the record is written even when
        // that value is 0, so later reads find the record and skip this step.
        const int64_t legacy = cache->GetLong(Key(), 0);
        cache->DeleteKey(Key());
        SetStartTime(legacy);
    }
    const auto saved = cache->GetObject<DTO>(KeyObj(), nullptr, true);
    return saved ? saved->StartTime : 0;
}

void LeaderboardTimer::SetStartTime(int64_t start) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(KeyObj(), std::make_shared<DTO>(DTO{start}), true, true);
}

void LeaderboardTimer::InitTimer() {
    // Replaces the timer object, so a pointer taken earlier from LinkedTimer must be fetched
    // again; SetTimer reuses an existing one instead.
    timer = std::make_shared<LocalTimer>(LocalDate(), StartTime(), duration, 1.0f);
    timer->SetOutlivesScenes();
}

void LeaderboardTimer::SetTimer(const engine::DateTime& startDate) {
    const int64_t start = LocalTimestamp(startDate);
    if (!timer) {
        timer = std::make_shared<LocalTimer>(LocalDate(), start, duration, 1.0f);
        timer->SetOutlivesScenes();
    }
    timer->SetStartTime(start);
    timer->SetDuration(duration);
    SetStartTime(start);
}

void LeaderboardTimer::SetTodayTimer() { SetTimer(TodayStart(LocalDate().Now(), startTime)); }

void LeaderboardTimer::SetNextTimer() {
    // The live timer's start wins over the saved one. While that period still runs, NextStart
    // returns nothing and neither timer nor save changes.
    const int64_t start = timer ? timer->StartTime() : StartTime();
    if (const auto next = NextStart(start, duration, skipDays, startTime, NowUtc(), LocalDate().Now()))
        SetTimer(*next);
}

float LeaderboardTimer::GetTimeRatio() {
    if (!timer) return 0;
    if (timer->IsFinished()) return 1;
    if (!timer->IsInProgress()) return 0;
    _currentEpoch = NowUtc();
    const int64_t length = timer->Duration();
    // 900 seconds into a 3600-second period gives 0.25; the length check prevents a division by
    // zero.
    return length > 0 ? static_cast<float>(_currentEpoch - timer->StartTime()) / static_cast<float>(length) : 0.0f;
}

std::string LeaderboardTimer::GetRemainingTimeString(bool keepSeconds) {
    if (!timer || timer->IsFinished())
        return "00" + TimeManager::LocalizedHour() + " 00" + TimeManager::LocalizedMinute();
    const int64_t now = NowUtc();
    // Before the opening this counts down to the start, afterwards to the end.
    const int64_t left = timer->IsInProgress() ? timer->EndTime() - now : timer->StartTime() - now;
    return TimeManager::FormatTimeFull(static_cast<int32_t>(left), false, !keepSeconds);
}

void LeaderboardTimer::AddOneHour() {
    // Moving the start back brings the end forward equally, as the duration stays the same.
    SetStartTime(StartTime() - 3600);
    InitTimer();
}

// Clears only the saved start; an existing timer keeps its period until InitTimer or SetTimer
// runs.
void LeaderboardTimer::ResetTimerSave() { SetStartTime(0); }

REGISTER_TYPE(LeaderboardTimer::DTO) { type.Field("StartTime", &LeaderboardTimer::DTO::StartTime); }

REGISTER_TYPE(LeaderboardTimer, engine::Object) {
    type.FullName("Game.Tournaments.LeaderboardTimer");
    type.Field("duration", &LeaderboardTimer::duration);
    type.Field("startTime", &LeaderboardTimer::startTime);
    type.Field("skipDays", &LeaderboardTimer::skipDays);
    type.Field("startTimeKey", &LeaderboardTimer::startTimeKey, engine::Optional);
    type.Field("startTimeKeyObj", &LeaderboardTimer::startTimeKeyObj, engine::Optional);
}

}  // namespace game::tournaments
