/*
 * Moves values between JSON and C++ memory, guided by the TypeInfo that describes that memory.
 * Reading goes through ReadValue, which picks a case by kind and calls itself for elements, with
 * ReadRecord walking the fields of a record; a mismatch is thrown as a JsonError that carries
 * source and line. Writing has two routes over the same type data: WriteValue and WriteRecord
 * build a tree, while AppendJsonValue puts text straight into a string and falls back on the tree
 * for the remaining kinds. The value pointer must point at a live value of exactly the described
 * type, since the casts are unchecked.
 */
#include "engine/reflect/json.h"

#include "engine/reflect/json_number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

using json_detail::FloatText;
using json_detail::NumberText;

namespace {

// Since this never returns, callers may use a value right after the check that led here, and the
// Ref case of ReadValue can end without a return. The text has the form "items.json:12: expected a
// list".
[[noreturn]] void Mismatch(const JsonValue& json, const JsonReadOptions& options,
                           const std::string& what) {
    throw JsonError(options.source + ":" + std::to_string(json.Line()) + ": " + what);
}

// The current name wins over former names, which are tried in their stored order. Null means that
// no name is present; a member that holds JSON null is still found, so ReadValue decides what null
// does to the field.
const JsonValue* FindMember(const JsonValue& json, const FieldInfo& field) {
    if (const JsonValue* found = json.Find(field.name)) return found;
    for (const std::string& former : field.formerNames) {
        if (const JsonValue* found = json.Find(former)) return found;
    }
    return nullptr;
}

std::optional<bool> TruthOf(const JsonValue& json) {
    if (json.IsBool()) return json.AsBool();
    // Only unquoted text counts as a truth value; a quoted "true" stays text and is refused for a
    // bool field.
    if (json.IsString() && json.IsPlainScalar()) {
        const std::string& text = json.Text();
        if (text == "true" || text == "True") return true;
        if (text == "false" || text == "False") return false;
    }
    // Whole numbers work as truth values: 0 is false, and 1 or 2 is true.
    if (json.IsNumber()) {
        if (const auto value = json.AsInt64()) return *value != 0;
    }
    return std::nullopt;
}

/// A number from a number, or from YAML's unquoted text.
const JsonValue* NumberOf(const JsonValue& json, JsonValue& scratch) {
    if (json.IsNumber()) return &json;
    if (json.IsString() && json.IsPlainScalar()) {
        // The result may point at scratch, so the caller must keep scratch alive while using it.
        // Unquoted 12 parses to a number; unquoted true parses too, but is no number and ends as
        // null.
        try {
            scratch = JsonValue::Parse(json.Text());
        } catch (const JsonError&) {
            // Text that is not JSON, such as abc, is an ordinary "no" here, so that the caller can
            // try something else or word its own error.
            return nullptr;
        }
        if (scratch.IsNumber()) return &scratch;
    }
    return nullptr;
}

// Narrows without a check, so ReadInteger compares the number with the range of T before it calls
// this.
template <class T>
void StoreInt(void* value, int64_t number) {
    *static_cast<T*>(value) = T(number);
}

// Finds a number first, then a truth value, and checks the range for the size of the type before
// storing, so a refused number leaves the target as it was.
void ReadInteger(const JsonValue& json, const TypeInfo& type, void* value,
                 const JsonReadOptions& options) {
    JsonValue scratch;
    const JsonValue* number = NumberOf(json, scratch);
    if (!number) {
        // A truth value fills an integer field as 1 or 0. The number is rebuilt in scratch so that
        // the range checks below serve both cases.
        if (const auto truth = TruthOf(json)) {
            scratch = JsonValue(int64_t(*truth));
            number = &scratch;
        } else {
            Mismatch(json, options, "expected an integer");
        }
    }
    const size_t size = type.Size();
    if (type.Kind() == TypeKind::UInt) {
        std::optional<uint64_t> read = number->AsUInt64();
        if (!read) {
            const auto asDouble = number->AsDouble();
            if (asDouble && *asDouble >= 0 && std::floor(*asDouble) == *asDouble)
                read = uint64_t(*asDouble);
        }
        // The size test comes first because shifting a 64-bit value by 64 is undefined. For one
        // byte, 255 >> 8 is 0 and passes, while 256 >> 8 is 1 and is refused.
        if (!read || (size < 8 && *read >> (size * 8) != 0))
            Mismatch(json, options, "integer out of range");
        switch (size) {
            case 1:
                *static_cast<uint8_t*>(value) = uint8_t(*read);
                break;
            case 2:
                *static_cast<uint16_t*>(value) = uint16_t(*read);
                break;
            case 4:
                *static_cast<uint32_t*>(value) = uint32_t(*read);
                break;
            default:
                *static_cast<uint64_t*>(value) = *read;
                break;
        }
        return;
    }
    std::optional<int64_t> read = number->AsInt64();
    if (!read) {
        // A whole value that has no int64 form as written can still pass as a double, while 2.5
        // fails the floor test. The bound of 9.2e18 lies just under 2^63, about 9.22e18, which
        // keeps the cast to int64_t defined.
        const auto asDouble = number->AsDouble();
        if (asDouble && std::floor(*asDouble) == *asDouble && std::abs(*asDouble) < 9.2e18)
            read = int64_t(*asDouble);
    }
    if (!read) Mismatch(json, options, "expected an integer");
    // Eight bytes hold any int64_t, and the shift for the limit is needed for smaller sizes only.
    // For two bytes the limit is 1 << 15, so -32768 to 32767 pass.
    if (size < 8) {
        const int64_t limit = int64_t(1) << (size * 8 - 1);
        if (*read < -limit || *read >= limit) Mismatch(json, options, "integer out of range");
    }
    switch (size) {
        case 1:
            StoreInt<int8_t>(value, *read);
            break;
        case 2:
            StoreInt<int16_t>(value, *read);
            break;
        case 4:
            StoreInt<int32_t>(value, *read);
            break;
        default:
            StoreInt<int64_t>(value, *read);
            break;
    }
}

int64_t LoadEnum(const void* value, const TypeInfo& type) {
    switch (type.Size()) {
        // Kind and size do not tell how to widen the stored bits, so _isSigned does: the byte 0xFF
        // loads as -1 when signed and as 255 when not.
        case 1:
            return type._isSigned ? *static_cast<const int8_t*>(value)
                                  : *static_cast<const uint8_t*>(value);
        case 2:
            return type._isSigned ? *static_cast<const int16_t*>(value)
                                  : *static_cast<const uint16_t*>(value);
        case 4:
            return type._isSigned ? *static_cast<const int32_t*>(value)
                                  : *static_cast<const uint32_t*>(value);
        default:
            return *static_cast<const int64_t*>(value);
    }
}

// Unsigned casts serve signed enums as well, because only the low bits matter: -1 in one byte is
// stored as 0xFF, which LoadEnum turns back into -1 for a signed type.
void StoreEnum(void* value, const TypeInfo& type, int64_t number) {
    switch (type.Size()) {
        case 1:
            *static_cast<uint8_t*>(value) = uint8_t(number);
            break;
        case 2:
            *static_cast<uint16_t*>(value) = uint16_t(number);
            break;
        case 4:
            *static_cast<uint32_t*>(value) = uint32_t(number);
            break;
        default:
            *static_cast<int64_t*>(value) = number;
            break;
    }
}

}  // namespace

