#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "extensions/introspection/class_fields_data.h"

namespace pellwick::extensions {

/// Which members a search reports: per instance (4), static (8), public (16), non-public (32).
/// C++ classes register only their per-instance data fields and methods; a field registered as
/// hidden counts as non-public.
enum class BindingFlags : int32_t { Instance = 4, Static = 8, Public = 16, NonPublic = 32 };
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool Has(BindingFlags set, BindingFlags flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}
inline constexpr BindingFlags kPublicSelection =
    BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public;
inline constexpr BindingFlags kFullSelection = kPublicSelection | BindingFlags::NonPublic;

/// Members of registered objects by name, over their whole class chain, for developer tooling,
/// and class tests. An object is given with its registered type: an engine object answers its
/// own run-time type, any other value its static one. Main thread only, except
/// `GetTypeFromString`.
class IntrospectionExtensions {
public:
    using Names = std::vector<std::string>;

    /// The fields of each class level, most derived first; a public inherited field is listed
    /// once at each level that reports it.
    static std::vector<ClassFieldsData> GetPublicFields(const void* obj,
                                                        const engine::TypeInfo& type,
                                                        BindingFlags flag = kPublicSelection,
                                                        const Names& fieldsToIgnore = {});
    static std::vector<ClassFieldsData> GetAllFields(const void* obj, const engine::TypeInfo& type,
                                                     BindingFlags flag = kFullSelection,
                                                     const Names& fieldsToIgnore = {});
    /// The registered properties of each class level, most derived first, each read through its
    /// getter. Properties are public and per instance.
    static std::vector<ClassFieldsData> GetPublicProperties(const void* obj,
                                                            const engine::TypeInfo& type,
                                                            BindingFlags flag = kPublicSelection,
                                                            const Names& propertiesToIgnore = {});
    static std::vector<ClassFieldsData> GetAllProperties(const void* obj,
                                                         const engine::TypeInfo& type,
                                                         BindingFlags flag = kFullSelection,
                                                         const Names& propertiesToIgnore = {});
    static std::vector<const engine::MethodInfo*> GetPublicMethods(
        const engine::TypeInfo& type, BindingFlags flag = kPublicSelection,
        const Names& methodsToIgnore = {});
    static std::vector<const engine::MethodInfo*> GetAllMethods(const engine::TypeInfo& type,
                                                                BindingFlags flag = kFullSelection,
                                                                const Names& methodsToIgnore = {});
    /// The first level, from the most derived, that has a field or method of that exact name.
    static const engine::FieldInfo* GetSpecificField(const engine::TypeInfo& type,
                                                     std::string_view name,
                                                     BindingFlags bindingFlags = kFullSelection);
    static const engine::PropertyInfo* GetSpecificProperty(const engine::TypeInfo& type,
                                                           std::string_view name,
                                                           BindingFlags bindingFlags = kFullSelection);
    static const engine::MethodInfo* GetSpecificMethod(const engine::TypeInfo& type,
                                                       std::string_view name,
                                                       BindingFlags bindingFlags = kFullSelection);

    /// The field's value; nothing when there is no such field; throws std::bad_cast when it
    /// holds something other than a T.
    template <class T>
    static std::optional<T> GetFieldValue(const void* obj, const engine::TypeInfo& type,
                                          std::string_view name,
                                          BindingFlags bindingFlags = kFullSelection);
    /// Writes the field, converting numbers, booleans and texts to its type; false when there is
    /// no such field. Throws std::bad_cast for a value the field cannot take.
    template <class T>
    static bool SetFieldValue(void* obj, const engine::TypeInfo& type, std::string_view name,
                              const T& value, BindingFlags flags = kFullSelection);

    /// The property's value, read through its getter; nothing when there is no such property;
    /// throws std::bad_cast when it is not a T. What the getter throws reaches the caller.
    template <class T>
    static std::optional<T> GetPropertyValue(const void* obj, const engine::TypeInfo& type,
                                             std::string_view name,
                                             BindingFlags bindingFlags = kFullSelection);
    /// Writes the property through its setter, converting the value to its type; false when
    /// there is no such property. Throws std::bad_cast for a value it cannot take and
    /// std::logic_error for a property without a setter.
    template <class T>
    static bool SetPropertyValue(void* obj, const engine::TypeInfo& type, std::string_view name,
                                 const T& value, BindingFlags flags = kFullSelection);

    /// The registered class of a full name (or of a class name only one class has), through a
    /// cache shared by all threads; none for an empty or unknown name.
    static const engine::TypeInfo* GetTypeFromString(std::string_view typeName);
    static bool IsList(const engine::TypeInfo* type) {
        return type && type->Kind() == engine::TypeKind::List;
    }
    static bool IsEngineObject(const engine::TypeInfo* type) { return type && type->IsObject(); }

