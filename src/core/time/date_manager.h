#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace game {

/// A developer's clock: the device's local time moved by an offset that buttons of the developer
/// overlay step by days, hours and minutes. The offset is kept in the saves. Nothing in the
/// game reads this clock; the features use the date services.
class DateManager : public AMonoManager {
public:
    static constexpr const char* CheatedTimeSpanKey = "cheated_timespan_key";

    /// The device's local time, moved by the offset while the cheat date is on.
    engine::DateTime Now();
    engine::DateTime UtcNow() { return Now().ToUniversalTime(); }
    engine::DateTime Today() { return Now().Date(); }
    bool UseCheatDate() const { return _useCheatDate; }

    void AddOneDay() { AddCheatedTimeSpan(engine::TimeSpan(1, 0, 0, 0)); }
    void RemoveOneDay() { AddCheatedTimeSpan(engine::TimeSpan(-1, 0, 0, 0)); }
    void AddOneHour() { AddCheatedTimeSpan(engine::TimeSpan(0, 1, 0, 0)); }
    void RemoveOneHour() { AddCheatedTimeSpan(engine::TimeSpan(0, -1, 0, 0)); }
    void AddTenMinutes() { AddCheatedTimeSpan(engine::TimeSpan(0, 0, 10, 0)); }
    void RemoveTenMinutes() { AddCheatedTimeSpan(engine::TimeSpan(0, 0, -10, 0)); }
    /// By the given amount, or by the step set on the component.
    void DebugAddDays(std::optional<int32_t> days = std::nullopt);
    void DebugAddHours(std::optional<int32_t> hours = std::nullopt);
    void DebugAddMinutes(std::optional<int32_t> minutes = std::nullopt);
    void DebugAddSeconds();
    /// Sets the offset itself; the cheat date switch stays as it is.
    void SetCheatedTimespan(engine::TimeSpan span);
    void ResetTimeToNow() { SetCheatedTimespan(engine::TimeSpan::Zero()); }

    /// The shifted now, "dd/MM/yyyy HH:mm:ss", and the offset, for the overlay.
    const std::string& CurrentDate() const { return _currentDate; }
    const std::string& CurrentCheatedTimeSpanReadOnly() const { return _currentCheatedTimeSpan; }

    int32_t DaysToAdd = 1;
    int32_t HoursToAdd = 1;
    int32_t minutesToAdd = 1;
    int32_t SecondsToAdd = 1;

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(DateManager);

    /// Moves `Now` on by `span`; the first step after the switch was off starts from the device.
    void AddCheatedTimeSpan(engine::TimeSpan span);
    engine::TimeSpan CheatedTimeSpan();
    void RefreshCurrentDate();

    std::string _currentDate;
    std::string _currentCheatedTimeSpan;
    bool _useCheatDate = false;
};

}  // namespace game
