/*
 * Turns authentication types into URL segments and masks secret fields in text bound for a log.
 * The two functions are independent and share no state.
 */
#include "backend/networking/constants.h"

#include <stdexcept>
#include <string>

namespace pellwick::backend::networking {

// The switch has no default, so a value cast from outside the enumeration falls through to the
// throw: 6 gives "authType: 6 is no authentication type".
std::string_view ToStringForUrl(AuthType authType) {
    switch (authType) {
        case AuthType::PUBLIC:
            return "public";
        case AuthType::PLAYER:
            return "player";
        case AuthType::SIGNED:
            return "signed";
        case AuthType::ADMIN:
            return "admin";
        case AuthType::APP_ADMIN:
            return "app-admin";
        case AuthType::ORG_ADMIN:
            return "org-admin";
    }
    throw std::out_of_range("authType: " + std::to_string(int32_t(authType)) +
                            " is no authentication type");
}

std::string MaskTokens(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        // A session token, and the games service's proof of an account, which would link that
        // account to whoever sent it.
        size_t found = std::string_view::npos;
        size_t length = 0;
        // Picks whichever name occurs first from `at` on, so fields are handled in text order and
        // none is jumped over.
        for (const std::string_view name :
             {std::string_view("token"), std::string_view("aliasSignature")}) {
            const size_t atName = text.find(name, at);
            if (atName < found) {
                found = atName;
                length = name.size();
            }
        }
        if (found == std::string_view::npos) break;
        size_t cursor = found + length;
        out.append(text.substr(at, cursor - at));
        at = cursor;
        // JSON member: "token" : "VALUE"
        if (cursor < text.size() && text[cursor] == '"') {
            size_t scan = cursor + 1;
            while (scan < text.size() && (text[scan] == ' ' || text[scan] == '\t')) ++scan;
            if (scan < text.size() && text[scan] == ':') {
                ++scan;
                while (scan < text.size() && (text[scan] == ' ' || text[scan] == '\t')) ++scan;
                if (scan < text.size() && text[scan] == '"') {
                    // Steps over a backslash together with the character after it, so an escaped
                    // quote does not end the value early and leave its tail in the output.
                    size_t end = scan + 1;
                    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
                    out.append(text.substr(cursor, scan + 1 - cursor));
                    out += "***";
                    // Resumes on the closing quote, which is then copied as ordinary text:
                    // "token":"abc" becomes "token":"***". A text cut off after a backslash can
                    // carry `end` one past the size, hence the clamp.
                    at = std::min(end, text.size());
                }
            }
        } else if (cursor < text.size() && text[cursor] == '=') {
            // Form field: token=VALUE&
            size_t end = text.find('&', cursor);
            // The last field has no "&" after it and is masked to the end of the text;
            // token=abc&x=1 becomes token=***&x=1.
            if (end == std::string_view::npos) end = text.size();
            out += "=***";
            at = end;
        }
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

}  // namespace pellwick::backend::networking