    /// The registered type of an object: its run-time type for an engine object.
    template <class C>
    static const engine::TypeInfo& TypeOfObject(const C& obj) {
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            return obj.GetType();
        } else {
            return engine::TypeOf<C>();
        }
    }

private:
    static ClassFieldsData MemberData(const std::string& name, const engine::TypeInfo& type,
                                      const void* value);
    static void WriteProperty(const engine::PropertyInfo& property, void* obj,
                              const engine::TypeInfo& source, const void* value);
    static bool Reports(const engine::FieldInfo& field, const engine::TypeInfo& level,
                        const engine::TypeInfo& declaring, BindingFlags flags);
    static bool Convert(const engine::TypeInfo& target, void* slot, const engine::TypeInfo& source,
                        const void* value);
};

/// Whether the engine can serialize values of a type: enumerations, numbers and other plain
/// values, texts, engine objects and references to them, lists of those, and arrays of
/// booleans, bytes, floats, 32-bit integers or texts.
template <class T>
struct TypeExtensions {
    static constexpr bool IsEngineSerialized() {
        if constexpr (engine::detail::IsVector<T>::value) {
            return TypeExtensions<typename T::value_type>::IsEngineSerialized();
        } else if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T> ||
                             std::is_same_v<T, std::string>) {
            return true;
        } else if constexpr (std::is_base_of_v<engine::Object, T> ||
                             engine::detail::IsRef<T>::value) {
            return true;
        } else if constexpr (IsArray<T>::value) {
            using E = typename T::value_type;
            return std::is_same_v<E, bool> || std::is_same_v<E, uint8_t> ||
                   std::is_same_v<E, float> || std::is_same_v<E, int32_t> ||
                   std::is_same_v<E, std::string>;
        } else if constexpr (IsOtherGeneric<T>::value) {
            return false;
        } else {
            // A structure: a plain value copied bit for bit.
            return std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;
        }
    }

private:
    template <class U>
    struct IsArray : std::false_type {};
    template <class U, size_t N>
    struct IsArray<std::array<U, N>> : std::true_type {};
    template <class U>
    struct IsOtherGeneric : std::false_type {};
    template <template <class...> class G, class... A>
    struct IsOtherGeneric<G<A...>> : std::true_type {};
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
std::optional<T> IntrospectionExtensions::GetFieldValue(const void* obj,
                                                        const engine::TypeInfo& type,
                                                        std::string_view name,
                                                        BindingFlags bindingFlags) {
    const engine::FieldInfo* field = GetSpecificField(type, name, bindingFlags);
    if (!obj || !field) return std::nullopt;
    if (&field->Type() != &engine::TypeOf<T>()) throw std::bad_cast();
    return *static_cast<const T*>(field->In(obj));
}

template <class T>
bool IntrospectionExtensions::SetFieldValue(void* obj, const engine::TypeInfo& type,
                                            std::string_view name, const T& value,
                                            BindingFlags flags) {
    const engine::FieldInfo* field = GetSpecificField(type, name, flags);
    if (!obj || !field) return false;
    const engine::TypeInfo& target = field->Type();
    void* slot = field->In(obj);
    if (&target == &engine::TypeOf<T>()) {
        *static_cast<T*>(slot) = value;
        return true;
    }
    if (target.Kind() == engine::TypeKind::Optional && &target.Element() == &engine::TypeOf<T>()) {
        *static_cast<T*>(target.OptionalValue().emplace(slot)) = value;
        return true;
    }
    if (!Convert(target, slot, engine::TypeOf<T>(), &value)) throw std::bad_cast();
    return true;
}

template <class T>
std::optional<T> IntrospectionExtensions::GetPropertyValue(const void* obj,
                                                           const engine::TypeInfo& type,
                                                           std::string_view name,
                                                           BindingFlags bindingFlags) {
    const engine::PropertyInfo* property = GetSpecificProperty(type, name, bindingFlags);
    if (!obj || !property) return std::nullopt;
    if (&property->Type() != &engine::TypeOf<T>()) throw std::bad_cast();
    T value{};
    property->get(obj, &value);
    return value;
}

template <class T>
bool IntrospectionExtensions::SetPropertyValue(void* obj, const engine::TypeInfo& type,
                                               std::string_view name, const T& value,
                                               BindingFlags flags) {
    const engine::PropertyInfo* property = GetSpecificProperty(type, name, flags);
    if (!obj || !property) return false;
    WriteProperty(*property, obj, engine::TypeOf<T>(), &value);
    return true;
}

}  // namespace pellwick::extensions
