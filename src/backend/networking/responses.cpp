/*
 * Gives the statuses and errors of a first-version answer their text and JSON forms, and registers
 * both types for reflection. The `ZemApiResponse` template builds its own text from `StatusName`
 * and `ErrorsString`, which in turn uses `ZemApiError::ToString` for each line.
 */
#include "backend/networking/responses.h"

namespace pellwick::backend::responses {

std::string StatusName(ResponseStatus status) {
    switch (status) {
        case ResponseStatus::UNDEFINED: return "UNDEFINED";
        case ResponseStatus::RELOAD: return "RELOAD";
        case ResponseStatus::SUCCESS: return "SUCCESS";
        case ResponseStatus::RETRY: return "RETRY";
        case ResponseStatus::CANCELLED: return "CANCELLED";
        case ResponseStatus::AUTH_REQUIRED: return "AUTH_REQUIRED";
        case ResponseStatus::ID_REQUIRED: return "ID_REQUIRED";
    }
    // Reached for a number the enumeration lacks, which the cast in `Status()` lets through: 9
    // gives "9".
    return std::to_string(int32_t(status));
}

std::string ZemApiError::ToString() const {
    std::string out = "[ZemApiError] code: " + std::to_string(code) +
                      ", httpStatus: " + std::to_string(httpStatus) + ", message: " + message;
    // An error read from an answer has no route, so its text ends after the message.
    if (!_route.empty()) out += " | " + _route;
    return out;
}

std::string ErrorsString(const std::optional<std::vector<ZemApiError>>& errors) {
    if (!errors || errors->empty()) return {};
    std::string out = ", errors:\n";
    for (const ZemApiError& error : *errors) out += error.ToString() + "\n";
    return out;
}

// A missing list and an empty one both give no text rather than "[]". One error with route "/a"
// and message "X" gives [{"message":"X","route":"/a"}]; its codes are left out.
std::optional<std::string> JsonErrorString(const std::optional<std::vector<ZemApiError>>& errors) {
    if (!errors || errors->empty()) return std::nullopt;
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const ZemApiError& error : *errors) {
        engine::JsonValue entry = engine::JsonValue::MakeObject();
        entry.Set("message", error.Message());
        entry.Set("route", error.Route());
        list.Push(std::move(entry));
    }
    return list.Write();
}

// A new status has to be added both here and in `StatusName`, as neither list is derived from the
// other.
REGISTER_TYPE(ResponseStatus) {
    type.FullName("Pellwick.Networking.Responses.ResponseStatus")
        .Value("UNDEFINED", ResponseStatus::UNDEFINED)
        .Value("RELOAD", ResponseStatus::RELOAD)
        .Value("SUCCESS", ResponseStatus::SUCCESS)
        .Value("RETRY", ResponseStatus::RETRY)
        .Value("CANCELLED", ResponseStatus::CANCELLED)
        .Value("AUTH_REQUIRED", ResponseStatus::AUTH_REQUIRED)
        .Value("ID_REQUIRED", ResponseStatus::ID_REQUIRED);
}

// `_route` is not registered, which keeps it out of the wire form.
REGISTER_TYPE(ZemApiError) {
    type.FullName("Pellwick.Networking.Responses.ZemApiError")
        .Field("code", &ZemApiError::code)
        .Field("httpStatus", &ZemApiError::httpStatus)
        .Field("message", &ZemApiError::message)
        .Field("text", &ZemApiError::text)
        .Field("type", &ZemApiError::type);
}

}  // namespace pellwick::backend::responses
