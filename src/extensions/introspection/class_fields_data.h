#pragma once

#include <any>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::extensions {

/// A member's name, type and value together, the value held in the slot that suits its kind
/// (and always in `_otherTypes` too).
class ClassFieldsData {
public:
    ClassFieldsData() = default;
    /// `value` must be of the C++ type that `type` registers.
    template <class V>
    ClassFieldsData(std::string name, const V& value, const engine::TypeInfo& type)
        : name(std::move(name)) {
        SetType(&type);
        SetValue(value);
    }

    /// The stored value, from its kind's slot.
    std::any GetValue() const;
    /// The value as a T; when the stored type is neither T nor a base or a derived class of it,
    /// logs the mismatch and answers T's default value.
    template <class T>
    T GetValue() const;
    template <class T>
    void SetValue(const T& val);

    const engine::TypeInfo* type() const;
    void SetType(const engine::TypeInfo* type) {
        _typeInfo = type;
        _type = type ? type->FullName() : std::string();
    }
    static bool IsList(const engine::TypeInfo* type) {
        return type && type->Kind() == engine::TypeKind::List;
    }

    /// "Speed speed = 5": the type's last name part, the name and the value's text or "null".
    std::string ToString() const;

    std::string name;
    int32_t _int = 0;
    float _float = 0;
    double _double = 0;
    int64_t _long = 0;
    uint32_t _uint = 0;
    std::string _string;
    bool _bool = false;
    engine::Ref<engine::Object> _engineObject;
    glm::vec2 _vector2{0};
    glm::vec3 _vector3{0};
    int64_t _enum = 0;
    std::any _otherTypes;
    std::string _type;

private:
    // Built-in types share names ("Int" for every signed width), so the type itself is kept
    // beside its name; a record read back with only the name resolves it through the registry.
    const engine::TypeInfo* _typeInfo = nullptr;

    enum class Slot : uint8_t {
        Int,
        Float,
        Double,
        Long,
        UInt,
        String,
        Bool,
        Vector2,
        Vector3,
        Enum,
        EngineObject,
        Other
    };
    static Slot SlotOf(const engine::TypeInfo* type);
    static bool Related(const engine::TypeInfo& a, const engine::TypeInfo& b);
    void LogMismatch(const engine::TypeInfo& requested) const;
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
void ClassFieldsData::SetValue(const T& val) {
    _otherTypes = val;
    switch (SlotOf(type())) {
        case Slot::Int:
            if constexpr (std::is_convertible_v<T, int32_t>) _int = static_cast<int32_t>(val);
            break;
        case Slot::Float:
            if constexpr (std::is_convertible_v<T, float>) _float = static_cast<float>(val);
            break;
        case Slot::Double:
            if constexpr (std::is_convertible_v<T, double>) _double = static_cast<double>(val);
            break;
        case Slot::Long:
            if constexpr (std::is_convertible_v<T, int64_t>) _long = static_cast<int64_t>(val);
            break;
        case Slot::UInt:
            if constexpr (std::is_convertible_v<T, uint32_t>) _uint = static_cast<uint32_t>(val);
            break;
        case Slot::String:
            if constexpr (std::is_convertible_v<T, std::string>) _string = val;
            break;
        case Slot::Bool:
            if constexpr (std::is_convertible_v<T, bool>) _bool = static_cast<bool>(val);
            break;
        case Slot::Vector2:
            if constexpr (std::is_same_v<T, glm::vec2>) _vector2 = val;
            break;
        case Slot::Vector3:
            if constexpr (std::is_same_v<T, glm::vec3>) _vector3 = val;
            break;
        case Slot::Enum:
            if constexpr (std::is_enum_v<T>) _enum = static_cast<int64_t>(val);
            break;
        case Slot::EngineObject:
            if constexpr (std::is_convertible_v<T, engine::Ref<engine::Object>>)
                _engineObject = val;
            break;
        case Slot::Other:
            break;
    }
}

template <class T>
T ClassFieldsData::GetValue() const {
    const engine::TypeInfo* stored = type();
    const engine::TypeInfo& requested = engine::TypeOf<T>();
    if (!stored || !Related(*stored, requested)) {
        LogMismatch(requested);
        return T{};
    }
    const std::any value = GetValue();
    if (const T* typed = std::any_cast<T>(&value)) return *typed;
    if (const T* other = std::any_cast<T>(&_otherTypes)) return *other;
    return T{};
}

}  // namespace pellwick::extensions
