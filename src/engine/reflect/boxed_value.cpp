/*
 * Holds one value of a runtime-described type in storage of its own, and converts such values
 * between numbers, text, enums and decimals. Numeric conversions go through Number: ReadNumber
 * widens the source bytes, StoreNumber range-checks and narrows them into the target. Text takes
 * the parsing route in FromText and comes back out through ToText. The field and property
 * functions at the end build on ConvertValue, so a reflected write accepts whatever that function
 * can convert and throws where it throws.
 */
#include "engine/reflect/boxed_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/decimal.h"
#include "engine/base/numeric.h"
#include "engine/object/object.h"
#include "engine/text/number_parse.h"

namespace engine {
namespace {

// Allocates through the type itself, then copies `value` over the fresh object; a null `value`
// leaves it as Create made it. A type that cannot be created gives a null pointer, which the
// constructor turns into an empty box. The deleter keeps only the address of the TypeInfo, so that
// description must outlive every box made from it.
std::shared_ptr<void> CopyOf(const TypeInfo& type, const void* value) {
    void* made = type.Create();
    if (!made) return nullptr;
    if (value && type.CanCopy()) type.Copy(made, value);
    const TypeInfo* kept = &type;
    return std::shared_ptr<void>(made, [kept](void* data) { kept->Destroy(data); });
}

/// A number of any registered width, widened without loss.
struct Number {
    // Tells which one of the three members below holds the value; the other two stay zero and must
    // not be read.
    enum class Kind : uint8_t { Signed, Unsigned, Floating } kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
};

// Bools and signed integers come back as Signed, with true as 1. The default branch also serves
// enums, whose bytes are first read as signed whatever their underlying type.
Number ReadNumber(const TypeInfo& type, const void* data) {
    Number n;
    switch (type.Kind()) {
        case TypeKind::Float:
            n.kind = Number::Kind::Floating;
            n.d = type.Size() == 4 ? double(*static_cast<const float*>(data))
                                   : *static_cast<const double*>(data);
            return n;
        case TypeKind::UInt:
            n.kind = Number::Kind::Unsigned;
            switch (type.Size()) {
                case 1:
                    n.u = *static_cast<const uint8_t*>(data);
                    break;
                case 2:
                    n.u = *static_cast<const uint16_t*>(data);
                    break;
                case 4:
                    n.u = *static_cast<const uint32_t*>(data);
                    break;
                default:
                    n.u = *static_cast<const uint64_t*>(data);
                    break;
            }
            return n;
        case TypeKind::Bool:
            n.i = *static_cast<const bool*>(data) ? 1 : 0;
            return n;
        default:
            switch (type.Size()) {
                case 1:
                    n.i = *static_cast<const int8_t*>(data);
                    break;
                case 2:
                    n.i = *static_cast<const int16_t*>(data);
                    break;
                case 4:
                    n.i = *static_cast<const int32_t*>(data);
                    break;
                default:
                    n.i = *static_cast<const int64_t*>(data);
                    break;
            }
            // Undoes the sign extension for unsigned enums: a one-byte 200 was read as -56, and
            // masking with 0xFF gives 200 again. Eight-byte enums are kept out because shifting a
            // 64-bit one by 64 is undefined.
            if (type.Kind() == TypeKind::Enum && !type._isSigned && type.Size() < 8) {
                n.kind = Number::Kind::Unsigned;
                n.u = uint64_t(n.i) & ((uint64_t(1) << (type.Size() * 8)) - 1);
            }
            return n;
    }
}

[[noreturn]] void Overflow(const TypeInfo& type) {
    throw std::overflow_error("Value was either too large or too small for " + type.FullName() +
                              ".");
}

template <class T>
void StoreInteger(const Number& n, const TypeInfo& type, void* out) {
    using Limits = std::numeric_limits<T>;
    switch (n.kind) {
        case Number::Kind::Floating: {
            // NaN needs its own test: both range comparisons below are false for it, so it would
            // reach the cast, which is undefined.
            if (std::isnan(n.d)) Overflow(type);
            const double rounded = RoundHalfToEven(n.d);
            // The upper bound is the power of two just past the maximum, such as 128 for int8_t.
            // Comparing with the maximum itself would fail for 64 bits, where it has no exact
            // double and rounds up to that power.
            if (rounded < double(Limits::lowest()) || rounded >= std::ldexp(1.0, Limits::digits))
                Overflow(type);
            *static_cast<T*>(out) = T(rounded);
            return;
        }
        case Number::Kind::Unsigned:
            if (n.u > uint64_t(Limits::max())) Overflow(type);
            *static_cast<T*>(out) = T(n.u);
            return;
        case Number::Kind::Signed:
            if constexpr (std::is_signed_v<T>) {
                if (n.i < int64_t(Limits::lowest()) || n.i > int64_t(Limits::max())) Overflow(type);
            } else {
                // The sign is tested first because -1 cast to uint64_t would turn into a huge
                // positive number.
                if (n.i < 0 || uint64_t(n.i) > uint64_t(Limits::max())) Overflow(type);
            }
            *static_cast<T*>(out) = T(n.i);
            return;
    }
}

// Integers beyond 2^53 in magnitude may lose their low bits here, so integer targets take
// StoreInteger instead and this serves only float and bool targets.
double AsDouble(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Floating:
            return n.d;
        case Number::Kind::Unsigned:
            return double(n.u);
        default:
            return double(n.i);
    }
}

/// Writes a number into a value of a numeric, boolean or enumeration type.
void StoreNumber(const Number& n, const TypeInfo& type, void* out) {
    if (type.Kind() == TypeKind::Float) {
        if (type.Size() == 4) {
            *static_cast<float*>(out) = float(AsDouble(n));
        } else {
            *static_cast<double*>(out) = AsDouble(n);
        }
        return;
    }
    // Any nonzero number is true, including 0.5 and NaN; nothing is rounded first.
    if (type.Kind() == TypeKind::Bool) {
        *static_cast<bool*>(out) = AsDouble(n) != 0;
        return;
    }
    // Enums take the signed branch here even when their underlying type is unsigned, which is why
    // ConvertValue does not pass an enum type to this function.
    const bool isUnsigned = type.Kind() == TypeKind::UInt;
    switch (type.Size()) {
        case 1:
            isUnsigned ? StoreInteger<uint8_t>(n, type, out) : StoreInteger<int8_t>(n, type, out);
            return;
        case 2:
            isUnsigned ? StoreInteger<uint16_t>(n, type, out) : StoreInteger<int16_t>(n, type, out);
            return;
        case 4:
            isUnsigned ? StoreInteger<uint32_t>(n, type, out) : StoreInteger<int32_t>(n, type, out);
            return;
        default:
            isUnsigned ? StoreInteger<uint64_t>(n, type, out) : StoreInteger<int64_t>(n, type, out);
            return;
    }
}

// T selects both the parser and the kind of the resulting Number. Overflow is tested before the
// general failure so that a well-formed number that is too large gets its own exception rather
// than the format one.
template <class T>
Number ParseTyped(std::string_view text, const TypeInfo& type, NumberCulture culture,
                  Groups groups) {
    const Parsed<T> parsed = ParseNumber<T>(text, groups, culture);
    if (parsed.status == ParseStatus::Overflow) Overflow(type);
    if (!parsed) {
        throw std::invalid_argument("Input string '" + std::string(text) +
                                    "' was not in a correct format.");
    }
    Number n;
    if constexpr (std::is_floating_point_v<T>) {
        n.kind = Number::Kind::Floating;
        n.d = parsed.value;
    } else if constexpr (std::is_signed_v<T>) {
        n.i = parsed.value;
    } else {
        n.kind = Number::Kind::Unsigned;
        n.u = parsed.value;
    }
    return n;
}

// Parses at the exact width of the target, so the range check happens during parsing and
// StoreNumber afterwards passes the value through unchanged. Floats are likewise parsed as float
// and then widened, which is exact.
Number ParseNumberOf(std::string_view text, const TypeInfo& type, NumberCulture culture,
                     Groups groups) {
    if (type.Kind() == TypeKind::Float) {
        return type.Size() == 4 ? ParseTyped<float>(text, type, culture, groups)
                                : ParseTyped<double>(text, type, culture, groups);
    }
    const bool isUnsigned = type.Kind() == TypeKind::UInt;
    switch (type.Size()) {
        case 1:
            return isUnsigned ? ParseTyped<uint8_t>(text, type, culture, groups)
                              : ParseTyped<int8_t>(text, type, culture, groups);
        case 2:
            return isUnsigned ? ParseTyped<uint16_t>(text, type, culture, groups)
                              : ParseTyped<int16_t>(text, type, culture, groups);
        case 4:
            return isUnsigned ? ParseTyped<uint32_t>(text, type, culture, groups)
                              : ParseTyped<int32_t>(text, type, culture, groups);
        default:
            return isUnsigned ? ParseTyped<uint64_t>(text, type, culture, groups)
                              : ParseTyped<int64_t>(text, type, culture, groups);
    }
}

// `type` must be the type the number was read from. A four-byte float is narrowed back before
// formatting, since 0.1f widened to double is 0.10000000149011612.
std::string NumberText(const Number& n, const TypeInfo& type, NumberCulture culture) {
    switch (n.kind) {
        case Number::Kind::Floating:
            return type.Size() == 4 ? FormatFloat(float(n.d), {}, culture)
                                    : FormatDouble(n.d, {}, culture);
        case Number::Kind::Unsigned:
            return FormatUnsigned(n.u, {}, culture);
        default:
            return FormatInteger(n.i, {}, culture);
    }
}

// Recognises the vector types by the address of their TypeInfo, which relies on a single
// description per type. `components` is written only when the answer is true.
bool IsVector(const TypeInfo& type, int& components) {
    if (&type == &TypeOf<glm::vec2>()) return components = 2, true;
    if (&type == &TypeOf<glm::vec3>()) return components = 3, true;
    if (&type == &TypeOf<glm::vec4>()) return components = 4, true;
    return false;
}

BoxedValue DecimalFromText(std::string_view text, NumberCulture culture, Groups groups);

BoxedValue FromText(std::string_view text, const TypeInfo& type, NumberCulture culture,
                    Groups groups) {
    // Decimal is recognised by its identity rather than its kind, so it has to be dealt with
    // before the switch.
    if (&type == &TypeOf<Decimal>()) return DecimalFromText(text, culture, groups);
    BoxedValue out = BoxedValue::DefaultOf(type);
    switch (type.Kind()) {
        case TypeKind::String:
            *static_cast<std::string*>(out.Data()) = std::string(text);
            return out;
        case TypeKind::Bool: {
            const auto value = ParseBool(text);
            if (!value) {
                throw std::invalid_argument("String '" + std::string(text) +
                                            "' was not recognized as a valid Boolean.");
            }
            *static_cast<bool*>(out.Data()) = *value;
            return out;
        }
        case TypeKind::Enum: {
            if (const auto value = type.EnumValueOf(text)) {
                const int64_t number = *value;  // little-endian: the low bytes come first
                std::memcpy(out.Data(), &number, type.Size());
                return out;
            }
            throw std::invalid_argument("Requested value '" + std::string(text) +
                                        "' was not found in " + type.FullName() + ".");
        }
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Float:
            StoreNumber(ParseNumberOf(text, type, culture, groups), type, out.Data());
            return out;
        default:
            throw std::invalid_argument("Cannot convert text to " + type.FullName() + ".");
    }
}

bool IsDecimal(const TypeInfo& type) { return &type == &TypeOf<Decimal>(); }

// `from` supplies the width of the source, because Number holds floats and doubles alike as double
// and Decimal converts the two by different functions. A floating value that Decimal cannot
// represent throws an overflow error.
Decimal DecimalOf(const Number& n, const TypeInfo& from) {
    switch (n.kind) {
        case Number::Kind::Signed:
            return Decimal(n.i);
        case Number::Kind::Unsigned:
            return Decimal::FromUnsigned(n.u);
        case Number::Kind::Floating: {
            const auto value =
                from.Size() == 4 ? Decimal::FromFloat(float(n.d)) : Decimal::FromDouble(n.d);
            if (!value) Overflow(TypeOf<Decimal>());
            return *value;
        }
    }
    return {};
}

/// A decimal as a number of another type, through its double: integers then round half to
/// even, and a whole part beyond the target throws.
Number NumberOfDecimal(const Decimal& value) {
    Number n;
    n.kind = Number::Kind::Floating;
    n.d = value.ToDouble();
    return n;
}

BoxedValue DecimalFromText(std::string_view text, NumberCulture culture, Groups groups) {
    const Parsed<Decimal> parsed = Decimal::Parse(text, groups, culture);
    if (parsed.status == ParseStatus::Overflow) Overflow(TypeOf<Decimal>());
    if (!parsed) {
        throw std::invalid_argument("Input string '" + std::string(text) +
                                    "' was not in a correct format.");
    }
    return BoxedValue::Of(parsed.value);
}

}  // namespace

