/*
 * Decides whether a time window is running, over or overlapping another, and formats what is left
 * of it. The timer's argument-free queries read MissionClock::Now and apply the window rules to
 * that instant, so the clock's choice between server and device time reaches them all. Nothing
 * runs by itself: the state callback fires only from UpdateState.
 */
#include "missions/mission_timer.h"

#include <fmt/format.h>

#include <limits>

#include "backend/connectivity/online_checker_service.h"
#include "core/time/time_manager.h"
#include "data/date/date_service.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "services/core/services_manager.h"

namespace game::missions {

int64_t MissionClock::Now() {
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::date::OnlineDateService>(true);
    if (online) return online->TimestampSecondsUtc();
    // Both tick counts are cut to whole seconds before the subtraction, which gives unix seconds
    // from the device clock.
    return engine::Clock::UtcNowTicks() / engine::kTicksPerSecond -
           engine::DateTime::UnixEpoch().Ticks() / engine::kTicksPerSecond;
}

bool MissionClock::IsOnline() {
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    return checker && checker->TryIsOnline();
}

bool MissionTimer::IsInProgressAt(int64_t now) const {
    // Both ends count as inside: a window from 100 to 200 is in progress at 200 and finished from
    // 201.
    return IsInfinite() || (_startDate <= now && now <= _endDate);
}

bool MissionTimer::IsFinishedAt(int64_t now) const {
    if (IsInfinite()) return false;
    if (now >= _startDate && now > _endDate) return true;
    // Before the start with a known duration: the clock went back past the window.
    return _duration > 0 && _endDate - now > _duration;
}

bool MissionTimer::IsInProgress() const { return IsInProgressAt(MissionClock::Now()); }
bool MissionTimer::IsStarted() const { return MissionClock::Now() >= _startDate; }
bool MissionTimer::IsFinished() const { return IsFinishedAt(MissionClock::Now()); }

int64_t MissionTimer::GetRemainingSeconds() const {
    return std::max<int64_t>(_endDate - MissionClock::Now(), 0);
}

std::string MissionTimer::GetRemainingTimeString() const {
    const int64_t r = GetRemainingSeconds();
    const int64_t days = r / 86400;
    // 93784 seconds give 1 day, 26 - 24 = 2 hours, 1563 - 1560 = 3 minutes and 4 seconds. Below
    // 86400 the day part is left out.
    const int64_t hours = r / 3600 - days * 24;
    const int64_t minutes = r / 60 - (r / 3600) * 60;
    const int64_t seconds = r % 60;
    std::string text;
    if (r >= 86400) text += fmt::format("{:02}", days) + TimeManager::LocalizedDay();
    text += fmt::format("{:02}", hours) + TimeManager::LocalizedHour();
    text += fmt::format("{:02}", minutes) + TimeManager::LocalizedMinute();
    text += fmt::format("{:02}", seconds) + TimeManager::LocalizedSecond();
    return text;
}

std::string MissionTimer::StartToString() const {
    return engine::DateTime::FromUnixTimeSeconds(_startDate).ToString("MM/dd/yyyy HH:mm");
}

std::string MissionTimer::EndToString() const {
    return engine::DateTime::FromUnixTimeSeconds(_endDate).ToString("MM/dd/yyyy HH:mm");
}

void MissionTimer::UpdateState() {
    // No flag remembers the call, so the callback runs again on each update after the end. Before
    // the start IsStarted blocks it, even where IsFinished is true.
    if (IsStarted() && IsFinished() && onStateChangedEvent) onStateChangedEvent(*this);
}

bool MissionTimer::DoTimersOverlap(const MissionTimer& a, const MissionTimer& b) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    const int64_t aStart = a.StartDate();
    int64_t aEnd = a.EndDate();
    if (a.IsInfinite()) {
        // Two endless windows overlap whatever their starts; a single one is given the largest end
        // so that the comparisons below still work.
        if (b.IsInfinite()) return true;
        aEnd = largest;
    }
    const int64_t bStart = b.StartDate();
    // Windows that only touch do not overlap: 100 to 200 and 200 to 300 stop here. The inclusive
    // IsBetween tests below would report them as overlapping.
    if (bStart >= aEnd) return false;
    const int64_t bEnd = b.IsInfinite() ? largest : b.EndDate();
    if (aStart >= bEnd) return false;
    return IsBetween(aStart, bStart, bEnd) || IsBetween(aEnd, bStart, bEnd) ||
           IsBetween(bStart, aStart, aEnd);
}

MissionRaceType MissionRaceTypeHelper::GetMissionRaceType(events::GameEventProgressType type) {
    using P = events::GameEventProgressType;
    switch (type) {
        case P::Daily: return MissionRaceType::DailyEvent;
        case P::Gauge: return MissionRaceType::GaugeEvent;
        case P::Levels: return MissionRaceType::LevelsEvent;
        case P::BattleRoyal: return MissionRaceType::BattleRoyaleEvent;
        case P::Random: return MissionRaceType::WheelEvent;
        case P::PerkChoice: return MissionRaceType::PerkChoiceEvent;
        default: return MissionRaceType::None;
    }
}

}  // namespace game::missions
