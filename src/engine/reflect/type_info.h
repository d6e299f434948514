#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Object;
class TypeInfo;
class JsonValue;

using TypeGetter = const TypeInfo& (*)();

/// What a registered type is, which decides how its values are read, written and copied.
enum class TypeKind : uint8_t {
    Bool,
    Int,       // signed integer of `Size()` bytes
    UInt,      // unsigned integer of `Size()` bytes
    Float,     // float or double by `Size()`
    String,    // std::string
    Enum,      // an enumeration with registered names
    Record,    // a registered class or struct with fields (an Object subclass among them)
    List,      // std::vector
    Map,       // an insertion-ordered map from text
    Optional,  // std::optional: absent apart from empty
    Ref,       // Ref<T> to an Object
    Custom,    // read and written by its own functions (vectors, colours, dates)
};

enum class FieldFlags : uint8_t { None = 0, Optional = 1, Hidden = 2, Sprite = 4, Bindings = 8 };
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) {
    return FieldFlags(uint8_t(a) | uint8_t(b));
}
constexpr bool HasFlag(FieldFlags set, FieldFlags flag) {
    return (uint8_t(set) & uint8_t(flag)) != 0;
}
/// Marks a reference field that may stay unbound in a prefab or scene.
inline constexpr FieldFlags Optional = FieldFlags::Optional;
/// Marks a text field that names a sprite by its address; the asset loader checks that it
/// exists (empty text names none).
inline constexpr FieldFlags SpriteName = FieldFlags::Sprite;
/// Marks a list of texts that bind methods ("path:Type.Method"); the asset loader checks that
/// each finds its object, component and method. A BoundEvent field is checked without it.
inline constexpr FieldFlags MethodBindings = FieldFlags::Bindings;

/// One data field of a registered type.
struct FieldInfo {
    std::string name;
    std::vector<std::string> formerNames;  // names older saves may still use
    TypeGetter type = nullptr;
    void* (*access)(void* object, const FieldInfo& field) = nullptr;
    alignas(8) unsigned char member[16]{};  // the member pointer, for `access`
    FieldFlags flags = FieldFlags::None;

    const TypeInfo& Type() const { return type(); }
    void* In(void* object) const { return access(object, *this); }
    const void* In(const void* object) const { return access(const_cast<void*>(object), *this); }
};

/// A method callable by name from data (button bindings, animation events).
struct MethodInfo {
    std::string name;
    TypeGetter argument = nullptr;  // null for a method without argument
    std::function<void(void* self, const void* argument)> invoke;
};

/// A value read and written through a getter and a setter, for tools and the developer overlay.
/// Loading and saving never use properties; they go through fields.
struct PropertyInfo {
    std::string name;
    TypeGetter type = nullptr;
    /// Writes the value into `out`, a value of `Type()`.
    std::function<void(const void* self, void* out)> get;
    /// Null for a read-only property.
    std::function<void(void* self, const void* value)> set;

    const TypeInfo& Type() const { return type(); }
};

struct EnumValue {
    std::string name;
    int64_t value;
};

/// Operations on values of one C++ type, filled in by the templates that know it.
struct ValueOps {
    size_t size = 0;
    void* (*create)() = nullptr;  // a new default value (or a new Object through New)
    void (*destroy)(void*) = nullptr;
    void (*copy)(void* to, const void* from) = nullptr;
};

struct ListOps {
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
};

struct MapOps {
    void (*clear)(void*) = nullptr;
    void* (*insert)(void*, std::string_view key) = nullptr;  // the value, made if absent
    void (*forEach)(const void*,
                    const std::function<void(std::string_view, const void*)>&) = nullptr;
};

struct OptionalOps {
    bool (*has)(const void*) = nullptr;
    void* (*emplace)(void*) = nullptr;
    void (*reset)(void*) = nullptr;
    const void* (*get)(const void*) = nullptr;
};

struct RefOps {
    Object* (*get)(const void*) = nullptr;
    void (*set)(void*, Object*) = nullptr;
};

struct CustomOps {
    /// Reads the value from JSON; answers an error text, empty on success.
    std::string (*read)(void* value, const JsonValue& json) = nullptr;
    void (*write)(const void* value, JsonValue& json) = nullptr;
};

