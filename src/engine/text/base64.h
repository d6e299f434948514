#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 (RFC 4648) with "=" padding, and the URL form that tokens use: standard base64 cut at
// the first "=", with "+" written "-" and "/" written "_".

std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
/// The bytes, or nothing for text that is not base64: a character outside the alphabet, a wrong
/// length or misplaced padding. Blanks and line breaks between characters are skipped.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

std::string Base64UrlEncode(std::span<const uint8_t> bytes);
std::string Base64UrlEncode(std::string_view bytes);
/// Reads the URL form, with or without padding.
std::optional<std::vector<uint8_t>> Base64UrlDecode(std::string_view text);

}  // namespace engine
