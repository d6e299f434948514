/*
 * Chooses the slot that holds a value from its registered type, reads the value back and renders
 * it as text. SlotOf is the decision shared by GetValue and the header's SetValue, so a value is
 * found where it was written as long as the type stays the same. The type must therefore be set
 * before the value.
 */
#include "extensions/introspection/class_fields_data.h"

#include "extensions/collections/element_text.h"
#include "extensions/introspection/introspection_extensions.h"

namespace pellwick::extensions {

const engine::TypeInfo* ClassFieldsData::type() const {
    // Without a kept type the name is looked up on each call; an unknown name gives null, which
    // SlotOf maps to Other.
    return _typeInfo ? _typeInfo : IntrospectionExtensions::GetTypeFromString(_type);
}

ClassFieldsData::Slot ClassFieldsData::SlotOf(const engine::TypeInfo* type) {
    if (!type) return Slot::Other;
    using K = engine::TypeKind;
    switch (type->Kind()) {
        case K::Int:
            // Integers of 1 or 2 bytes have no slot of their own and live in _otherTypes.
            return type->Size() == 4 ? Slot::Int : type->Size() == 8 ? Slot::Long : Slot::Other;
        case K::UInt:
            return type->Size() == 4 ? Slot::UInt : Slot::Other;
        case K::Float:
            return type->Size() == 4 ? Slot::Float : Slot::Double;
        case K::String:
            return Slot::String;
        case K::Bool:
            return Slot::Bool;
        case K::Enum:
            return Slot::Enum;
        case K::Ref:
            return Slot::EngineObject;
        default:
            break;
    }
    // Vectors are told apart by full name, as the kinds handled above do not cover them.
    if (type->FullName() == "Vector2") return Slot::Vector2;
    if (type->FullName() == "Vector3") return Slot::Vector3;
    if (type->IsObject()) return Slot::EngineObject;
    return Slot::Other;
}

std::any ClassFieldsData::GetValue() const {
    switch (SlotOf(type())) {
        case Slot::Int:
            return _int;
        case Slot::Float:
            return _float;
        case Slot::Double:
            return _double;
        case Slot::Long:
            return _long;
        case Slot::UInt:
            return _uint;
        case Slot::String:
            return _string;
        case Slot::Bool:
            return _bool;
        case Slot::Vector2:
            return _vector2;
        case Slot::Vector3:
            return _vector3;
        case Slot::Enum:
            return _enum;
        case Slot::EngineObject:
            // A null reference becomes an empty any, which ToString prints as "null".
            return _engineObject ? std::any(_engineObject) : std::any();
        case Slot::Other:
            return _otherTypes;
    }
    return _otherTypes;
}

bool ClassFieldsData::Related(const engine::TypeInfo& a, const engine::TypeInfo& b) {
    // Works in both directions, so a derived type may be asked for when its base is stored, and
    // the reverse.
    return &a == &b || a.IsA(b) || b.IsA(a);
}

void ClassFieldsData::LogMismatch(const engine::TypeInfo& requested) const {
    engine::Log::Error("Data is of type \"" + _type + "\" and the requested type is \"" +
                       requested.FullName() + "\"... returning default(" + _type + ")");
}

std::string ClassFieldsData::ToString() const {
    const size_t dot = _type.rfind('.');
    const std::string shortType = dot == std::string::npos ? _type : _type.substr(dot + 1);
    const std::any value = GetValue();
    std::string text = "null";
    // any_cast matches exact types, so the order of these tests does not matter. An enum arrives
    // as int64_t and prints as its number; a vector matches no test and prints its short type
    // name.
    if (const auto* i = std::any_cast<int32_t>(&value))
        text = ElementText(*i);
    else if (const auto* f = std::any_cast<float>(&value))
        text = ElementText(*f);
    else if (const auto* d = std::any_cast<double>(&value))
        text = ElementText(*d);
    else if (const auto* l = std::any_cast<int64_t>(&value))
        text = ElementText(*l);
    else if (const auto* u = std::any_cast<uint32_t>(&value))
        text = ElementText(*u);
    else if (const auto* s = std::any_cast<std::string>(&value))
        text = *s;
    else if (const auto* b = std::any_cast<bool>(&value))
        text = ElementText(*b);
    else if (const auto* o = std::any_cast<engine::Ref<engine::Object>>(&value))
        text = ElementText(*o);
    else if (value.has_value())
        text = shortType;
    return shortType + " " + name + " = " + text;
}

}  // namespace pellwick::extensions
