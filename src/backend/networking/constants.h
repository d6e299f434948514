#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellwick::backend::networking {

/// The texts of the REST client package.
struct Constants {
    static constexpr std::string_view REQUEST_TIMEOUT_MESSAGE_KW = "request timeout";
    static constexpr std::string_view UNHANDLED_ERROR_MESSAGE = "API_CLIENT_UNHANDLED_ERROR";
    static constexpr std::string_view TOKEN_NOT_FOUND_ERROR_MESSAGE = "TOKEN_NOT_FOUND";
    static constexpr std::string_view AUTH_ID_NOT_FOUND_ERROR_MESSAGE = "AUTH_ID_NOT_FOUND";
    static constexpr std::string_view TIMESTAMP_REQUEST_ERROR_MESSAGE = "TIMESTAMP_REQUEST_FAILED";
    static constexpr std::string_view REQUEST_DISPOSED_ERROR_MESSAGE = "REQUEST_WAS_DISPOSED";
    static constexpr std::string_view REQUEST_TIMEOUT_ERROR_MESSAGE = "REQUEST_TIMEOUT";
    static constexpr std::string_view DEFAULT_CONNECTION_ERROR_MESSAGE = "DEFAULT_CONNECTION_ERROR";
    static constexpr std::string_view DEFAULT_DATA_PROCESSING_ERROR_MESSAGE =
        "DEFAULT_DATA_PROCESSING_ERROR";
    static constexpr std::string_view RESPONSE_PARSE_ERROR_MESSAGE = "RESPONSE_PARSE_ERROR";
    static constexpr std::string_view FAILURE_RESULT_BUT_NO_ERRORS_MESSAGE =
        "FAILURE_RESULT_BUT_NO_ERRORS";
    static constexpr std::string_view PLAYER_AUTH_TOKEN_DATA_CACHE_KEY = "PellwickAuthToken";
    static constexpr std::string_view MEMBER_AUTH_TOKEN_DATA_CACHE_KEY = "MemberAuthToken";
};

/// The package's version text; nothing reads it.
struct ZemapiclientVersion {
    static constexpr std::string_view Version = "3.3.0-preview-send-request-refactoring.3";
};

/// The authentication of a first-version request.
enum class AuthType : int32_t {
    PUBLIC = 0,
    PLAYER = 1,
    SIGNED = 2,
    ADMIN = 3,
    APP_ADMIN = 4,
    ORG_ADMIN = 5,
};

/// The URL segment of an authentication ("public", "app-admin"); throws std::out_of_range
/// naming "authType" for a value outside the enumeration.
std::string_view ToStringForUrl(AuthType authType);
/// The number of members of AuthType.
constexpr int32_t GetEnumCount() { return 6; }

/// What request analytics a client sends.
enum class AnalyticsLevels : int32_t { None = 0, Sending = 1, Success = 2, Failure = 4, All = 7 };

constexpr bool HasFlagNonAlloc(AnalyticsLevels level, AnalyticsLevels flag) {
    return (int32_t(level) & int32_t(flag)) == int32_t(flag);
}

/// Hides the values of "token" and "aliasSignature" fields (JSON members and form fields) in a
/// text meant for a log.
std::string MaskTokens(std::string_view text);

}  // namespace pellwick::backend::networking