// Null is treated by kind: text and records keep what they hold, lists and maps become empty, an
// optional becomes absent, and a custom type decides for itself; the other kinds refuse it. There
// is no rollback, so parts written before a throw stay written.
void ReadValue(const JsonValue& json, const TypeInfo& type, void* value,
               const JsonReadOptions& options) {
    switch (type.Kind()) {
        case TypeKind::Bool: {
            const auto truth = TruthOf(json);
            if (!truth) Mismatch(json, options, "expected true or false");
            *static_cast<bool*>(value) = *truth;
            return;
        }
        case TypeKind::Int:
        case TypeKind::UInt:
            ReadInteger(json, type, value, options);
            return;
        case TypeKind::Float: {
            JsonValue scratch;
            const JsonValue* number = NumberOf(json, scratch);
            if (!number) Mismatch(json, options, "expected a number");
            if (type.Size() == 4) {
                // Parsed as a float directly, so the value is the nearest float to the text.
                float single = 0;
                const std::string& text = number->Text();
                // When from_chars fails, the double is narrowed instead. For 1e-50, which is too
                // small for a float, it reports an error and leaves single unset, and narrowing
                // the double gives 0.
                const auto result = std::from_chars(text.data(), text.data() + text.size(), single);
                *static_cast<float*>(value) =
                    result.ec == std::errc() ? single : float(*number->AsDouble());
            } else {
                *static_cast<double*>(value) = *number->AsDouble();
            }
            return;
        }
        case TypeKind::String:
            if (json.IsNull()) return;
            // Numbers and truth values are accepted as text, so an unquoted 12 fills a string with
            // "12"; lists and objects are refused.
            if (!json.IsString() && !json.IsNumber() && !json.IsBool())
                Mismatch(json, options, "expected text");
            *static_cast<std::string*>(value) =
                json.IsBool() ? (json.AsBool() ? "true" : "false") : json.Text();
            return;
        case TypeKind::Enum: {
            // Quoted text can only be a name, so "3" in quotes is looked up as a name and never
            // tried as a number.
            if (json.IsString() && !json.IsPlainScalar()) {
                const auto named = type.EnumValueOf(json.Text());
                if (!named)
                    Mismatch(json, options,
                             "unknown " + type.Name() + " value '" + json.Text() + "'");
                StoreEnum(value, type, *named);
                return;
            }
            // Unquoted text may be a name or a number. The name is tried first, and a miss falls
            // through to the number below.
            if (json.IsString()) {
                if (const auto named = type.EnumValueOf(json.Text())) {
                    StoreEnum(value, type, *named);
                    return;
                }
            }
            JsonValue scratch;
            const JsonValue* number = NumberOf(json, scratch);
            // This branch also reads back what WriteValue produces, since enums are written as
            // numbers. The number needs no registered name.
            const auto integer = number ? number->AsInt64() : std::nullopt;
            if (!integer) Mismatch(json, options, "expected a " + type.Name() + " name or number");
            StoreEnum(value, type, *integer);
            return;
        }
        case TypeKind::Record:
            if (json.IsNull()) return;
            if (!json.IsObject()) Mismatch(json, options, "expected an object for " + type.Name());
            ReadRecord(json, type, value, options);
            return;
        case TypeKind::List: {
            if (json.IsNull()) {
                type.List().resize(value, 0);
                return;
            }
            if (!json.IsArray()) Mismatch(json, options, "expected a list");
            // The slots must exist before the loop, because each element is read in place through
            // the pointer that at() gives.
            type.List().resize(value, json.Size());
            for (size_t i = 0; i < json.Size(); ++i) {
                ReadValue(json[i], type.Element(), type.List().at(value, i), options);
            }
            return;
        }
        case TypeKind::Map: {
            if (json.IsNull()) {
                type.Map().clear(value);
                return;
            }
            if (!json.IsObject()) Mismatch(json, options, "expected an object of entries");
            // Clearing first keeps entries the map already held, such as defaults, from mixing
            // with those read. Should a key come twice, insert gives the existing slot and the
            // later entry is read over the earlier.
            type.Map().clear(value);
            for (const auto& [key, entry] : json.Members()) {
                ReadValue(entry, type.Element(), type.Map().insert(value, key), options);
            }
            return;
        }
        case TypeKind::Optional:
            if (json.IsNull()) {
                type.OptionalValue().reset(value);
                return;
            }
            // The contained value is made first, then filled in place by the rules of its own
            // kind.
            ReadValue(json, type.Element(), type.OptionalValue().emplace(value), options);
            return;
        case TypeKind::Ref:
            // ReadRecord passes reference fields and lists of references to resolveRef before they
            // get here, so this catches references in other places, such as the values of a map.
            Mismatch(json, options, "a reference can only be bound in a prefab or scene");
        case TypeKind::Custom: {
            // Custom readers report by text rather than by throwing; the text gets its source and
            // line here.
            const std::string error = type.Custom().read(value, json);
            if (!error.empty()) Mismatch(json, options, error);
            return;
        }
    }
}

