/*
 * Names the response types for reading and writing, and turns exceptions into responses the game
 * can act on. FromException picks the error that matters, reads its text as a response when it is
 * JSON, and fills in a code from the kind of error when the text gave none. IsConnectionError then
 * sorts the result by that code, while StatusName and CodeName use the names registered here for
 * text.
 */
#include "social/package/request_response.h"

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "platform/game_server/game_server_client.h"

namespace pellwick::social {

REGISTER_TYPE(ResponseStatus) {
    type.Value("OK", ResponseStatus::OK);
    type.Value("KO", ResponseStatus::KO);
}

// All names but NO_CONNECTION are gRPC status names. FromException casts the client's status
// number straight to this enum, so the enum's values must agree with the numbers the client
// reports.
REGISTER_TYPE(RequestResponseCode) {
    type.Value("NO_CONNECTION", RequestResponseCode::NO_CONNECTION);
    type.Value("CANCELLED", RequestResponseCode::CANCELLED);
    type.Value("UNKNOWN", RequestResponseCode::UNKNOWN);
    type.Value("INVALID_ARGUMENT", RequestResponseCode::INVALID_ARGUMENT);
    type.Value("DEADLINE_EXCEEDED", RequestResponseCode::DEADLINE_EXCEEDED);
    type.Value("NOT_FOUND", RequestResponseCode::NOT_FOUND);
    type.Value("ALREADY_EXISTS", RequestResponseCode::ALREADY_EXISTS);
    type.Value("PERMISSION_DENIED", RequestResponseCode::PERMISSION_DENIED);
    type.Value("RESOURCE_EXHAUSTED", RequestResponseCode::RESOURCE_EXHAUSTED);
    type.Value("FAILED_PRECONDITION", RequestResponseCode::FAILED_PRECONDITION);
    type.Value("ABORTED", RequestResponseCode::ABORTED);
    type.Value("OUT_OF_RANGE", RequestResponseCode::OUT_OF_RANGE);
    type.Value("UNIMPLEMENTED", RequestResponseCode::UNIMPLEMENTED);
    type.Value("INTERNAL", RequestResponseCode::INTERNAL);
    type.Value("UNAVAILABLE", RequestResponseCode::UNAVAILABLE);
    type.Value("DATA_LOSS", RequestResponseCode::DATA_LOSS);
    type.Value("UNAUTHENTICATED", RequestResponseCode::UNAUTHENTICATED);
}

REGISTER_TYPE(RequestResponse) {
    type.Field("status", &RequestResponse::status);
    type.Field("code", &RequestResponse::code);
    type.Field("message", &RequestResponse::message);
    type.Field("details", &RequestResponse::details);
    type.Field("parameters", &RequestResponse::parameters);
}

namespace {

std::string EnumText(const engine::TypeInfo& type, int64_t value) {
    for (const auto& named : type.EnumValues()) {
        if (named.value == value) return named.name;
    }
    // Reached for a number without a registered name, which the cast in FromException can produce;
    // the text is then the number itself.
    return std::to_string(value);
}

/// A text read as a response, or none when it is not one.
std::optional<RequestResponse> ReadResponse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        const engine::JsonValue json = engine::JsonValue::Parse(*text);
        // Valid JSON need not be an object: the text 12 parses but is no response, so the caller
        // keeps it as a plain message.
        if (!json.IsObject()) return std::nullopt;
        RequestResponse response;
        engine::ReadRecord(json, engine::TypeOf<RequestResponse>(), &response);
        return response;
    } catch (const engine::JsonError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string StatusName(ResponseStatus status) {
    return EnumText(engine::TypeOf<ResponseStatus>(), static_cast<int64_t>(status));
}

std::string CodeName(RequestResponseCode code) {
    return EnumText(engine::TypeOf<RequestResponseCode>(), static_cast<int64_t>(code));
}

// The status decides first: an OK response is never a connection error, whatever its code.
// CANCELLED counts, so a call stopped by the request module's time-out does too; DEADLINE_EXCEEDED
// does not.
bool RequestResponseHelper::IsConnectionError(const RequestResponse& response) {
    if (response.status != ResponseStatus::KO) return false;
    switch (response.code) {
        case RequestResponseCode::NO_CONNECTION:
        case RequestResponseCode::CANCELLED:
        case RequestResponseCode::ABORTED:
        case RequestResponseCode::UNAVAILABLE:
            return true;
        default:
            return false;
    }
}

// An exception_ptr can only be inspected by throwing it again. The error must not be null, as
// there is no test for it here.
std::string RequestResponseExtension::ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

// Overwrites status, code and message in every case, but details and parameters only when the
// error text reads as a response.
void RequestResponseExtension::FromException(RequestResponse& response, std::exception_ptr error) {
    response.status = ResponseStatus::KO;
    response.code = RequestResponseCode::UNKNOWN;
    std::string text = "Unknown error";
    std::optional<long> apiStatus;  // set when the cause is the client's API error
    bool unreached = false;         // no answer came: the server could not be reached
    // At most one handler runs, so apiStatus and unreached are never both set. An exception
    // outside std::exception leaves the text at "Unknown error".
    const auto take = [&](std::exception_ptr cause) {
        try {
            std::rethrow_exception(cause);
        } catch (const platform::gameserver::ApiError& failure) {
            text = failure.what();
            apiStatus = failure.StatusCode();
        } catch (const platform::gameserver::TransportError& failure) {
            text = failure.what();
            unreached = true;
        } catch (const std::exception& failure) {
            text = failure.what();
        } catch (...) {
        }
    };
    try {
        // Rethrowing a null exception_ptr is undefined, hence the test; without an error the
        // default text becomes the message.
        if (error) std::rethrow_exception(error);
    } catch (const std::nested_exception& outer) {
        // The cause is the inner error when there is one.
        take(outer.nested_ptr() ? outer.nested_ptr() : error);
    } catch (...) {
        take(error);
    }
    // The server's error may be wrapped twice. If the message is itself a JSON object whose
    // message is "Room full", that inner text is used with the outer code. If it is plainly "Room
    // full", it is taken as it is and the code stays UNKNOWN for the steps below.
    if (const auto outer = ReadResponse(text)) {
        if (const auto inner = ReadResponse(outer->message)) {
            response.code = outer->code;
            response.message = inner->message;
        } else {
            response.message = outer->message;
        }
        response.details = outer->details;
        response.parameters = outer->parameters;
    } else {
        response.message = text;
    }
    // A code read from the text is more specific and wins; the API status only replaces UNKNOWN.
    if (apiStatus && response.code == RequestResponseCode::UNKNOWN)
        response.code = static_cast<RequestResponseCode>(*apiStatus);
    // Makes an unreachable server count as a connection error in IsConnectionError.
    if (unreached && response.code == RequestResponseCode::UNKNOWN)
        response.code = RequestResponseCode::UNAVAILABLE;
}

}  // namespace pellwick::social
