/*
 * Decides whether a JSON cell fits the reflected type of its column and words the reason when it
 * does not. Null is settled first, then the value is compared by kind, with whole numbers also
 * tested for fraction and range. Lists and optionals apply the same test to what they hold. The
 * reasons are sentence fragments that follow the name of the cell.
 */
#include "gamedata/balancing_cell_kinds.h"

#include <cmath>
#include <string_view>

#include "engine/reflect/json.h"

namespace game::gamedata {

std::string_view KindOf(const engine::JsonValue& json) {
    switch (json.GetType()) {
        case engine::JsonValue::Type::Null:
            return "null";
        case engine::JsonValue::Type::Bool:
            return "a truth value";
        case engine::JsonValue::Type::Number:
            return "a number";
        case engine::JsonValue::Type::String:
            return "a text";
        case engine::JsonValue::Type::Array:
            return "a list";
        case engine::JsonValue::Type::Object:
            return "a record";
    }
    return "a value";
}

namespace {

// An optional is described by what it holds; records and maps both fall to the default.
std::string Expected(const engine::TypeInfo& type) {
    switch (type.Kind()) {
        case engine::TypeKind::Bool:
            return "a truth value";
        case engine::TypeKind::Int:
        case engine::TypeKind::UInt:
            return "a whole number";
        case engine::TypeKind::Float:
            return "a number";
        case engine::TypeKind::String:
            return "a text";
        case engine::TypeKind::Enum:
            return "a whole number or a name of " + type.Name();
        case engine::TypeKind::List:
            return "a list";
        case engine::TypeKind::Optional:
            return Expected(type.Element());
        default:
            return "a record";
    }
}

// Whether the record reader leaves a value of `type` empty for null.
bool ReadsNullAsNone(const engine::TypeInfo& type) {
    switch (type.Kind()) {
        case engine::TypeKind::String:
        case engine::TypeKind::List:
        case engine::TypeKind::Record:
        case engine::TypeKind::Map:
            return true;
        default:
            return false;
    }
}

// The range of a whole number of `type`'s size, as the record reader stores it.
std::optional<std::string> WholeNumberFault(const engine::TypeInfo& type,
                                            const engine::JsonValue& json) {
    // Also used for enumerations written as numbers, which are ranged as signed.
    const std::optional<double> number = json.AsDouble();
    // The check of numbers refuses one too large to hold.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // 2.0 passes as whole, 2.5 does not.
    if (std::floor(*number) != *number) return "has a fraction: it must be whole";
    const int bits = int(type.Size()) * 8;
    const bool isUnsigned = type.Kind() == engine::TypeKind::UInt;
    // For 8 bits the range is -128 up to but not including 128, or 0 up to 256 when unsigned. The
    // upper bound is exclusive because a power of two is exact in a double, while the largest
    // 64-bit whole number is not.
    const double lowest = isUnsigned ? 0 : -std::ldexp(1.0, bits - 1);
    const double beyond = std::ldexp(1.0, isUnsigned ? bits : bits - 1);
    if (*number >= lowest && *number < beyond) return std::nullopt;
    return "lies beyond the column's whole numbers of " + std::to_string(bits) + " bits" +
           (isUnsigned ? ", none below 0" : "");
}

// `mayBeNull` says whether the place allows null, apart from the type itself being optional.
std::optional<std::string> Fault(const engine::TypeInfo& type, const engine::JsonValue& json,
                                 bool mayBeNull) {
    // A text in a whole-number column gives "is a text: the column holds a whole number".
    const auto mismatch = [&]() -> std::optional<std::string> {
        return (json.IsNull() ? std::string("leaves the cell empty")
                              : "is " + std::string(KindOf(json))) +
               ": the column holds " + Expected(type);
    };
    // The order matters: an optional type takes null even where the place does not allow it, and
    // the kinds below can then count on a value that is not null.
    if (json.IsNull()) {
        if (type.Kind() == engine::TypeKind::Optional) return std::nullopt;
        if (!mayBeNull) return mismatch();
        if (ReadsNullAsNone(type)) return std::nullopt;
        // The record reader reads a number or a truth value of null as an error.
        return *mismatch() + ", or is left out";
    }
    switch (type.Kind()) {
        case engine::TypeKind::Optional:
            return Fault(type.Element(), json, true);
        case engine::TypeKind::Bool:
            return json.IsBool() ? std::nullopt : mismatch();
        case engine::TypeKind::Int:
        case engine::TypeKind::UInt:
            return json.IsNumber() ? WholeNumberFault(type, json) : mismatch();
        case engine::TypeKind::Float:
            return json.IsNumber() ? std::nullopt : mismatch();
        case engine::TypeKind::String:
            return json.IsString() ? std::nullopt : mismatch();
        case engine::TypeKind::Enum:
            // A number is tested for size only, not for being one of the enumeration's values; a
            // text must be one of its names.
            if (json.IsNumber()) return WholeNumberFault(type, json);
            if (!json.IsString()) return mismatch();
            if (type.EnumValueOf(json.Text())) return std::nullopt;
            return "names no value of " + type.Name();
        case engine::TypeKind::List:
            if (!json.IsArray()) return mismatch();
            // Elements may not be null unless their type is optional. The first fault ends the
            // search, and positions count from 1: in a whole-number list, [1, 2.5] is refused at
            // 2.
            for (size_t index = 0; index < json.Size(); ++index) {
                if (const auto fault = Fault(type.Element(), json[index], false))
                    return "holds at " + std::to_string(index + 1) + " " + json[index].Write() +
                           ", which " + *fault;
            }
            return std::nullopt;
        // Only the outer kind is tested; the fields inside are not looked at.
        case engine::TypeKind::Record:
        case engine::TypeKind::Map:
            return json.IsObject() ? std::nullopt : mismatch();
        default:
            return std::nullopt;
    }
}

}  // namespace

// The column's Optional flag only allows null: an optional text may be null, while an optional
// plain number is still refused and told it can be left out.
std::optional<std::string> CellKindFault(const engine::FieldInfo& field,
                                         const engine::JsonValue& cell) {
    return Fault(field.Type(), cell, engine::HasFlag(field.flags, engine::FieldFlags::Optional));
}

}  // namespace game::gamedata