void RejectUnknownKeys(const JsonValue& json, const TypeInfo& type,
                       const JsonReadOptions& options) {
    for (const auto& [key, member] : json.Members()) {
        if (type.FindField(key)) continue;
        // Former names count as known, so older saves pass the strict check too. The error uses
        // the line of the offending member, not that of the whole object.
        const bool former = std::ranges::any_of(type.Fields(), [&](const FieldInfo* field) {
            return std::ranges::find(field->formerNames, key) != field->formerNames.end();
        });
        if (!former) Mismatch(member, options, "unknown field '" + key + "' of " + type.Name());
    }
}

// Fields absent from the JSON keep their present values, so the object should hold its defaults
// beforehand. Fields are read in the order of Fields(), bases first, whatever the order in the
// JSON.
void ReadRecord(const JsonValue& json, const TypeInfo& type, void* object,
                const JsonReadOptions& options) {
    // Checked before any field is written, so an unknown key at this level leaves the object
    // untouched.
    if (options.rejectUnknownKeys) RejectUnknownKeys(json, type, options);
    for (const FieldInfo* field : type.Fields()) {
        const JsonValue* member = FindMember(json, *field);
        if (!member) continue;
        // References need the caller's knowledge of the objects around them, so they go to
        // resolveRef with the raw member, and ReadValue never sees them.
        if (field->Type().Kind() == TypeKind::Ref ||
            (field->Type().Kind() == TypeKind::List &&
             field->Type().Element().Kind() == TypeKind::Ref)) {
            if (!options.resolveRef)
                Mismatch(*member, options,
                         "reference field '" + field->name + "' cannot be read here");
            const std::string error = options.resolveRef(*field, *member, field->In(object));
            if (!error.empty()) Mismatch(*member, options, error);
            continue;
        }
        try {
            ReadValue(*member, field->Type(), field->In(object), options);
        } catch (const JsonError& error) {
            // Each enclosing record adds its own field on the way out, so a nested failure lists
            // the path from the inside: "... (field 'x' of Point) (field 'origin' of Shape)".
            throw JsonError(std::string(error.what()) + " (field '" + field->name + "' of " +
                            type.Name() + ")");
        }
    }
    // The callback runs once all fields are set but before AfterRead may change them. Nested
    // records have had both calls by then, so inner objects are complete before outer ones.
    if (options.onRecord) options.onRecord(type, object, json);
    type.AfterRead(object);
}