/// Everything the engine knows about one type: its names, bases, fields, methods and how to
/// make, copy, read and write its values. One registration serves prefab loading, cloning, the
/// flat JSON reader and writer, bindings by name, class searches and the developer overlay.
class TypeInfo {
public:
    /// The full dotted name the game's data uses ("Pellwick.Services.ServicesManager").
    const std::string& FullName() const { return _fullName; }
    /// The class name alone.
    const std::string& Name() const { return _name; }
    TypeKind Kind() const { return _kind; }
    size_t Size() const { return _ops.size; }
    bool IsObject() const { return _isObject; }
    bool IsAbstract() const { return !_ops.create; }

    const TypeInfo* Base() const { return _base ? &_base() : nullptr; }
    std::vector<const TypeInfo*> Interfaces() const;
    /// For a generic instance, its definition's full name ("Pellwick.Services.AService`1").
    const std::string& GenericDefinition() const { return _genericDefinition; }
    std::vector<const TypeInfo*> GenericArguments() const;
    /// This type, one of its bases, or one of their interfaces is `other`.
    bool IsA(const TypeInfo& other) const;

    /// Fields of the bases first, then this type's, each in declaration order.
    const std::vector<const FieldInfo*>& Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    /// This type's own properties, in declaration order (the bases' are on the bases).
    const std::vector<PropertyInfo>& OwnProperties() const { return _properties; }
    const std::vector<EnumValue>& EnumValues() const { return _enumValues; }
    std::optional<int64_t> EnumValueOf(std::string_view name) const;
    std::string_view EnumNameOf(int64_t value) const;

    /// Order of this component type's callbacks among others (lower first).
    int ExecutionOrder() const;
    /// For a registered behaviour class, one bit for each frame or application callback it
    /// overrides (see `Behaviour::CallsOf`); all bits for any other type, so that a class the
    /// registry does not know is given every callback.
    uint8_t BehaviourCalls() const { return _behaviourCalls; }
    /// Makes a default value: an Object through `New`, owned by the engine; other values with
    /// new, to be freed with `Destroy`. Null for abstract types.
    void* Create() const { return _ops.create ? _ops.create() : nullptr; }
    void Destroy(void* value) const { _ops.destroy(value); }
    void Copy(void* to, const void* from) const { _ops.copy(to, from); }
    bool CanCopy() const { return _ops.copy != nullptr; }
    void AfterRead(void* value) const;

    const ListOps& List() const { return _list; }
    const MapOps& Map() const { return _map; }
    const OptionalOps& OptionalValue() const { return _optional; }
    const RefOps& RefValue() const { return _ref; }
    const CustomOps& Custom() const { return _custom; }
    /// The element type of a list, map, optional, or the target of a reference.
    const TypeInfo& Element() const { return _element(); }

    // Filled in by the registration templates.
    std::string _fullName;
    std::string _name;
    TypeKind _kind = TypeKind::Record;
    bool _isObject = false;
    bool _isSigned = false;
    TypeGetter _base = nullptr;
    std::vector<TypeGetter> _interfaces;
    std::string _genericDefinition;
    std::vector<TypeGetter> _genericArguments;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::vector<PropertyInfo> _properties;
    std::vector<EnumValue> _enumValues;
    std::optional<int> _executionOrder;
    uint8_t _behaviourCalls = 0xFF;
    std::function<void(void*)> _afterRead;
    ValueOps _ops;
    ListOps _list;
    MapOps _map;
    OptionalOps _optional;
    RefOps _ref;
    CustomOps _custom;
    TypeGetter _element = nullptr;

private:
    mutable std::vector<const FieldInfo*> _allFields;  // filled on first use: types never change
    mutable bool _allFieldsKnown = false;
};

/// All registered types, by full name, short name and C++ type.
class TypeRegistry {
public:
    /// The type of a full dotted name, or of a class name that only one type has; null if none.
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* FindByFullName(std::string_view fullName);
    /// Why Find answers null for `name`: "unknown type 'X'", or, for a class name that several
    /// types have, "ambiguous type name 'X' (A.X or B.X)".
    static std::string WhyNotFound(std::string_view name);
    /// The registered type of a C++ class, or null.
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();
    /// Every registered type that is, derives from or implements `base`.
    static std::vector<const TypeInfo*> DerivedFrom(const TypeInfo& base);

    static void Add(std::type_index cppType, TypeInfo* type);
};

}  // namespace engine
