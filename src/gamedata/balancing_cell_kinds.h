#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class JsonValue;
struct FieldInfo;
}  // namespace engine

namespace game::gamedata {

/// The kind of a JSON value as a refusal names it: "a number", "a text", "a truth value",
/// "a list", "a record" or "null".
std::string_view KindOf(const engine::JsonValue& json);

/// Why `cell` cannot stand in the column `field` of a balancing table as written: its JSON kind
/// is not the column's (a number, a whole number, a text, a truth value, a list or a record), a
/// whole number has a fraction or lies beyond what the column holds, or a text names no value of
/// the column's enumeration. The record reader would take some of these for something else (a
/// truth value for 1, a number for its text) and stop at the others. A null stands only in an
/// optional column, and there only for a text, a list or a record, which it leaves empty: an
/// optional number or truth value is left out instead. None for a cell that reads as written.
std::optional<std::string> CellKindFault(const engine::FieldInfo& field,
                                         const engine::JsonValue& cell);

}  // namespace game::gamedata