// Copies the value, so the box never refers to the caller's memory. Type and data are either both
// set or both null, and the other members rely on this by testing only the type.
BoxedValue::BoxedValue(const TypeInfo& type, const void* value)
    : _type(&type), _data(CopyOf(type, value)) {
    if (!_data) _type = nullptr;
}

BoxedValue BoxedValue::DefaultOf(const TypeInfo& type) { return BoxedValue(type, nullptr); }

// Makes a new object instead of sharing the pointer, so changing one box through Data leaves its
// copies alone.
BoxedValue::BoxedValue(const BoxedValue& other)
    : _type(other._type), _data(other._type ? CopyOf(*other._type, other.Data()) : nullptr) {}

BoxedValue& BoxedValue::operator=(const BoxedValue& other) {
    // The temporary selects the move assignment; with a copy assignment alone this line would call
    // itself forever. The copy is finished before the old value goes, so a throw while copying
    // leaves this box unchanged.
    if (this != &other) *this = BoxedValue(other);
    return *this;
}

// Bool and Enum are not included; ConvertValue adds them itself where they may stand for numbers.
bool IsNumericType(const TypeInfo& type) {
    return type.Kind() == TypeKind::Int || type.Kind() == TypeKind::UInt ||
           type.Kind() == TypeKind::Float;
}