// Builds a tree that owns its contents. AppendJsonValue handles many of the same kinds on its own,
// so a change to the form of one must be made in both.
JsonValue WriteValue(const void* value, const TypeInfo& type) {
    switch (type.Kind()) {
        case TypeKind::Bool:
            return JsonValue(*static_cast<const bool*>(value));
        case TypeKind::Int:
            switch (type.Size()) {
                case 1:
                    return JsonValue(int64_t(*static_cast<const int8_t*>(value)));
                case 2:
                    return JsonValue(int64_t(*static_cast<const int16_t*>(value)));
                case 4:
                    return JsonValue(int64_t(*static_cast<const int32_t*>(value)));
                default:
                    return JsonValue(*static_cast<const int64_t*>(value));
            }
        case TypeKind::UInt:
            switch (type.Size()) {
                case 1:
                    return JsonValue(uint64_t(*static_cast<const uint8_t*>(value)));
                case 2:
                    return JsonValue(uint64_t(*static_cast<const uint16_t*>(value)));
                case 4:
                    return JsonValue(uint64_t(*static_cast<const uint32_t*>(value)));
                default:
                    return JsonValue(*static_cast<const uint64_t*>(value));
            }
        case TypeKind::Float:
            // Going through the float's own shortest text gives 0.1 for 0.1f; widening to double
            // first would give 0.10000000149011612.
            if (type.Size() == 4)
                return JsonValue::NumberFromText(FloatText(*static_cast<const float*>(value)));
            return JsonValue(*static_cast<const double*>(value));
        case TypeKind::String:
            return JsonValue(*static_cast<const std::string*>(value));
        case TypeKind::Enum:
            return JsonValue(LoadEnum(value, type));
        case TypeKind::Record:
            return WriteRecord(value, type);
        case TypeKind::List: {
            JsonValue array = JsonValue::MakeArray();
            // ListOps has only a mutable at(), hence the cast; the elements are only read here.
            void* list = const_cast<void*>(value);
            const size_t size = type.List().size(value);
            for (size_t i = 0; i < size; ++i)
                array.Push(WriteValue(type.List().at(list, i), type.Element()));
            return array;
        }
        case TypeKind::Map: {
            JsonValue object = JsonValue::MakeObject();
            type.Map().forEach(value, [&](std::string_view key, const void* entry) {
                object.Set(std::string(key), WriteValue(entry, type.Element()));
            });
            return object;
        }
        case TypeKind::Optional:
            // An absent text therefore reads back as a present, empty one, while other absent
            // values are written as null and read back as absent.
            if (!type.OptionalValue().has(value)) {
                // Absent text is written as empty text, as the stored formats expect.
                if (type.Element().Kind() == TypeKind::String) return JsonValue("");
                return JsonValue();
            }
            return WriteValue(type.OptionalValue().get(value), type.Element());
        case TypeKind::Ref: {
            // A reference is written as the name of its target, and an unbound one as null.
            const Object* target = type.RefValue().get(value);
            return target ? JsonValue(target->Name()) : JsonValue();
        }
        case TypeKind::Custom: {
            JsonValue json;
            type.Custom().write(value, json);
            return json;
        }
    }
    return JsonValue();
}

