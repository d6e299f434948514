#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/analytics_parameters.h"

namespace game {

/// The analytics context of an operation, kept until its event is sent: where in the interface
/// it started ("location"), what caused it ("source") and any further parameters.
class AnalyticsCapsule {
public:
    static constexpr const char* LOCATION_STRING = "location";
    static constexpr const char* SOURCE_STRING = "source";
    static constexpr const char* FUNNEL_ID_STRING = "funnelId";

    bool HasLocation() const { return analyticsParameters.count(LOCATION_STRING) > 0; }
    bool HasSource() const { return analyticsParameters.count(SOURCE_STRING) > 0; }
    /// The value of `key`, or none.
    std::optional<pellwick::analytics::ParamValue> GetValue(std::string_view key) const;
    /// Adds the pair unless `key` is there already; the first value stays.
    void Add(std::string_view key, pellwick::analytics::ParamValue value);
    /// Sets the pair, replacing a value that is there.
    void AddOrReplace(std::string_view key, pellwick::analytics::ParamValue value);

    const pellwick::analytics::AnalyticsParameters& AnalyticsParameters() const {
        return analyticsParameters;
    }

private:
    pellwick::analytics::AnalyticsParameters analyticsParameters;
};

/// Ids that tie together the analytics events of one funnel (an ad from impression to reward, an
/// offer from display to purchase).
class FunnelIdUtils {
public:
    static constexpr const char* NO_USER_ID = "no_user_id";

    /// "<player's auth id>_<milliseconds>_<random UUID>": the player is "no_user_id" while
    /// nobody is logged in, and the time is now (UTC, Unix milliseconds) unless
    /// `customTimestamp` is 1 or more.
    static std::string GenerateFunnelId(int64_t customTimestamp = 0);
    /// The same id written over `into`, in its room: a report that makes one for every grant
    /// takes no new room once its text has held one.
    static void WriteFunnelId(std::string& into, int64_t customTimestamp = 0);
};

}  // namespace game
