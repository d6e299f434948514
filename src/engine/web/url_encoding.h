#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Percent-encodes UTF-8 text for a part of an address: every byte but letters, digits and
/// "-._~" becomes %XX (upper-case hexadecimal), a blank included.
std::string EscapeUrl(std::string_view text);
/// Undoes percent-encoding; with `plusIsSpace` (form bodies) "+" also stands for a blank. A "%"
/// that is not followed by two hexadecimal digits stays as it is.
std::string UnescapeUrl(std::string_view text, bool plusIsSpace = false);

/// Appends "key=value" to a form body, "&"-separated: letters, digits and "*-._" stay, a blank
/// becomes "+", every other byte %XX.
void AppendFormField(std::string& body, std::string_view key, std::string_view value);
/// Appends "key=value" to an address's query, with "?" before the first pair and "&" between.
void AppendQueryField(std::string& url, std::string_view key, std::string_view value);

/// A form body (application/x-www-form-urlencoded) of (key, value) pairs, in their order.
template <class Fields>
std::string EncodeForm(const Fields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) AppendFormField(body, key, value);
    return body;
}

/// `url` with the (key, value) pairs added to its query, in their order.
template <class Fields>
std::string WithQuery(std::string url, const Fields& fields) {
    for (const auto& [key, value] : fields) AppendQueryField(url, key, value);
    return url;
}

}  // namespace engine