JsonValue WriteRecord(const void* object, const TypeInfo& type) {
    JsonValue json = JsonValue::MakeObject();
    for (const FieldInfo* field : type.Fields()) {
        // Hidden fields are left out when writing only; ReadRecord still fills them when the JSON
        // has them.
        if (HasFlag(field->flags, FieldFlags::Hidden)) continue;
        json.Members().emplace_back(field->name, WriteValue(field->In(object), field->Type()));
    }
    return json;
}

namespace {

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
    // The longest int64_t, -9223372036854775808, takes 20 characters, so 24 is enough and the
    // result needs no error check. to_chars writes no terminating zero, hence the append by end
    // pointer.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

}  // namespace

// Appends to what out already holds and never clears it, which lets nested values and several
// records share one string without building a tree for each.
void AppendJsonValue(std::string& out, const void* value, const TypeInfo& type) {
    switch (type.Kind()) {
        case TypeKind::Bool:
            out += *static_cast<const bool*>(value) ? "true" : "false";
            return;
        case TypeKind::Int:
            switch (type.Size()) {
                case 1:
                    AppendInteger(out, int64_t(*static_cast<const int8_t*>(value)));
                    return;
                case 2:
                    AppendInteger(out, int64_t(*static_cast<const int16_t*>(value)));
                    return;
                case 4:
                    AppendInteger(out, int64_t(*static_cast<const int32_t*>(value)));
                    return;
                default:
                    AppendInteger(out, *static_cast<const int64_t*>(value));
                    return;
            }
        case TypeKind::Float:
            out += type.Size() == 4 ? FloatText(*static_cast<const float*>(value))
                                    : NumberText(*static_cast<const double*>(value));
            return;
        case TypeKind::String:
            AppendJsonString(out, *static_cast<const std::string*>(value));
            return;
        case TypeKind::Record: {
            out += '{';
            bool first = true;
            for (const FieldInfo* field : type.Fields()) {
                if (HasFlag(field->flags, FieldFlags::Hidden)) continue;
                // The flag, not the field's index, decides on the comma, because a hidden first
                // field would otherwise leave a leading comma.
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, field->name);
                out += ':';
                AppendJsonValue(out, field->In(value), field->Type());
            }
            out += '}';
            return;
        }
        case TypeKind::List: {
            out += '[';
            void* list = const_cast<void*>(value);
            const size_t size = type.List().size(value);
            for (size_t i = 0; i < size; ++i) {
                if (i) out += ',';
                AppendJsonValue(out, type.List().at(list, i), type.Element());
            }
            out += ']';
            return;
        }
        case TypeKind::Map: {
            out += '{';
            bool first = true;
            type.Map().forEach(value, [&](std::string_view key, const void* entry) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, key);
                out += ':';
                AppendJsonValue(out, entry, type.Element());
            });
            out += '}';
            return;
        }
        case TypeKind::Optional:
            if (type.OptionalValue().has(value)) {
                AppendJsonValue(out, type.OptionalValue().get(value), type.Element());
                return;
            }
            // An absent value leaves the switch so that WriteValue alone decides between empty
            // text and null.
            break;
        // Unsigned integers, enums, references and custom types take this way.
        default:
            break;
    }
    // The other kinds and absent values write through their tree form, which is small.
    out += WriteValue(value, type).Write();
}

}  // namespace engine