// An empty box gives empty text. Types whose kind has no case fall out of the switch to the
// decimal and vector tests, and whatever remains is shown by its type name.
std::string BoxedValue::ToText(NumberCulture culture) const {
    if (!_type) return {};
    const TypeInfo& type = *_type;
    int components = 0;
    switch (type.Kind()) {
        case TypeKind::Bool:
            return *static_cast<const bool*>(Data()) ? "True" : "False";
        case TypeKind::String:
            return *static_cast<const std::string*>(Data());
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Float:
            return NumberText(ReadNumber(type, Data()), type, culture);
        case TypeKind::Enum: {
            const Number n = ReadNumber(type, Data());
            // ReadNumber has already removed the sign extension, so an unsigned one-byte enum
            // value of 200 is looked up as 200 and not as -56. A value without a name is written
            // as its number, without the culture.
            const int64_t value = n.kind == Number::Kind::Unsigned ? int64_t(n.u) : n.i;
            const std::string_view name = type.EnumNameOf(value);
            return name.empty() ? FormatInteger(value) : std::string(name);
        }
        case TypeKind::Ref: {
            const Object* object = type.RefValue().get(Data());
            return object ? object->Name() : std::string("null");
        }
        default:
            break;
    }
    if (IsDecimal(type)) return static_cast<const Decimal*>(Data())->ToText(culture);
    if (IsVector(type, components)) {
        // Reads the vector as consecutive floats, as glm lays out its components.
        const auto* values = static_cast<const float*>(Data());
        std::string text = "(";
        for (int i = 0; i < components; ++i) {
            if (i > 0) text += ", ";
            text += FormatFloat(values[i], {}, culture);
        }
        return text + ")";
    }
    return type.FullName();
}

