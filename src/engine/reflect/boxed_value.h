#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"

namespace engine {

/// A value of any registered type, held with that type: tools read a member into one, show it as
/// text, convert it and write it back, without knowing the C++ type. A default-made box holds
/// nothing ("none"). Copies are deep; the box owns its value.
class BoxedValue {
public:
    BoxedValue() = default;
    /// Copies the value at `value`, of type `type`.
    BoxedValue(const TypeInfo& type, const void* value);
    /// A default value of `type` (zero for numbers, false, empty text, the first enumeration
    /// value's number 0); none for a type that cannot be made.
    static BoxedValue DefaultOf(const TypeInfo& type);
    template <class T>
    static BoxedValue Of(const T& value) {
        return BoxedValue(TypeOf<T>(), &value);
    }

    BoxedValue(const BoxedValue& other);
    BoxedValue& operator=(const BoxedValue& other);
    BoxedValue(BoxedValue&&) noexcept = default;
    BoxedValue& operator=(BoxedValue&&) noexcept = default;

    bool HasValue() const { return _data != nullptr; }
    /// The run-time type of the value; null for none.
    const TypeInfo* Type() const { return _type; }
    const void* Data() const { return _data.get(); }
    void* Data() { return _data.get(); }
    /// The value as a T when it is one, else null.
    template <class T>
    const T* As() const {
        return _type == &TypeOf<T>() ? static_cast<const T*>(Data()) : nullptr;
    }

    /// The value's default text: "True" or "False", numbers in `culture`, text as it is, an
    /// enumeration member's name (its number when it has none), vectors as "(1, 2.5)", an
    /// object by its name; the empty text for none.
    std::string ToText(NumberCulture culture = CurrentCulture()) const;

    /// Exact equality of type and value (numbers and text compared as values).
    bool operator==(const BoxedValue& other) const;

private:
    const TypeInfo* _type = nullptr;
    std::shared_ptr<void> _data;
};

/// The type is a signed or unsigned integer, a float or a double.
bool IsNumericType(const TypeInfo& type);

/// Converts a value to `type` by the standard conversion of primitive values: numbers to other
/// numbers (floats to integers round half to even), booleans and numbers either way, text read
/// as a number or boolean in `culture`, enumerations from their name or number, anything to text
/// by `ToText`. None stays none. Throws std::invalid_argument for text that does not read as the
/// type, or a type it cannot convert to, and std::overflow_error for a number out of range.
BoxedValue ConvertValue(const BoxedValue& value, const TypeInfo& type,
                        NumberCulture culture = CurrentCulture());

/// Reads text as a value of `type` in the invariant culture (numbers without groups, booleans as
/// True or False in any case, enumeration members by name, text unchanged). Throws as
/// ConvertValue does.
BoxedValue ParseInvariant(std::string_view text, const TypeInfo& type);

/// Reads or writes the value of a field of an object, converting what is written to the field's
/// type (none writes the type's default).
BoxedValue ReadField(const FieldInfo& field, const void* object);
void WriteField(const FieldInfo& field, void* object, const BoxedValue& value);
BoxedValue ReadProperty(const PropertyInfo& property, const void* object);
/// False when the property has no setter.
bool WriteProperty(const PropertyInfo& property, void* object, const BoxedValue& value);

}  // namespace engine
