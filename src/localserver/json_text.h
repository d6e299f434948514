#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace localserver {

/// How deeply arrays and objects may nest in any JSON the server reads or writes: writing a
/// value out recurses once a level, so text nested without end would overflow the stack.
inline constexpr int kJsonNestingLimit = 512;

/// Whether the text's arrays and objects nest deeper than the limit; brackets inside strings do
/// not count. Reads the text once, without recursion.
bool NestsTooDeep(std::string_view text, int limit = kJsonNestingLimit);

/// Parses without exceptions: a discarded value for text that is not JSON or nests too deeply.
nlohmann::json ParseJson(std::string_view text);

}  // namespace localserver
