#pragma once

#include <string_view>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace game {

/// The player's install date, the date of the last session and the total play time, for the
/// requirement rules (days played, days since the last session, play time). The two dates are
/// kept as UTC texts in the data cache and uploaded with the player's data; the last session's
/// is moved on at every loss of focus. A manager of the main scene. Main thread only.
class SessionTracker : public AMonoManager {
public:
    static constexpr const char* INSTALL_DATE_KEY = "InstallDateDataCache";
    static constexpr const char* LAST_SESSION_DATE_KEY = "LastSessionDateDataCache";
    /// How the dates are written: the invariant general form, always UTC.
    static constexpr const char* DATE_FORMAT = "G";

    const engine::DateTime& InstallDateUtc() const { return _installDateUtc; }
    const engine::DateTime& LastSessionDateUtc() const { return _lastSessionDateUtc; }
    /// Whole in-focus seconds over all sessions; 0 while the session tracker service is absent.
    float TotalPlaytime() const;

    /// Writes the two dates and the play time to the engine log.
    void DebugLog() const;

protected:
    void OnStart() override;
    void OnApplicationFocus(bool focused) override;

private:
    REFLECT(SessionTracker);

    /// The stored date under `key`; otherwise `fallback`, which is written back.
    static engine::DateTime LoadDate(std::string_view key, const engine::DateTime& fallback);
    static void StoreDate(std::string_view key, const engine::DateTime& date);
    /// The online UTC now when the date service is there, else the device's UTC clock.
    static engine::DateTime UtcNow();

    engine::DateTime _installDateUtc;
    engine::DateTime _lastSessionDateUtc;
};

}  // namespace game
