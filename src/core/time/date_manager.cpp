/*
 * Shifts the device's local time by an offset kept as text in the data cache. Each step button
 * ends in AddCheatedTimeSpan, which works out a new offset, and SetCheatedTimespan stores it and
 * rewrites the overlay texts. The offset counts only while the switch is on, and these methods
 * save the offset but not the switch.
 */
#include "core/time/date_manager.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[DateManager] the data cache has not started");
}

engine::DateTime DeviceNow() {
    return engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
}

}  // namespace

engine::DateTime DateManager::Now() {
    const engine::DateTime device = DeviceNow();
    return _useCheatDate ? device + CheatedTimeSpan() : device;
}

engine::TimeSpan DateManager::CheatedTimeSpan() {
    // A missing or unreadable offset counts as zero, so `Now` falls back to the device's time.
    const std::optional<std::string> stored = Progress().GetStringFromFile(CheatedTimeSpanKey);
    if (!stored) return engine::TimeSpan::Zero();
    return engine::TimeSpan::Parse(*stored).value_or(engine::TimeSpan::Zero());
}

void DateManager::SetCheatedTimespan(engine::TimeSpan span) {
    _currentCheatedTimeSpan = span.ToString();
    Progress().SetStringInFile(CheatedTimeSpanKey, _currentCheatedTimeSpan, true);
    // Must follow the store: `Now` reads the offset back from the cache, not from the text member.
    RefreshCurrentDate();
}

void DateManager::AddCheatedTimeSpan(engine::TimeSpan span) {
    if (!_useCheatDate) {
        // Clears an offset left from an earlier session before the switch makes it count. If the
        // switch is already on, the step adds to the stored offset.
        SetCheatedTimespan(engine::TimeSpan::Zero());
        _useCheatDate = true;
    }
    const engine::DateTime target = Now() + span;
    // The offset is stored as a whole, not as a step: with one day stored, adding an hour stores
    // about 25 hours.
    SetCheatedTimespan(target - DeviceNow());
}

void DateManager::DebugAddDays(std::optional<int32_t> days) {
    // An explicit 0 or negative amount is used as given; only an absent one takes the component's
    // step.
    AddCheatedTimeSpan(engine::TimeSpan(days.value_or(DaysToAdd), 0, 0, 0));
}

void DateManager::DebugAddHours(std::optional<int32_t> hours) {
    AddCheatedTimeSpan(engine::TimeSpan(0, hours.value_or(HoursToAdd), 0, 0));
}

void DateManager::DebugAddMinutes(std::optional<int32_t> minutes) {
    AddCheatedTimeSpan(engine::TimeSpan(0, 0, minutes.value_or(minutesToAdd), 0));
}

void DateManager::DebugAddSeconds() { AddCheatedTimeSpan(engine::TimeSpan(0, 0, 0, SecondsToAdd)); }

void DateManager::RefreshCurrentDate() { _currentDate = Now().ToString("dd/MM/yyyy HH:mm:ss"); }

REGISTER_TYPE(DateManager, AMonoManager) {
    type.FullName("Game.DateManager");
    type.Field("_useCheatDate", &DateManager::_useCheatDate);
    type.Field("DaysToAdd", &DateManager::DaysToAdd);
    type.Field("HoursToAdd", &DateManager::HoursToAdd);
    type.Field("minutesToAdd", &DateManager::minutesToAdd);
    type.Field("SecondsToAdd", &DateManager::SecondsToAdd);
    // The methods registered by name here take no arguments.
    type.Method("AddOneDay", &DateManager::AddOneDay);
    type.Method("RemoveOneDay", &DateManager::RemoveOneDay);
    type.Method("AddOneHour", &DateManager::AddOneHour);
    type.Method("RemoveOneHour", &DateManager::RemoveOneHour);
    type.Method("AddTenMinutes", &DateManager::AddTenMinutes);
    type.Method("RemoveTenMinutes", &DateManager::RemoveTenMinutes);
    type.Method("DebugAddSeconds", &DateManager::DebugAddSeconds);
    type.Method("ResetTimeToNow", &DateManager::ResetTimeToNow);
}

}  // namespace game