// Types must match exactly, so an int32_t 5 and an int64_t 5 differ, while two empty boxes are
// equal.
bool BoxedValue::operator==(const BoxedValue& other) const {
    if (_type != other._type) return false;
    if (!_type) return true;
    if (_type->Kind() == TypeKind::String) {
        return *static_cast<const std::string*>(Data()) ==
               *static_cast<const std::string*>(other.Data());
    }
    // Records and lists compare by storage, not content. As copying a box makes new storage, a
    // copy of a record is unequal to its source.
    if (_type->Kind() == TypeKind::Record || _type->Kind() == TypeKind::List) {
        return Data() == other.Data();
    }
    // Compares raw bytes, so for floats 0.0 and -0.0 differ, and a NaN equals another with the
    // same bits.
    return std::memcmp(Data(), other.Data(), _type->Size()) == 0;
}

// The order of the tests matters: an empty value stays empty, an equal type is just copied, and
// text on either side is settled before any numeric route. Pairs that no branch accepts reach the
// throw at the end.
BoxedValue ConvertValue(const BoxedValue& value, const TypeInfo& type, NumberCulture culture) {
    if (!value.HasValue()) return {};
    const TypeInfo& from = *value.Type();
    if (&from == &type) return value;
    if (type.Kind() == TypeKind::String) {
        BoxedValue out = BoxedValue::DefaultOf(type);
        *static_cast<std::string*>(out.Data()) = value.ToText(culture);
        return out;
    }
    if (from.Kind() == TypeKind::String) {
        return FromText(*static_cast<const std::string*>(value.Data()), type, culture,
                        Groups::Allowed);
    }
    const bool fromNumber =
        IsNumericType(from) || from.Kind() == TypeKind::Bool || from.Kind() == TypeKind::Enum;
    const bool toNumber =
        IsNumericType(type) || type.Kind() == TypeKind::Bool || type.Kind() == TypeKind::Enum;
    if (IsDecimal(type) && fromNumber) {
        return BoxedValue::Of(DecimalOf(ReadNumber(from, value.Data()), from));
    }
    // An enum target is excluded, so converting a decimal to an enum ends in the invalid cast
    // below.
    if (IsDecimal(from) && toNumber && type.Kind() != TypeKind::Enum) {
        BoxedValue out = BoxedValue::DefaultOf(type);
        StoreNumber(NumberOfDecimal(*value.As<Decimal>()), type, out.Data());
        return out;
    }
    if (fromNumber && toNumber) {
        BoxedValue out = BoxedValue::DefaultOf(type);
        const Number n = ReadNumber(from, value.Data());
        // Goes through a 64-bit integer of the enum's signedness and keeps the low bytes, which
        // come first on a little-endian machine. An unsigned one-byte enum can thus take 200,
        // which StoreNumber would refuse as an int8_t. Only the 64-bit step is range-checked: -1
        // throws for an unsigned enum, but 300 is cut to 44 in one byte.
        if (type.Kind() == TypeKind::Enum) {
            const TypeInfo& width = type._isSigned ? TypeOf<int64_t>() : TypeOf<uint64_t>();
            BoxedValue wide = BoxedValue::DefaultOf(width);
            StoreNumber(n, width, wide.Data());
            std::memcpy(out.Data(), wide.Data(), type.Size());
        } else {
            StoreNumber(n, type, out.Data());
        }
        return out;
    }
    throw std::invalid_argument("Invalid cast from '" + from.FullName() + "' to '" +
                                type.FullName() + "'.");
}

