#include "localserver/http_message.h"

namespace localserver {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> Request::Header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return std::nullopt;
}

std::optional<std::string> Request::QueryValue(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::string Request::Path() const {
    std::string path;
    for (const auto& segment : segments) path += "/" + segment;
    return path.empty() ? "/" : path;
}

Response Response::Json(int status, std::string body) {
    return Response{status, "application/json", std::move(body), {}};
}

Response Response::Text(int status, std::string body) {
    return Response{status, "text/plain; charset=utf-8", std::move(body), {}};
}

std::optional<std::string> PercentDecode(std::string_view text) { return Decode(text, false); }

std::optional<Fields> DecodeForm(std::string_view text) {
    Fields fields;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            auto key = Decode(pair.substr(0, equals), true);
            auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                          : Decode(pair.substr(equals + 1), true);
            if (!key || !value) return std::nullopt;
            fields.emplace_back(std::move(*key), std::move(*value));
        }
        start = end + 1;
    }
    return fields;
}

void SplitTarget(Request& request) {
    const std::string_view target = request.target;
    const size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    request.segments.clear();
    request.safePath = true;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view raw = path.substr(start, end - start);
        if (!raw.empty()) {
            auto decoded = PercentDecode(raw);
            if (!decoded || *decoded == "." || *decoded == ".." ||
                decoded->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
                request.safePath = false;
            }
            request.segments.push_back(decoded ? std::move(*decoded) : std::string(raw));
        }
        start = end + 1;
    }
    request.query.clear();
    if (question != std::string_view::npos) {
        auto fields = DecodeForm(target.substr(question + 1));
        if (fields) request.query = std::move(*fields);
    }
}

}  // namespace localserver
