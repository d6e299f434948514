#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellwick::social {

/// The settings of one named remote call, as the "online_data" document lists them.
struct RequestConfiguration {
    RequestConfiguration() = default;
    /// The defaults for a name the document does not list.
    explicit RequestConfiguration(std::string name) : requestName(std::move(name)) {}

    /// Whether the entry names a call.
    bool IsValid() const { return requestName.has_value() && !requestName->empty(); }

    std::optional<std::string> requestName;
    /// Seconds one call may take; below 1, no limit.
    int32_t timeoutSeconds = 12;
    /// Least seconds between two calls through one request object; applied only to an entry of
    /// the document, and only above 0.
    int32_t timeBetweenRequestsSeconds = 1;
    int32_t retryTimes = 3;
    int32_t retryDelayMs = 500;
    /// Keeps the last success on the device and answers it when a later call fails.
    bool cacheResponse = false;
};

/// What every module's settings derive from.
class IModuleConfig {
public:
    virtual ~IModuleConfig() = default;
};

/// The game server's address and the login's time-outs and retries.
class IAuthConfig : public virtual IModuleConfig {
public:
    virtual const std::string& Scheme() const = 0;
    virtual const std::string& HostName() const = 0;
    virtual int32_t Port() const = 0;
    virtual const std::string& ServerKey() const = 0;
    virtual int32_t AuthRetryGlobalDelaySeconds() const = 0;
    virtual int32_t AuthTimeoutSeconds() const = 0;
    virtual int32_t AuthRetryDelayMilliSeconds() const = 0;
    virtual int32_t AuthRetryMaxRetries() const = 0;
    virtual int32_t SocketTimeoutSeconds() const = 0;
    virtual int32_t SocketRetryDelayMilliSeconds() const = 0;
};

class IProfileConfig : public virtual IModuleConfig {
public:
    virtual int32_t ProfileSyncPeriodicityDuration() const = 0;
};

/// The leaderboard throttles and the weekly tournament's schedule.
class ILeaderboardConfig : public virtual IModuleConfig {
public:
    virtual int32_t LeaderboardFetchDelay() const = 0;
    virtual int32_t LeaderboardSubmitDelay() const = 0;
    virtual bool LeaderboardSendDataIfRatioZero() const = 0;
    virtual int32_t TournamentStartHour() const = 0;
    virtual int32_t TournamentStartMin() const = 0;
    virtual int32_t TournamentStepDurationHours() const = 0;
    virtual int32_t TournamentStepNumber() const = 0;
    virtual const std::string& TournamentStartDay() const = 0;
};

class IRequestConfiguration : public virtual IModuleConfig {
public:
    /// None when the document lists no call.
    virtual const std::optional<std::vector<RequestConfiguration>>& requestConfigurations()
        const = 0;
};

