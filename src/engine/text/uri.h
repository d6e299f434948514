#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The parts of an absolute URI (RFC 3986): `scheme:[//authority]path[?query][#fragment]`. The
/// scheme is in lower case; the other parts are as written, still percent-encoded.
struct UriParts {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;
    std::string query;
    std::string fragment;
    bool hasQuery = false;
};

/// Splits an absolute URI; none for a text that is not one (no scheme, a scheme of other than
/// letters, digits, "+", "-" and ".", a space, a control character, or an authority whose port
/// is not a number).
std::optional<UriParts> ParseAbsoluteUri(std::string_view text);

/// Reads a percent-encoded text: "%" with two hex digits is a byte; none when a "%" is not
/// followed by two hex digits or the bytes are not UTF-8.
std::optional<std::string> PercentDecode(std::string_view text);

/// Reads form data: "+" is a space and "%" with two hex digits a byte; none when a "%" is not
/// followed by two hex digits or the bytes are not UTF-8.
std::optional<std::string> FormDecode(std::string_view text);

/// Percent-encodes every byte that may not stand as it is in a URI: unreserved characters and
/// `keep` stay, everything else becomes "%" and two upper-case hex digits.
std::string PercentEncode(std::string_view text, std::string_view keep = {});

}  // namespace engine