// Unlike text passed to ConvertValue, this uses a default-constructed culture and refuses digit
// groups.
BoxedValue ParseInvariant(std::string_view text, const TypeInfo& type) {
    return FromText(text, type, NumberCulture{}, Groups::Refused);
}

// The box holds a copy, so later changes to the object do not show in it, and changing the box
// does not write back.
BoxedValue ReadField(const FieldInfo& field, const void* object) {
    return BoxedValue(field.Type(), field.In(object));
}

void WriteField(const FieldInfo& field, void* object, const BoxedValue& value) {
    // Conversion comes before the field is touched, so a value that cannot be converted throws and
    // leaves the object as it was.
    const BoxedValue converted = ConvertValue(value, field.Type());
    if (!converted.HasValue()) {
        // An empty value resets the field to its type's default. The temporary box lives until the
        // end of the full expression, so its data is still valid during the copy.
        field.Type().Copy(field.In(object), BoxedValue::DefaultOf(field.Type()).Data());
        return;
    }
    field.Type().Copy(field.In(object), converted.Data());
}

// The getter writes into an already constructed default value. If the type cannot be created there
// is nowhere to write, so the getter is not called and the box comes back empty.
BoxedValue ReadProperty(const PropertyInfo& property, const void* object) {
    BoxedValue out = BoxedValue::DefaultOf(property.Type());
    if (out.HasValue()) property.get(object, out.Data());
    return out;
}

bool WriteProperty(const PropertyInfo& property, void* object, const BoxedValue& value) {
    // Tested before converting, so a property without a setter answers false even for a value that
    // could not be converted, instead of throwing.
    if (!property.set) return false;
    BoxedValue converted = ConvertValue(value, property.Type());
    // As with fields, an empty value means the default of the property's type.
    if (!converted.HasValue()) converted = BoxedValue::DefaultOf(property.Type());
    property.set(object, converted.Data());
    return true;
}

}  // namespace engine