/// The game server's configuration: the "CONFIGURATION" object of the remote "online_data"
/// document, whose keys are these fields. A key the document lacks keeps its default.
class OnlineConfiguration : public IAuthConfig,
                            public IProfileConfig,
                            public ILeaderboardConfig,
                            public IRequestConfiguration {
public:
    /// True when the host and the key are given and the port is above 0.
    bool IsAuthConfigValid() const;
    /// This configuration when it is valid for the login, else none.
    const IAuthConfig* AuthConfig() const { return IsAuthConfigValid() ? this : nullptr; }
    const IProfileConfig* ProfileConfig() const { return this; }
    const ILeaderboardConfig* LeaderboardConfig() const { return this; }
    const IRequestConfiguration* RequestConfiguration() const { return this; }

    bool ForceOffline() const { return FORCE_OFFLINE; }
    bool EnableAnalytics() const { return ENABLE_ANALYTICS; }

    const std::string& Scheme() const override { return SERVER_SCHEME; }
    const std::string& HostName() const override;
    int32_t Port() const override { return SERVER_PORT; }
    const std::string& ServerKey() const override;
    int32_t AuthRetryGlobalDelaySeconds() const override { return AUTH_RETRY_GLOBAL_DELAY_SECONDS; }
    int32_t AuthTimeoutSeconds() const override { return AUTH_TIMEOUT_SECONDS; }
    int32_t AuthRetryDelayMilliSeconds() const override { return AUTH_RETRY_DELAY_MILLISECONDS; }
    int32_t AuthRetryMaxRetries() const override { return AUTH_RETRY_MAX_RETRIES; }
    int32_t SocketTimeoutSeconds() const override { return AUTH_SOCKET_TIMEOUT_SECONDS; }
    int32_t SocketRetryDelayMilliSeconds() const override {
        return AUTH_SOCKET_RETRY_DELAY_MILLISECONDS;
    }
    int32_t ProfileSyncPeriodicityDuration() const override {
        return PROFILE_SYNC_PERIODICITY_DURATION;
    }
    int32_t LeaderboardFetchDelay() const override { return LEADERBOARD_FETCH_DELAY; }
    int32_t LeaderboardSubmitDelay() const override { return LEADERBOARD_SUBMIT_DELAY; }
    bool LeaderboardSendDataIfRatioZero() const override {
        return LEADERBOARD_SEND_DATA_IF_RATIO_EQUALS_ZERO;
    }
    int32_t TournamentStartHour() const override { return TOURNAMENT_START_HOUR; }
    int32_t TournamentStartMin() const override { return TOURNAMENT_START_MIN; }
    int32_t TournamentStepDurationHours() const override { return TOURNAMENT_STEP_DURATION_HOURS; }
    int32_t TournamentStepNumber() const override { return TOURNAMENT_STEP_NUMBER; }
    const std::string& TournamentStartDay() const override { return TOURNAMENT_START_DAY; }
    const std::optional<std::vector<social::RequestConfiguration>>& requestConfigurations()
        const override {
        return REQUEST_CONFIGURATIONS;
    }

    bool FORCE_OFFLINE = false;
    std::string SERVER_SCHEME = "https";
    std::string SERVER_SCHEME_DEV = "https";
    std::optional<std::string> SERVER_HOST;
    std::optional<std::string> SERVER_HOST_DEV;
    int32_t SERVER_PORT = 0;
    int32_t SERVER_PORT_DEV = 0;
    std::optional<std::string> SERVER_KEY;
    std::optional<std::string> SERVER_KEY_DEV;
    int32_t AUTH_RETRY_GLOBAL_DELAY_SECONDS = 30;
    int32_t AUTH_TIMEOUT_SECONDS = 5;
    int32_t AUTH_RETRY_DELAY_MILLISECONDS = 500;
    int32_t AUTH_RETRY_MAX_RETRIES = 3;
    int32_t AUTH_SOCKET_TIMEOUT_SECONDS = 8;
    int32_t AUTH_SOCKET_RETRY_DELAY_MILLISECONDS = 5000;
    int32_t PROFILE_SYNC_PERIODICITY_DURATION = 600;
    int32_t LEADERBOARD_FETCH_DELAY = 60;
    int32_t LEADERBOARD_SUBMIT_DELAY = 30;
    bool LEADERBOARD_SEND_DATA_IF_RATIO_EQUALS_ZERO = true;
    int32_t TOURNAMENT_START_HOUR = 22;
    int32_t TOURNAMENT_START_MIN = 0;
    int32_t TOURNAMENT_STEP_DURATION_HOURS = 24;
    int32_t TOURNAMENT_STEP_NUMBER = 7;
    std::string TOURNAMENT_START_DAY = "Sunday";
    std::optional<std::vector<social::RequestConfiguration>> REQUEST_CONFIGURATIONS;
    bool ENABLE_ANALYTICS = true;
};

/// The "online_data" section of the remote settings.
struct OnlineData {
    OnlineConfiguration CONFIGURATION;
};

/// The record the remote settings are read into.
struct RemoteSettingsOnline {
    OnlineData online_data;
};

/// The package's version text; nothing reads it.
struct SocialVersion {
    static constexpr const char* Version = "1.7.0-preview-friend-module.3";
};

}  // namespace pellwick::social
