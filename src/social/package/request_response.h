#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <tsl/ordered_map.h>

namespace pellwick::social {

/// The outcome of a social call.
enum class ResponseStatus : int32_t { OK = 0, KO = 1 };

/// Why a call failed: the standard remote-procedure status codes from 1, and the package's own
/// NO_CONNECTION. A success carries 0, which has no name.
enum class RequestResponseCode : int32_t {
    NO_CONNECTION = -1,
    CANCELLED = 1,
    UNKNOWN = 2,
    INVALID_ARGUMENT = 3,
    DEADLINE_EXCEEDED = 4,
    NOT_FOUND = 5,
    ALREADY_EXISTS = 6,
    PERMISSION_DENIED = 7,
    RESOURCE_EXHAUSTED = 8,
    FAILED_PRECONDITION = 9,
    ABORTED = 10,
    OUT_OF_RANGE = 11,
    UNIMPLEMENTED = 12,
    INTERNAL = 13,
    UNAVAILABLE = 14,
    DATA_LOSS = 15,
    UNAUTHENTICATED = 16,
};

/// The base of every named call's answer; its fields are also the keys of the server's JSON.
/// A new response is a failure, so an answer counts as a success only when it says "status" 0.
struct RequestResponse {
    virtual ~RequestResponse() = default;

    ResponseStatus status = ResponseStatus::KO;
    RequestResponseCode code = static_cast<RequestResponseCode>(0);
    std::optional<std::string> message;
    std::optional<std::string> details;
    std::optional<tsl::ordered_map<std::string, std::string>> parameters;
};

/// "OK" or "KO".
std::string StatusName(ResponseStatus status);
/// The code's name, or its decimal number when it has none ("0" for a success).
std::string CodeName(RequestResponseCode code);

class RequestResponseHelper {
public:
    /// A failure that comes from the connection rather than from the server's answer.
    static bool IsConnectionError(const RequestResponse& response);
};

class RequestResponseExtension {
public:
    /// Fills a failed response from the error a call raised: the server's code, message, details
    /// and parameters where the error's text carries a response, else UNKNOWN (or the client's
    /// status code) and the error's text.
    static void FromException(RequestResponse& response, std::exception_ptr error);
    /// The text of the error a call raised: its `what()`, or "unknown error" for a throw that is
    /// not a `std::exception`.
    static std::string ErrorText(std::exception_ptr error);
};

}  // namespace pellwick::social
