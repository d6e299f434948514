#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::backend::responses {

/// The status of a first-version answer; the back end sends the same numbers.
enum class ResponseStatus : int32_t {
    UNDEFINED = -1,
    RELOAD = 0,
    SUCCESS = 1,
    RETRY = 2,
    CANCELLED = 3,
    AUTH_REQUIRED = 4,
    ID_REQUIRED = 5,
};

/// The member name of a status ("RETRY"), or its number for one outside the enumeration.
std::string StatusName(ResponseStatus status);

/// One error of a first-version answer, from the server or made by the client.
class ZemApiError {
public:
    ZemApiError() = default;
    ZemApiError(std::string route, std::string message)
        : message(std::move(message)), _route(std::move(route)) {}

    int32_t Code() const { return code; }
    int32_t HttpStatus() const { return httpStatus; }
    const std::string& Message() const { return message; }
    const std::string& Text() const { return text; }
    const std::string& Type() const { return type; }
    /// The route of the request that failed; only on errors the client made itself.
    const std::string& Route() const { return _route; }

    /// "[ZemApiError] code: C, httpStatus: H, message: M | ROUTE".
    std::string ToString() const;

    int32_t code = 0;
    int32_t httpStatus = 0;
    std::string message;
    std::string text;
    std::string type;

private:
    REFLECT(ZemApiError);
    std::string _route;  // not part of the wire form
};

/// The errors' lines for a response's text form: "" or ", errors:\n" and one line per error.
std::string ErrorsString(const std::optional<std::vector<ZemApiError>>& errors);
/// The errors as a compact JSON array of {"message","route"} objects, or none without errors.
/// An error from the server has no route; it is written as "".
std::optional<std::string> JsonErrorString(const std::optional<std::vector<ZemApiError>>& errors);

namespace detail {
template <class T>
std::string DataText(const std::optional<T>& data) {
    if (!data) return {};
    if constexpr (requires(const T& value) { value.ToString(); }) {
        return data->ToString();
    } else {
        return {};
    }
}
}  // namespace detail

/// A first-version answer: a status, the data and the errors. It is the wire form of the back
/// end's answers and the form in which the client reports its own failures.
template <class T>
class ZemApiResponse {
public:
    /// Status `UNDEFINED`, no data, no errors.
    ZemApiResponse() = default;
    /// Status `SUCCESS` with the data.
    explicit ZemApiResponse(T value) : status(int32_t(ResponseStatus::SUCCESS)), data(std::move(value)) {}

    /// The canned responses of this data type, made once each; their status never changes and
    /// each failure that hands one out rewrites its errors.
    static ZemApiResponse& AuthRequiredResponse() { return Canned(ResponseStatus::AUTH_REQUIRED); }
    static ZemApiResponse& IdRequiredResponse() { return Canned(ResponseStatus::ID_REQUIRED); }
    static ZemApiResponse& CancelledResponse() { return Canned(ResponseStatus::CANCELLED); }
    static ZemApiResponse& ReloadResponse() { return Canned(ResponseStatus::RELOAD); }
    static ZemApiResponse& RetryResponse() { return Canned(ResponseStatus::RETRY); }
    /// A new response with status `RELOAD` holding the errors.
    static ZemApiResponse ErrorResponse(std::vector<ZemApiError> errors) {
        ZemApiResponse made(ResponseStatus::RELOAD);
        made.errors = std::move(errors);
        return made;
    }

    ResponseStatus Status() const { return ResponseStatus(status); }
    const std::optional<T>& Data() const { return data; }
    const std::optional<std::vector<ZemApiError>>& Errors() const { return errors; }

    /// Adds one error after the others, or in place of them when `overwrite` is set.
    ZemApiResponse& WithError(ZemApiError error, bool overwrite = false) {
        if (errors && !overwrite) {
            errors->push_back(std::move(error));
        } else {
            errors = std::vector<ZemApiError>{std::move(error)};
        }
        return *this;
    }
    /// Adds errors after the others, or stores them in place of the others when `overwrite` is
    /// set (none then clears the list); appending none leaves the list as it is.
    ZemApiResponse& WithErrors(std::optional<std::vector<ZemApiError>> added, bool overwrite = false) {
        if (errors && !overwrite) {
            if (added) errors->insert(errors->end(), added->begin(), added->end());
        } else {
            errors = std::move(added);
        }
        return *this;
    }
    ZemApiResponse& WithErrorMessage(std::string route, std::string message, bool overwrite = false) {
        return WithError(ZemApiError(std::move(route), std::move(message)), overwrite);
    }

    /// "[ZemApiResponse] status: RETRY (2)", the data's text and the errors' lines.
    std::string ToString() const {
        std::string out = "[ZemApiResponse] status: " + StatusName(Status()) + " (" +
                          std::to_string(status) + ")";
        const std::string dataText = detail::DataText(data);
        if (!dataText.empty()) out += ", data: " + dataText;
        return out + ErrorsString(errors);
    }
    std::string GetErrorsString() const { return ErrorsString(errors); }
    std::optional<std::string> GetJsonErrorString() const { return JsonErrorString(errors); }

    /// Reads an answer's text; throws engine::JsonError for a malformed one. None for an empty
    /// text.
    static std::optional<ZemApiResponse> Parse(std::string_view text, std::string_view source) {
        EnsureRegistered();
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
        return engine::FromJson<ZemApiResponse>(text, source);
    }

    int32_t status = int32_t(ResponseStatus::UNDEFINED);
    std::optional<T> data;
    std::optional<std::vector<ZemApiError>> errors;

private:
    explicit ZemApiResponse(ResponseStatus made) : status(int32_t(made)) {}

    static ZemApiResponse& Canned(ResponseStatus which) {
        static ZemApiResponse cannedResponses[] = {
            ZemApiResponse(ResponseStatus::AUTH_REQUIRED), ZemApiResponse(ResponseStatus::ID_REQUIRED),
            ZemApiResponse(ResponseStatus::CANCELLED), ZemApiResponse(ResponseStatus::RELOAD),
            ZemApiResponse(ResponseStatus::RETRY)};
        switch (which) {
            case ResponseStatus::AUTH_REQUIRED: return cannedResponses[0];
            case ResponseStatus::ID_REQUIRED: return cannedResponses[1];
            case ResponseStatus::CANCELLED: return cannedResponses[2];
            case ResponseStatus::RELOAD: return cannedResponses[3];
            default: return cannedResponses[4];
        }
    }

    static void Fill(engine::TypeBuilder<ZemApiResponse>& type) {
        type.FullName("Pellwick.Networking.Responses.ZemApiResponse<" +
                      engine::TypeOf<T>().FullName() + ">")
            .Field("status", &ZemApiResponse::status)
            .Field("data", &ZemApiResponse::data)
            .Field("errors", &ZemApiResponse::errors);
    }
    /// Each data type's response record registers itself the first time one is read.
    static void EnsureRegistered() {
        static const engine::detail::AutoRegister<ZemApiResponse> registration(&Fill);
    }
};

}  // namespace pellwick::backend::responses
