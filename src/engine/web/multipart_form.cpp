#include "engine/web/multipart_form.h"

#include <array>

namespace engine {
namespace {

struct StatusText {
    long code;
    const char* phrase;
    const char* name;
};

constexpr std::array<StatusText, 30> kStatuses{{
    {100, "Continue", "Continue"},
    {200, "OK", "OK"},
    {201, "Created", "Created"},
    {202, "Accepted", "Accepted"},
    {204, "No Content", "NoContent"},
    {301, "Moved Permanently", "MovedPermanently"},
    {302, "Found", "Found"},
    {304, "Not Modified", "NotModified"},
    {400, "Bad Request", "BadRequest"},
    {401, "Unauthorized", "Unauthorized"},
    {403, "Forbidden", "Forbidden"},
    {404, "Not Found", "NotFound"},
    {405, "Method Not Allowed", "MethodNotAllowed"},
    {408, "Request Timeout", "RequestTimeout"},
    {409, "Conflict", "Conflict"},
    {410, "Gone", "Gone"},
    {413, "Payload Too Large", "RequestEntityTooLarge"},
    {415, "Unsupported Media Type", "UnsupportedMediaType"},
    {422, "Unprocessable Entity", "UnprocessableEntity"},
    {426, "Upgrade Required", "UpgradeRequired"},
    {429, "Too Many Requests", "TooManyRequests"},
    {500, "Internal Server Error", "InternalServerError"},
    {501, "Not Implemented", "NotImplemented"},
    {502, "Bad Gateway", "BadGateway"},
    {503, "Service Unavailable", "ServiceUnavailable"},
    {504, "Gateway Timeout", "GatewayTimeout"},
    {505, "HTTP Version Not Supported", "HttpVersionNotSupported"},
    {206, "Partial Content", "PartialContent"},
    {307, "Temporary Redirect", "TemporaryRedirect"},
    {308, "Permanent Redirect", "PermanentRedirect"},
}};

const StatusText* Find(long status) {
    for (const StatusText& text : kStatuses) {
        if (text.code == status) return &text;
    }
    return nullptr;
}

}  // namespace

void MultipartForm::Add(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
}

std::string MultipartForm::Boundary() const {
    std::string boundary = "qvform";
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = boundary + std::to_string(attempt);
        bool clash = false;
        for (const auto& [name, value] : _fields)
            clash = clash || value.find(candidate) != std::string::npos;
        if (!clash) return candidate;
    }
}

std::string MultipartForm::Body() const {
    const std::string boundary = Boundary();
    std::string body;
    for (const auto& [name, value] : _fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n";
        body += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
        body += value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

std::string MultipartForm::ContentType() const {
    return "multipart/form-data; boundary=" + Boundary();
}

std::vector<std::pair<std::string, std::string>> MultipartForm::Parse(
    std::string_view body, std::string_view contentType) {
    std::vector<std::pair<std::string, std::string>> fields;
    const size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) return {};
    std::string boundary(contentType.substr(at + 9));
    if (boundary.size() >= 2 && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    size_t position = body.find(delimiter);
    while (position != std::string_view::npos) {
        position += delimiter.size();
        if (body.substr(position, 2) == "--") return fields;
        if (body.substr(position, 2) != "\r\n") return {};
        position += 2;
        const size_t headersEnd = body.find("\r\n\r\n", position);
        if (headersEnd == std::string_view::npos) return {};
        const std::string_view headers = body.substr(position, headersEnd - position);
        const size_t nameAt = headers.find("name=\"");
        if (nameAt == std::string_view::npos) return {};
        const size_t nameEnd = headers.find('"', nameAt + 6);
        if (nameEnd == std::string_view::npos) return {};
        const size_t valueStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, valueStart);
        if (next == std::string_view::npos) return {};
        fields.emplace_back(std::string(headers.substr(nameAt + 6, nameEnd - nameAt - 6)),
                            std::string(body.substr(valueStart, next - valueStart)));
        position = next + 2;
    }
    return {};
}

std::string HttpReasonPhrase(long status) {
    const StatusText* text = Find(status);
    return text ? text->phrase : "";
}

std::string HttpStatusName(long status) {
    const StatusText* text = Find(status);
    return text ? text->name : std::to_string(status);
}

}  // namespace engine
