/*
 * Ties the fields of the online settings records to the key names they are read by, and holds the
 * login checks that need more than a plain field read. The records nest: "online_data" holds
 * "CONFIGURATION", whose "REQUEST_CONFIGURATIONS" lists one entry per named call. After the read,
 * the login takes its values through IAuthConfig, while the request module looks its entries up by
 * name.
 */
#include "social/package/online_configuration.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::social {

// These keys are in camel case, unlike those of the enclosing configuration. The texts are the
// contract with the document, so a member can be renamed only if its text here stays the same.
REGISTER_TYPE(RequestConfiguration) {
    type.Field("requestName", &RequestConfiguration::requestName);
    type.Field("timeoutSeconds", &RequestConfiguration::timeoutSeconds);
    type.Field("timeBetweenRequestsSeconds", &RequestConfiguration::timeBetweenRequestsSeconds);
    type.Field("retryTimes", &RequestConfiguration::retryTimes);
    type.Field("retryDelayMs", &RequestConfiguration::retryDelayMs);
    type.Field("cacheResponse", &RequestConfiguration::cacheResponse);
}

REGISTER_TYPE(OnlineConfiguration) {
    type.Field("FORCE_OFFLINE", &OnlineConfiguration::FORCE_OFFLINE);
    type.Field("SERVER_SCHEME", &OnlineConfiguration::SERVER_SCHEME);
    type.Field("SERVER_SCHEME_DEV", &OnlineConfiguration::SERVER_SCHEME_DEV);
    type.Field("SERVER_HOST", &OnlineConfiguration::SERVER_HOST);
    type.Field("SERVER_HOST_DEV", &OnlineConfiguration::SERVER_HOST_DEV);
    type.Field("SERVER_PORT", &OnlineConfiguration::SERVER_PORT);
    type.Field("SERVER_PORT_DEV", &OnlineConfiguration::SERVER_PORT_DEV);
    type.Field("SERVER_KEY", &OnlineConfiguration::SERVER_KEY);
    type.Field("SERVER_KEY_DEV", &OnlineConfiguration::SERVER_KEY_DEV);
    type.Field("AUTH_RETRY_GLOBAL_DELAY_SECONDS",
               &OnlineConfiguration::AUTH_RETRY_GLOBAL_DELAY_SECONDS);
    type.Field("AUTH_TIMEOUT_SECONDS", &OnlineConfiguration::AUTH_TIMEOUT_SECONDS);
    type.Field("AUTH_RETRY_DELAY_MILLISECONDS",
               &OnlineConfiguration::AUTH_RETRY_DELAY_MILLISECONDS);
    type.Field("AUTH_RETRY_MAX_RETRIES", &OnlineConfiguration::AUTH_RETRY_MAX_RETRIES);
    type.Field("AUTH_SOCKET_TIMEOUT_SECONDS", &OnlineConfiguration::AUTH_SOCKET_TIMEOUT_SECONDS);
    // The socket's time-out is in seconds but its retry delay in milliseconds: the defaults are 8
    // s and 5000 ms, which is 5 s.
    type.Field("AUTH_SOCKET_RETRY_DELAY_MILLISECONDS",
               &OnlineConfiguration::AUTH_SOCKET_RETRY_DELAY_MILLISECONDS);
    type.Field("PROFILE_SYNC_PERIODICITY_DURATION",
               &OnlineConfiguration::PROFILE_SYNC_PERIODICITY_DURATION);
    type.Field("LEADERBOARD_FETCH_DELAY", &OnlineConfiguration::LEADERBOARD_FETCH_DELAY);
    type.Field("LEADERBOARD_SUBMIT_DELAY", &OnlineConfiguration::LEADERBOARD_SUBMIT_DELAY);
    type.Field("LEADERBOARD_SEND_DATA_IF_RATIO_EQUALS_ZERO",
               &OnlineConfiguration::LEADERBOARD_SEND_DATA_IF_RATIO_EQUALS_ZERO);
    type.Field("TOURNAMENT_START_HOUR", &OnlineConfiguration::TOURNAMENT_START_HOUR);
    type.Field("TOURNAMENT_START_MIN", &OnlineConfiguration::TOURNAMENT_START_MIN);
    // With the defaults, 7 steps of 24 hours make 168 hours, so a tournament started on Sunday at
    // 22:00 fills exactly one week.
    type.Field("TOURNAMENT_STEP_DURATION_HOURS",
               &OnlineConfiguration::TOURNAMENT_STEP_DURATION_HOURS);
    type.Field("TOURNAMENT_STEP_NUMBER", &OnlineConfiguration::TOURNAMENT_STEP_NUMBER);
    type.Field("TOURNAMENT_START_DAY", &OnlineConfiguration::TOURNAMENT_START_DAY);
    // An absent list and an empty one end the same way: each request falls back to the defaults
    // for its name.
    type.Field("REQUEST_CONFIGURATIONS", &OnlineConfiguration::REQUEST_CONFIGURATIONS);
    type.Field("ENABLE_ANALYTICS", &OnlineConfiguration::ENABLE_ANALYTICS);
}

REGISTER_TYPE(OnlineData) { type.Field("CONFIGURATION", &OnlineData::CONFIGURATION); }

REGISTER_TYPE(RemoteSettingsOnline) {
    type.Field("online_data", &RemoteSettingsOnline::online_data);
}

namespace {
// Returns a reference, so the empty text must be static: a local one would be gone by the time the
// caller read it.
const std::string& TextOrEmpty(const std::optional<std::string>& text) {
    static const std::string kEmpty;
    return text ? *text : kEmpty;
}
}  // namespace

// Each optional is tested before it is dereferenced, so the order of the conditions matters. A
// missing host and an empty one both fail. The port defaults to 0, so a document giving only host
// and key is not valid for the login.
bool OnlineConfiguration::IsAuthConfigValid() const {
    return SERVER_HOST && !SERVER_HOST->empty() && SERVER_KEY && !SERVER_KEY->empty() &&
           SERVER_PORT > 0;
}

// Never raises for a missing host; the caller gets an empty text, which is why validity is checked
// separately.
const std::string& OnlineConfiguration::HostName() const { return TextOrEmpty(SERVER_HOST); }
const std::string& OnlineConfiguration::ServerKey() const { return TextOrEmpty(SERVER_KEY); }

}  // namespace pellwick::social
